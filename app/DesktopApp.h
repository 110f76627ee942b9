#pragma once
// DesktopApp: builds the runtime for the chosen mode (window on the real clock; headless or
// offscreen on the manual clock), finds the game server (starting the local one inside the process
// when none is named), opens graphics and sound, opens the start-up scene and runs it.
// On the manual clock the frames keep pace with the wall clock while the start-up runs, so that
// the network's waits and the start-up's own waits agree; after it, they run as fast as they can.
// Main thread only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/AppOptions.h"
#include "app/LocalGameServer.h"
#include "engine/loop/Runtime.h"
#include "engine/settings/Settings.h"

namespace Pomvex {

class ScriptedPlayer;

class DesktopApp {
public:
    explicit DesktopApp(AppOptions options);
    // Runs to the end of the mode; returns the process exit code.
    int Run();

    const AppOptions& options() const { return options_; }
    Engine::Runtime& runtime() { return *runtime_; }
    // The local game server of this run, or null when a server was named.
    LocalGameServer* localServer() { return localServer_.get(); }
    // Whether the splash has handed over to the main scene.
    static bool StartUpOver();

private:
    // Starts the local server when no server is named and points the client at the server; false
    // (with the reason printed) when the local server cannot start.
    bool ChooseServer(const Engine::Settings& settings);
    bool OpenGraphics();
    // One frame of the manual clock, paced to the wall clock while the start-up runs.
    void StepFrame();
    void OpenAudio();
    // The seed of the scripted player when this run has one (autoplay, or a screenshot not idle).
    std::optional<uint32_t> ScriptedSeed() const;
    ScriptedPlayer* StartScriptedPlayer(uint32_t seed);
    // One whole game by the scripted player; prints the summary line; 0 when the game ended.
    int Autoplay(uint32_t seed);

    AppOptions options_;
    // Declared before the runtime, so that it stops after the runtime's connections are gone.
    std::unique_ptr<LocalGameServer> localServer_;
    std::unique_ptr<Engine::Runtime> runtime_;
    // Pacing: the wall-clock time and the manual clock's time of the first paced frame.
    std::optional<std::chrono::steady_clock::time_point> paceWallStart_;
    double paceClockStart_ = 0;
};

} // namespace Pomvex
