#pragma once
// DesktopApp: builds the runtime for the chosen mode (window on the real clock; headless or
// offscreen on the manual clock), opens graphics and sound, loads the scene and runs it.
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>

#include "app/AppOptions.h"
#include "engine/loop/Runtime.h"

namespace Pomvex {

class ScriptedPlayer;

class DesktopApp {
public:
    explicit DesktopApp(AppOptions options);
    // Runs to the end of the mode; returns the process exit code.
    int Run();

    const AppOptions& options() const { return options_; }
    Engine::Runtime& runtime() { return *runtime_; }

private:
    bool OpenGraphics();
    void OpenAudio();
    // The seed of the scripted player when this run has one (autoplay, or a screenshot not idle).
    std::optional<uint32_t> ScriptedSeed() const;
    ScriptedPlayer* StartScriptedPlayer(uint32_t seed);
    // One whole game by the scripted player; prints the summary line; 0 when the game ended.
    int Autoplay(uint32_t seed);

    AppOptions options_;
    std::unique_ptr<Engine::Runtime> runtime_;
};

} // namespace Pomvex
