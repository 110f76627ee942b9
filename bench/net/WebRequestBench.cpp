// One GET of the same URL against the in-process game server, twice: with a bare libcurl handle
// (the floor: one blocking transfer on a kept-alive connection) and through the engine's
// WebRequest (a request object, the multi interface pumped by the frame's network phase, the
// completion delivered in a frame). Both run in one program so their ratio compares like with
// like. Run with repetitions; compare the medians.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/net/BareCurlGet.h"
#include "bench/net/BenchServer.h"
#include "bench/net/SendAndWait.h"
#include "engine/loop/Runtime.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestService.h"

namespace {

// The shared server; its route answers from code, so the server's cost is the same for both
// clients.
const std::string& ConfigUrl() {
    static const std::string url =
        "http://" + Bench::BenchServer().endpoint() + "/common/init/config";
    return url;
}

void BM_BareCurlGet(benchmark::State& state) { Bench::BareCurlGetLoop(state, ConfigUrl()); }
BENCHMARK(BM_BareCurlGet)->UseRealTime();

void BM_WebRequestGet(benchmark::State& state) {
    const std::string& url = ConfigUrl();
    Engine::Runtime runtime;
    for (auto _ : state) {
        auto request = Engine::WebRequest::Get(url);
        if (!Bench::SendAndWait(runtime, *request)) state.SkipWithError("request failed");
        benchmark::DoNotOptimize(request->downloadText().data());
    }
}
BENCHMARK(BM_WebRequestGet)->UseRealTime();

} // namespace
