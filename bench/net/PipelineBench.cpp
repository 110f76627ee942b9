// One GET through the HTTP pipeline (fresh common query parameters, the request built and sent,
// the reply envelope parsed on the thread pool, the result back on the main thread) beside a
// bare libcurl GET of the same URL, against the in-process game server, in one run so their ratio
// compares like with like; and the two main-thread steps of the pipeline on their own (building
// the request with its common parameters, parsing a reply envelope), so that what is left of the
// difference is the transfer and the two thread hand-offs; and the price of sending every attempt on
// a connection of its own. Run with repetitions; compare medians.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/net/BareCurlGet.h"
#include "bench/net/BenchServer.h"
#include "bench/net/SendAndWait.h"
#include "engine/async/Task.h"
#include "engine/async/ThreadPool.h"
#include "engine/loop/Runtime.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestService.h"
#include "src/net/NetworkHelper.h"
#include "src/net/URLHelper.h"

namespace {

using Pelk::Global::URLHelper;

void BM_PipelineBareCurlGet(benchmark::State& state) {
    Bench::BenchServer();
    Bench::BareCurlGetLoop(state, URLHelper::APIScheme() + "://" +
                                      URLHelper::AssembleGetURLStr(URLHelper::INIT_CONFIG));
}
BENCHMARK(BM_PipelineBareCurlGet)->UseRealTime();

void BM_PipelineGet(benchmark::State& state) {
    Bench::BenchServer();
    Engine::Runtime runtime;
    Engine::WebRequestService::Current();
    for (auto _ : state) {
        auto call = Pelk::Network::NetworkHelper::SimpleGetResponseAsync<Engine::Json>(
            URLHelper::INIT_CONFIG, std::nullopt, {}, 10, 0);
        // Sleeps through the transfer and the reply's parse on the thread pool alike.
        while (!call.IsCompleted()) {
            runtime.WaitForWork(0.01);
            runtime.RunFrames(1);
        }
        const auto response = call.Result();
        if (response.HasError()) state.SkipWithError("request failed");
        benchmark::DoNotOptimize(response.Data);
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(runtime.time().frameCount),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PipelineGet)->UseRealTime();

// What the pipeline's rule of one request on the wire per attempt costs: the same engine GET of the
// pipeline's URL on the kept-alive connection of the one before (Arg 0) and on a connection of its
// own, opened for it and closed after it, as every pipeline attempt is sent (Arg 1). Over loopback
// the difference is the TCP set-up and tear-down; over https it adds a TLS handshake.
void BM_PipelineAttemptConnection(benchmark::State& state) {
    Bench::BenchServer();
    const bool own = state.range(0) != 0;
    const std::string url =
        URLHelper::APIScheme() + "://" + URLHelper::AssembleGetURLStr(URLHelper::INIT_CONFIG);
    Engine::Runtime runtime;
    for (auto _ : state) {
        auto request = Engine::WebRequest::Get(url);
        request->SetOwnConnection(own);
        if (!Bench::SendAndWait(runtime, *request)) state.SkipWithError("request failed");
        benchmark::DoNotOptimize(request->downloadText().data());
    }
    state.SetLabel(own ? "own connection" : "kept-alive connection");
}
BENCHMARK(BM_PipelineAttemptConnection)->Arg(0)->Arg(1)->UseRealTime();

void BM_PipelineBuildRequest(benchmark::State& state) {
    Bench::BenchServer();
    Engine::Runtime runtime;
    for (auto _ : state) {
        auto request =
            Pelk::Network::NetworkHelper::GetRequest(URLHelper::INIT_CONFIG, std::nullopt, 10);
        benchmark::DoNotOptimize(request);
    }
}
BENCHMARK(BM_PipelineBuildRequest);

void BM_PipelineParseReply(benchmark::State& state) {
    const std::string body =
        R"({"status":1,"data":{"wqms":true,"await_gdpr":false,"ip_list":"","quality":2}})";
    for (auto _ : state) {
        auto parsed = Pelk::Network::NetworkHelper::DeserializeResponseData<Engine::Json>(body);
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_PipelineParseReply);

// The two thread hand-offs on their own: a job to the thread pool and its result back to the main
// thread, which sleeps in the runtime's idle wait meanwhile.
void BM_PipelineThreadPoolHop(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::WebRequestService::Current();
    for (auto _ : state) {
        auto hop = Engine::RunOnThreadPool([] { return 1; });
        while (!hop.IsCompleted()) {
            runtime.WaitForWork(0.01);
            runtime.RunFrames(1);
        }
        benchmark::DoNotOptimize(hop.Result());
    }
}
BENCHMARK(BM_PipelineThreadPoolHop)->UseRealTime();

} // namespace
