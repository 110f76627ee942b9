// The cost of one frame of the real game in a window: the whole game launched against the game
// server on loopback in the process, drawn into an SDL window on the dummy video driver (the window
// surface the desktop game shows its frames through), on three screens a player sits on: the idle
// home screen as it opens (its start overlay and the blinking hint), a game in play with pieces
// falling and merging, and the settings dialog fading in over the home screen. Once the home screen
// takes presses, game time moves by exactly 1/60 s per frame, so each iteration is one frame of the
// game as it runs at 60 frames a second. CPU time is the main thread's. Each benchmark also times a
// full-frame copy of the window's size and format in the same run ("copy_us"), the anchor its frame
// is read against ("frame_per_copy").
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameBoot.h"
#include "app/ScriptedPlayer.h"
#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Graphics.h"
#include "engine/storage/PlayerPrefs.h"
#include "server/GameServer.h"
#include "src/game/MainSceneCenter.h"
#include "src/game/MainUIPresenter.h"
#include "src/startup/SplashScene.h"
#include "src/ui/DialogManager.h"
#include "src/ui/SettingDialog.h"
#include "tests/support/NetworkPump.h"
#include "tests/support/ProcessState.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The real clock until Hold, then a clock that moves only by Step.
class SteppedClock final : public Engine::Clock {
public:
    double Now() const override { return held_ ? now_ : real_.Now(); }
    void Hold() {
        now_ = real_.Now();
        held_ = true;
    }
    void Step(double seconds) { now_ += seconds; }

private:
    Engine::RealClock real_;
    double now_ = 0;
    bool held_ = false;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Microseconds of main-thread CPU time one copy of a whole window-sized frame takes: the least of a
// few batches, so that a busy machine's interruptions count as little as they can.
double FullFrameCopyMicros(SDL_Window* window) {
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) return 0;
    Uint32 format = shown->format->format;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, shown->w, shown->h, 32, format);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, shown->w, shown->h, 32, format);
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_FillRect(from, nullptr, SDL_MapRGB(from->format, 200, 120, 40));
    double best = 1e9;
    for (int batch = 0; batch < 5; ++batch) {
        constexpr int kCopies = 40;
        double start = ThreadCpuSeconds();
        for (int i = 0; i < kCopies; ++i) SDL_BlitSurface(from, nullptr, to, nullptr);
        best = std::min(best, (ThreadCpuSeconds() - start) / kCopies * 1e6);
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return best;
}

// The game launched as the desktop game launches it, in a 540 x 960 window, until its home screen
// takes presses; then the clock is held.
class LaunchedGame {
public:
    LaunchedGame() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        server_.Start();
        folder_ = std::filesystem::temp_directory_path() /
                  ("pomvex-bench-window-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        TestSupport::ForgetProcessState();
        runtime_ = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{.clock = clock_});
        std::string error;
        if (!runtime_->Service<Engine::Graphics>().Open(
                {.backend = Engine::GraphicsBackend::Window, .width = 540, .height = 960},
                &error)) {
            error_ = "no window: " + error;
            return;
        }
        Engine::Screen::SetSize(540, 960);
        Pomvex::GameBootOptions options{POMVEX_SOURCE_DIR "/data", folder_.string(), "", ""};
        const Engine::Settings settings = Pomvex::GameBoot::LoadSettings(options);
        Pomvex::GameBoot::UseServer(settings, server_.endpoint(), server_.endpoint(), true);
        Pomvex::GameBoot::Start(options);
        if (!TestSupport::RunFramesUntil(*runtime_, HomeTakesPresses, 30)) {
            error_ = "the home screen did not come up";
            return;
        }
        clock_->Hold();
    }
    ~LaunchedGame() {
        TestSupport::EndLaunch(runtime_);
        std::filesystem::remove_all(folder_);
        server_.Stop();
    }

    const std::string& error() const { return error_; }
    SDL_Window* window() { return runtime_->Service<Engine::Graphics>().window(); }

    void Frame() {
        clock_->Step(kFrame);
        runtime_->Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    static bool HomeTakesPresses() {
        Engine::World& world = Engine::World::Current();
        MainSceneCenter* hub = world.FindObjectOfType<MainSceneCenter>();
        return !world.GetSceneByName(SplashScene::kSceneName) && hub &&
               hub->GameState == GameState::WaitingStart;
    }
    static MainUIPresenter* Home() {
        MainSceneCenter* hub = MainSceneCenter::Instance();
        return hub ? hub->MainUIPresenter.Get() : nullptr;
    }

private:
    PomvexServer::GameServer server_{PomvexServer::GameServerOptions{}};
    std::filesystem::path folder_;
    std::shared_ptr<SteppedClock> clock_ = std::make_shared<SteppedClock>();
    std::unique_ptr<Engine::Runtime> runtime_;
    std::string error_;
};

// Runs one frame of the game; the main thread's CPU seconds it took.
double TimedFrame(LaunchedGame& game) {
    double start = ThreadCpuSeconds();
    game.Frame();
    return ThreadCpuSeconds() - start;
}

void ReportAnchor(benchmark::State& state, LaunchedGame& game, double frameCpuSeconds,
                  long frames) {
    double copy = FullFrameCopyMicros(game.window());
    state.counters["copy_us"] = copy;
    double perFrame = frames > 0 ? frameCpuSeconds / static_cast<double>(frames) * 1e6 : 0;
    state.counters["frame_per_copy"] = copy > 0 ? perFrame / copy : 0;
}

void BM_WindowFrameIdleHome(benchmark::State& state) {
    LaunchedGame game;
    if (!game.error().empty()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    // The blinking hint's first cycle begins as the screen opens.
    game.Frames(60);
    long frames = 0;
    double cpu = 0;
    for (auto _ : state) {
        cpu += TimedFrame(game);
        ++frames;
    }
    if (!LaunchedGame::HomeTakesPresses()) state.SkipWithError("the home screen went away");
    ReportAnchor(state, game, cpu, frames);
}
BENCHMARK(BM_WindowFrameIdleHome)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_WindowFramePiecesFalling(benchmark::State& state) {
    LaunchedGame game;
    if (!game.error().empty()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    // The scripted player presses on the board to start a game and drops a piece whenever a drop
    // is allowed: pieces are always falling, landing and merging.
    Engine::GameObject& player = Engine::GameObject::Create("ScriptedPlayer");
    Engine::DontDestroyOnLoad(player);
    player.AddComponent<Pomvex::ScriptedPlayer>(7u);
    game.Frames(120);
    long frames = 0;
    double cpu = 0;
    for (auto _ : state) {
        cpu += TimedFrame(game);
        ++frames;
    }
    MainSceneCenter* hub = MainSceneCenter::Instance();
    if (!hub || hub->GameState != GameState::Gaming) state.SkipWithError("no game in play");
    ReportAnchor(state, game, cpu, frames);
}
BENCHMARK(BM_WindowFramePiecesFalling)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The settings dialog (a full-screen mask under its panel) opened over the home screen: the frames
// of its fade-in are timed; closing it and the frames until it has gone are not.
void BM_WindowFrameDialogFadingIn(benchmark::State& state) {
    LaunchedGame game;
    if (!game.error().empty()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    MainUIPresenter* home = LaunchedGame::Home();
    if (!home || !home->tapToStartGameButton || !home->settingBtn) {
        state.SkipWithError("no home screen buttons");
        return;
    }
    // The first touch takes the start overlay away; then the settings button is in reach.
    home->tapToStartGameButton->onClick.Raise();
    game.Frames(60);
    constexpr int kFadeFrames = 15; // a quarter second: the whole fade-in
    int frame = kFadeFrames;
    long frames = 0, showing = 0;
    double cpu = 0;
    for (auto _ : state) {
        if (frame == kFadeFrames) {
            state.PauseTiming();
            if (DialogManager::IsDialogShowing<SettingDialog>()) {
                SettingDialog* open = DialogManager::GetDialog<SettingDialog>();
                if (open->closeButton) open->closeButton->onClick.Raise();
                game.Frames(40);
            }
            home->settingBtn->onClick.Raise();
            frame = 0;
            state.ResumeTiming();
        }
        cpu += TimedFrame(game);
        ++frames;
        ++frame;
        showing += DialogManager::IsDialogShowing<SettingDialog>();
    }
    // The dialog counts as showing from the frame its template is made until it is dismissed.
    state.counters["showing"] = frames > 0 ? static_cast<double>(showing) / frames : 0;
    if (showing == 0) state.SkipWithError("the settings dialog did not open");
    ReportAnchor(state, game, cpu, frames);
}
BENCHMARK(BM_WindowFrameDialogFadingIn)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
