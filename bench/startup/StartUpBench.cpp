// The start-up's own work: from a new runtime to the first frame on which the main scene takes the
// player's presses (the splash gone, the hub waiting for the start), against the game server on
// loopback in the process, on the real clock, with a fresh data folder each time, as a first
// launch. The splash stays at least 1.5 s by design; each iteration reports its time beyond that
// floor, and "chain_ms" the time until the chain had loaded the main scene (all network steps
// done), which is the part the floor hides from the player.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameBoot.h"
#include "engine/app/Screen.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Runtime.h"
#include "engine/net/WebRequestService.h"
#include "engine/net/WebSocketService.h"
#include "engine/render/Graphics.h"
#include "engine/storage/PlayerPrefs.h"
#include "server/GameServer.h"
#include "src/game/MainSceneCenter.h"
#include "src/startup/SplashPresenter.h"
#include "src/startup/SplashScene.h"
#include "tests/support/ProcessState.h"

namespace {

using Clock = std::chrono::steady_clock;

bool MainSceneLoaded() { return Engine::World::Current().GetSceneByName("MainScene"); }

bool Interactive() {
    Engine::World& world = Engine::World::Current();
    MainSceneCenter* hub = world.FindObjectOfType<MainSceneCenter>();
    return !world.GetSceneByName(SplashScene::kSceneName) && hub &&
           hub->GameState == GameState::WaitingStart;
}

void BM_StartUpBeyondTheSplashFloor(benchmark::State& state) {
    PomvexServer::GameServer server(PomvexServer::GameServerOptions{});
    server.Start();
    const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                       ("pomvex-bench-startup-" + std::to_string(::getpid()));
    double chainSeconds = 0;
    int run = 0;
    for (auto _ : state) {
        const std::filesystem::path folder = base / std::to_string(run++);
        std::filesystem::remove_all(folder);
        TestSupport::ForgetProcessState();

        const Clock::time_point start = Clock::now();
        auto runtime = std::make_unique<Engine::Runtime>(
            Engine::RuntimeOptions{.clock = std::make_shared<Engine::RealClock>()});
        runtime->Service<Engine::Graphics>().Open({.backend = Engine::GraphicsBackend::Headless});
        Engine::Screen::SetSize(540, 960);
        Pomvex::GameBootOptions options{POMVEX_SOURCE_DIR "/data", folder.string(), "", ""};
        const Engine::Settings settings = Pomvex::GameBoot::LoadSettings(options);
        Pomvex::GameBoot::UseServer(settings, server.endpoint(), server.endpoint(), true);
        Pomvex::GameBoot::Start(options);
        std::optional<Clock::time_point> chainDone;
        const Clock::time_point deadline = start + std::chrono::seconds(20);
        while (!Interactive() && Clock::now() < deadline) {
            Engine::WebRequestService::Current().Wait(0.0005);
            Engine::WebSocketService::Current().Wait(0.0005);
            runtime->Frame();
            if (!chainDone && MainSceneLoaded()) chainDone = Clock::now();
        }
        const double total = std::chrono::duration<double>(Clock::now() - start).count();
        if (!Interactive()) {
            state.SkipWithError("the main scene did not take over");
            break;
        }
        state.SetIterationTime(total - SplashPresenter::kMinimumSplashSeconds);
        chainSeconds += std::chrono::duration<double>(*chainDone - start).count();

        Pomvex::GameBoot::Quit();
        runtime->Frame();
        runtime.reset();
        Engine::PlayerPrefs::Close();
    }
    state.counters["chain_ms"] = benchmark::Counter(run ? 1000 * chainSeconds / run : 0);
    std::filesystem::remove_all(base);
    server.Stop();
}
BENCHMARK(BM_StartUpBeyondTheSplashFloor)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
