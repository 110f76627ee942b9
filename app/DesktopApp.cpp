#include "app/DesktopApp.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <thread>

#include "app/GameBoot.h"
#include "app/ScriptedPlayer.h"
#include "app/ServerAddress.h"
#include "app/StopSignals.h"
#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/assets/DataFolder.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Graphics.h"
#include "engine/ui/SafeArea.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/startup/SplashScene.h"

namespace Pomvex {

namespace {

// The content folder the asset service finds (POMVEX_DATA_DIR, data/ beside the executable, ./data),
// else the source tree's, for a build run from elsewhere than the checkout.
std::string FindContent() {
    // A folder counts as content only if it holds manifest.json; otherwise the source tree's path,
    // fixed when the program was built, is returned without a check.
    std::filesystem::path found = Engine::DataFolder::Get();
    if (std::filesystem::exists(found / "manifest.json")) return found.string();
    return POMVEX_SOURCE_DIR "/data";
}

constexpr double kFrame = 1.0 / 60.0;
constexpr double kLongestGame = 2 * 60 * 60; // seconds of game time the scripted player may take
// Seconds an unattended run waits for the start-up before it gives up (a server that never answers
// keeps the retry dialog up for ever).
constexpr double kLongestStartUp = 60;

} // namespace

DesktopApp::DesktopApp(AppOptions options) : options_(std::move(options)) {
    Engine::RuntimeOptions runtimeOptions;
    // Reads options_, since the parameter has been moved from. Other modes leave the clock at the
    // runtime's default, which StepFrame advances by a fixed step.
    if (options_.mode == AppOptions::Mode::Window)
        runtimeOptions.clock = std::make_shared<Engine::RealClock>();
    runtime_ = std::make_unique<Engine::Runtime>(runtimeOptions);
}

bool DesktopApp::StartUpOver() {
    Engine::World* world = Engine::World::CurrentOrNull();
    // Only the absence of the splash scene is tested, so the answer means something only once
    // GameBoot::Start has asked for that scene. Without a world it is false.
    return world && !world->GetSceneByName(SplashScene::kSceneName);
}

bool DesktopApp::ChooseServer(const Engine::Settings& settings) {
    ServerAddress address = ServerAddress::Choose(settings, options_.server);
    const bool local = address.Local();
    if (local) {
        const std::filesystem::path folder =
            options_.dataDir.empty()
                ? std::filesystem::path(Engine::Application::persistentDataPath())
                : std::filesystem::path(options_.dataDir);
        try {
            localServer_ = std::make_unique<LocalGameServer>(folder, settings);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pomvex: cannot start the local game server: %s\n", e.what());
            return false;
        }
        address.apiHost = address.socketHost = localServer_->endpoint();
    }
    GameBoot::UseServer(settings, address.apiHost, address.socketHost, local);
    return true;
}

void DesktopApp::StepFrame() {
    runtime_->RunFrames(1, kFrame);
    if (StartUpOver()) {
        paceWallStart_.reset();
        return;
    }
    // The first paced frame only records both clocks, so it is due at once and does not sleep.
    // Later frames are measured from that pair, not from the frame before, so sleep errors do not
    // add up. If the manual clock is 0.05 s past the start and the wall clock 0.02 s, this waits
    // 0.03 s; a late frame does not wait, and the following ones catch up.
    const auto now = std::chrono::steady_clock::now();
    if (!paceWallStart_) {
        paceWallStart_ = now;
        paceClockStart_ = runtime_->clock().Now();
    }
    const auto due = *paceWallStart_ +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(runtime_->clock().Now() - paceClockStart_));
    if (due > now) std::this_thread::sleep_until(due);
}

bool DesktopApp::OpenGraphics() {
    Engine::GraphicsOptions g;
    g.width = options_.width;
    g.height = options_.height;
    g.title = "Pomvex Merge";
    switch (options_.mode) {
        case AppOptions::Mode::Window:
            g.backend = Engine::GraphicsBackend::Window;
            break;
        case AppOptions::Mode::Headless:
            g.backend = Engine::GraphicsBackend::Headless;
            break;
        case AppOptions::Mode::Screenshot:
            g.backend = Engine::GraphicsBackend::Offscreen;
            break;
    }
    std::string error;
    if (!runtime_->Service<Engine::Graphics>().Open(g, &error)) {
        std::fprintf(stderr, "pomvex: %s\n", error.c_str());
        return false;
    }
    // The screen the game sees is the logical portrait surface; its safe area is the platform's.
    Engine::Screen::SetSize(options_.width, options_.height);
    Engine::SafeArea::Current().SetProvider([] { return Engine::Screen::safeArea(); });
    return true;
}

void DesktopApp::OpenAudio() {
    // Only a played window makes sound; headless runs and screenshots track play state silently.
    if (options_.mode != AppOptions::Mode::Window) return;
    std::string error;
    // Unlike graphics, a failure here is only reported and the run goes on.
    if (!runtime_->Service<Engine::Audio>().Open({Engine::AudioBackend::Mixer}, &error))
        std::fprintf(stderr, "pomvex: %s; playing without sound\n", error.c_str());
}

ScriptedPlayer* DesktopApp::StartScriptedPlayer(uint32_t seed) {
    Engine::GameObject& go = Engine::GameObject::Create("ScriptedPlayer");
    // The player is created while the start-up is still under way and has to outlive the change
    // from the splash to the main scene.
    Engine::DontDestroyOnLoad(go);
    return &go.AddComponent<ScriptedPlayer>(seed);
}

// Headless runs have a seed only with --autoplay, so a --frames run gives none. A screenshot falls
// back to seed 1 unless it is idle. Run asks twice, for the random source and for the player, and
// both get the same seed.
std::optional<uint32_t> DesktopApp::ScriptedSeed() const {
    if (options_.mode == AppOptions::Mode::Headless) return options_.autoplaySeed;
    if (options_.mode == AppOptions::Mode::Screenshot && !options_.idle)
        return options_.autoplaySeed.value_or(1);
    return std::nullopt;
}

int DesktopApp::Autoplay(uint32_t seed) {
    ScriptedPlayer* player = StartScriptedPlayer(seed);
    Engine::Ref<ScriptedPlayer> ref(player);
    bool ended = false;
    for (double start = Engine::Time::time();;) {
        if (!ref || ref->finished()) {
            ended = true;
            break;
        }
        if (StopSignals::Received()) break;
        const double elapsed = Engine::Time::time() - start;
        if (elapsed >= kLongestGame || (!StartUpOver() && elapsed >= kLongestStartUp)) break;
        StepFrame();
    }
    MainSceneCenter* hub = MainSceneCenter::Instance();
    GameWorldPresenter* board = hub ? hub->GameWorldPresenter.Get() : nullptr;
    int score = board ? board->ScoreManager.Score : 0;
    int merges = board ? board->FruitManager.mergeCount() : 0;
    int drops = board ? board->FruitManager.dropCount() : 0;
    double seconds = Engine::Time::time();
    GameBoot::Quit();
    runtime_->RunFrames(1, kFrame);
    std::printf(
        "{\"seed\":%u,\"score\":%d,\"drops\":%d,\"merges\":%d,\"simulated_seconds\":%.2f,\"ended\":"
        "%s}\n",
        seed, score, drops, merges, seconds, ended ? "true" : "false");
    return ended ? 0 : 1;
}

int DesktopApp::Run() {
    // A run without a window is stopped by a signal as a window is closed: through the quit path.
    if (options_.mode != AppOptions::Mode::Window) StopSignals::Install();
    const GameBootOptions boot{FindContent(), options_.dataDir, options_.language,
                               options_.settingsFile};
    // Unusable settings stop the game before a window or a store opens.
    Engine::Settings settings;
    try {
        settings = GameBoot::LoadSettings(boot);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pomvex: cannot start the game: %s\n", e.what());
        return 1;
    }
    if (!ChooseServer(settings)) return 1;
    if (!OpenGraphics()) return 1;
    OpenAudio();
    // A scripted game repeats from its seed: the engine's random source is seeded before the start
    // draws the first pieces.
    if (std::optional<uint32_t> seed = ScriptedSeed()) Engine::Random::InitState(*seed);
    try {
        GameBoot::Start(boot);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pomvex: cannot start the game: %s\n", e.what());
        return 1;
    }
    // A window reports the launch's resume with its first frame; runs without one do it here.
    Engine::Application::NotifyLaunchResume();

    switch (options_.mode) {
        case AppOptions::Mode::Headless:
            if (options_.autoplaySeed) return Autoplay(*options_.autoplaySeed);
            for (int i = 0; i < options_.frames && !StopSignals::Received(); ++i) StepFrame();
            GameBoot::Quit();
            return 0;
        case AppOptions::Mode::Screenshot: {
            if (std::optional<uint32_t> seed = ScriptedSeed()) StartScriptedPlayer(*seed);
            const double end = runtime_->clock().Now() + options_.screenshotAfter - 1e-9;
            while (runtime_->clock().Now() < end) {
                if (StopSignals::Received()) {
                    GameBoot::Quit();
                    std::fprintf(stderr, "pomvex: stopped before the screenshot was taken\n");
                    return 1;
                }
                StepFrame();
            }
            // A zero-second screenshot still needs one drawn frame.
            if (runtime_->Service<Engine::Graphics>().framesRendered() == 0)
                runtime_->RunFrames(1, kFrame);
            std::string error;
            bool saved = runtime_->Service<Engine::Graphics>().SaveScreenshot(
                options_.screenshotPath, &error);
            if (!saved) std::fprintf(stderr, "pomvex: %s\n", error.c_str());
            GameBoot::Quit();
            return saved ? 0 : 1;
        }
        case AppOptions::Mode::Window:
            runtime_->Run();
            GlobalWebSocketHelper::ForgetConnection();
            return 0;
    }
    return 0;
}

} // namespace Pomvex
