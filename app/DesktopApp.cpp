#include "app/DesktopApp.h"

#include <cstdio>
#include <filesystem>

#include "app/DemoScene.h"
#include "engine/audio/Audio.h"
#include "engine/render/Graphics.h"

namespace Pomvex {

DesktopApp::DesktopApp(AppOptions options) : options_(std::move(options)) {
    if (options_.dataDir.empty())
        options_.dataDir = std::filesystem::is_directory("data") ? "data" : POMVEX_SOURCE_DIR "/data";
    Engine::RuntimeOptions runtimeOptions;
    if (options_.mode == AppOptions::Mode::Window) runtimeOptions.clock = std::make_shared<Engine::RealClock>();
    runtime_ = std::make_unique<Engine::Runtime>(runtimeOptions);
}

bool DesktopApp::OpenGraphics() {
    Engine::GraphicsOptions g;
    g.width = options_.width;
    g.height = options_.height;
    switch (options_.mode) {
        case AppOptions::Mode::Window: g.backend = Engine::GraphicsBackend::Window; break;
        case AppOptions::Mode::Headless: g.backend = Engine::GraphicsBackend::Headless; break;
        case AppOptions::Mode::Screenshot: g.backend = Engine::GraphicsBackend::Offscreen; break;
    }
    std::string error;
    if (!runtime_->Service<Engine::Graphics>().Open(g, &error)) {
        std::fprintf(stderr, "pomvex: %s\n", error.c_str());
        return false;
    }
    return true;
}

void DesktopApp::OpenAudio() {
    // Only a played window makes sound; headless runs and screenshots track play state silently.
    if (options_.mode != AppOptions::Mode::Window) return;
    std::string error;
    if (!runtime_->Service<Engine::Audio>().Open({Engine::AudioBackend::Mixer}, &error))
        std::fprintf(stderr, "pomvex: %s; playing without sound\n", error.c_str());
}

int DesktopApp::Run() {
    if (!OpenGraphics()) return 1;
    OpenAudio();
    BuildDemoScene(options_.dataDir);

    switch (options_.mode) {
        case AppOptions::Mode::Headless:
            runtime_->RunFrames(options_.frames);
            return 0;
        case AppOptions::Mode::Screenshot: {
            runtime_->RunFor(options_.screenshotAfter);
            // A zero-second screenshot still needs one drawn frame.
            if (runtime_->Service<Engine::Graphics>().framesRendered() == 0) runtime_->RunFrames(1);
            std::string error;
            if (!runtime_->Service<Engine::Graphics>().SaveScreenshot(options_.screenshotPath, &error)) {
                std::fprintf(stderr, "pomvex: %s\n", error.c_str());
                return 1;
            }
            return 0;
        }
        case AppOptions::Mode::Window:
            runtime_->Run();
            return 0;
    }
    return 0;
}

}  // namespace Pomvex
