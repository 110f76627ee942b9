// A 100 KB body through the cacher front, served fresh from memory (delivered inside Load) and from
// disk (the cache file read as a local request over the frames it takes), beside a bare read of
// the same cache file, in one run so the ratios compare like with like. Run with repetitions;
// compare the medians.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/app/Application.h"
#include "engine/loop/Runtime.h"
#include "engine/net/WebRequestService.h"
#include "server/GameServer.h"
#include "src/webcache/BytesRequest.h"
#include "src/webcache/WebCacher.h"

namespace {

using namespace Brask::Tools::UWebCache;

constexpr std::size_t kBodySize = 100 * 1024;

// One server, one runtime with its front, and the body cached in both tiers for the whole run.
struct Setting {
    PomvexServer::GameServer server{{}};
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("pomvex-bench-webcache-" + std::to_string(getpid()));
    std::unique_ptr<Engine::Runtime> runtime;
    std::string url;
    std::string file;

    Setting() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Engine::Application::SetPersistentDataPath(folder.string());
        server.Start();
        PomvexServer::ServedFile body;
        body.body.assign(kBodySize, 'b');
        body.cacheControl = "max-age=86400";
        server.files().Put("body", body);
        url = "http://" + server.endpoint() + PomvexServer::FileRoute::PathOf("body");
        runtime = std::make_unique<Engine::Runtime>();
        bool done = false;
        auto request = std::make_shared<BytesRequest>(url);
        request->SetCallback(
            [&](Request&, bool, std::int64_t, const std::string&) { done = true; });
        request->Load();
        Run([&] { return done; });
        file = WebCacher::Instance()->DiskCacher()->GetFilename(request->Key());
    }
    ~Setting() {
        runtime.reset();
        server.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Frames until done; between frames, waits up to `wait` seconds for network activity.
    template <class F> void Run(F&& done, double wait = 0.0005) {
        while (!done()) {
            Engine::WebRequestService::Current().Wait(wait);
            runtime->RunFrames(1);
        }
    }
};

Setting& Shared() {
    static Setting setting;
    return setting;
}

void BM_BareFileRead(benchmark::State& state) {
    Setting& setting = Shared();
    for (auto _ : state) {
        std::ifstream in(setting.file, std::ios::binary | std::ios::ate);
        std::string body(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(body.data(), static_cast<std::streamsize>(body.size()));
        if (!in || body.size() != kBodySize) state.SkipWithError("short read");
        benchmark::DoNotOptimize(body.data());
    }
}
BENCHMARK(BM_BareFileRead)->UseRealTime();

// A load served from memory: both tiers allowed, the memory copy fresh.
void BM_FrontMemoryHit(benchmark::State& state) {
    Setting& setting = Shared();
    for (auto _ : state) {
        bool done = false;
        auto request = std::make_shared<BytesRequest>(setting.url);
        request->SetCallback([&](Request& r, bool success, std::int64_t, const std::string&) {
            done = success && r.SourceType() == ESourceType::Memory;
        });
        request->Load();
        if (!done) state.SkipWithError("not a memory hit");
        benchmark::DoNotOptimize(request->Data.get());
    }
}
BENCHMARK(BM_FrontMemoryHit)->UseRealTime();

// A load served from disk: memory not allowed, so the fresh file answers and is decoded anew.
void BM_FrontDiskHit(benchmark::State& state) {
    Setting& setting = Shared();
    for (auto _ : state) {
        bool done = false, hit = false;
        auto request = std::make_shared<BytesRequest>(setting.url);
        request->SetCallback([&](Request& r, bool success, std::int64_t, const std::string&) {
            done = true;
            hit = success && r.SourceType() == ESourceType::Disk;
        });
        request->Load(false, true);
        // A local read needs no waiting: frames run back to back.
        setting.Run([&] { return done; }, 0);
        if (!hit) state.SkipWithError("not a disk hit");
        benchmark::DoNotOptimize(request->Data.get());
    }
}
BENCHMARK(BM_FrontDiskHit)->UseRealTime();

} // namespace
