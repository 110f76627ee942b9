#pragma once
// A journey: the whole game run as `pomvex` runs it (its own start, the game server in the process on
// a loopback port, the real clock, offscreen drawing) and driven only as a player can drive it: a
// press and release at a screen position, typed text, and the window's pause, resume and quit.
//
// Widgets are found on screen by object name or shown text; a press goes to the centre of the
// widget's drawn rectangle and hits whatever is on top there, so a press that an invisible blocker
// would swallow fails the journey with the name of the blocker. Each journey ends with EndJourney:
// the next press still reaches the widget under it, no dialog is left open, and the crash reports
// hold nothing but what the journey expected. On failure the last frame is written as a PNG, named
// in the failure message.
//
// The server is the local game server; a journey scripts its faults (HTTP scripts per route, the
// socket endpoint's faults) before or during the run, and may stop it for "nothing listening".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/ScriptedInput.h"
#include "engine/loop/Runtime.h"
#include "server/GameServer.h"

namespace Engine {
class GameObject;
class RectTransform;
} // namespace Engine

namespace Journeys {

class JourneyFixture : public testing::Test {
public:
    // ----- the server, for the faults a journey scripts -----
    PomvexServer::GameServer& server() { return *server_; }
    // Nothing listens on the server's port any more.
    void StopServer() { server_.reset(); }
    // A new server on the same port after a stop, for a journey whose server comes back.
    void RestartServer();

protected:
    void SetUp() override;
    void TearDown() override;

    // ----- the game's life -----
    // Starts the game as the desktop does: settings laid over the shipped ones when given, the
    // language asked for when given. The data folder stays from one launch to the next.
    void Launch(const std::string& settingsJson = {}, const std::string& language = {});
    // Closes the window: the pause and quit reports the window back end sends, then one frame.
    void QuitFromWindow();
    // The window minimised and restored.
    void Background();
    void Foreground();
    bool Running() const { return runtime_ != nullptr; }

    // Runs frames on the real clock until done holds; false when realSeconds pass first.
    bool RunUntil(const std::function<bool()>& done, double realSeconds);
    void RunFor(double realSeconds);
    // Runs until the main scene has replaced the splash (fails the journey after a long wait).
    void WaitForMainScene(double realSeconds = 20);
    static bool SplashUp();
    static bool MainSceneUp();

    // ----- the player -----
    // A press and release at a screen position (pixels, origin bottom-left), one frame apart.
    void PressAt(Engine::Vec2 screen);
    // Presses the centre of the widget named or showing `what`; fails the journey when it is not on
    // screen or when the top element at that point belongs to something else.
    void Tap(const std::string& what);
    // The same press on a widget that must take it and do nothing (a disabled button).
    void TapInert(const std::string& what);
    // Waits until the widget shows, then taps it.
    void TapWhenShown(const std::string& what, double realSeconds = 10);
    // Text typed on the keyboard into the focused field.
    void Type(const std::string& utf8);
    // A press on the board, which no interface element may take, starts a game.
    void StartGameFromBoard();
    // Presses on the game board at a world x (low on the board, clear of the HUD).
    void PressOnBoard(float worldX);

    // ----- what the player sees -----
    // The visible widget named `what` or whose shown text is `what`, or null.
    static Engine::GameObject* Find(const std::string& what);
    static bool Shows(const std::string& what) { return Find(what) != nullptr; }
    bool WaitUntilShown(const std::string& what, double realSeconds = 10);
    // Waits until nothing of the widget (a dialog's root: its fade-out included) is drawn.
    bool WaitUntilGone(const std::string& what, double realSeconds = 5);
    // The name of the top element at a screen point ("" when nothing takes a press there).
    static std::string TopAt(Engine::Vec2 screen);
    // The class names of the dialogs showing now.
    static std::vector<std::string> ShowingDialogs();
    // Every shown text on screen, for failure messages.
    static std::string ScreenTexts();

    // ----- the end of every journey -----
    // Checks that no dialog shows, that the crash reports hold only records whose text contains
    // one of `expectedReports`, and that a press on `nextPress` still reaches it. "board": a press
    // on the game board, which no interface element may take and which starts a game.
    void EndJourney(const std::string& nextPress,
                    const std::vector<std::string>& expectedReports = {});
    // The exception records of crash_reports.jsonl ("type: message").
    std::vector<std::string> CrashReports() const;

    // Pages the game opened in the browser, one address a line, in order.
    std::string OpenedPages() const;
    // Where the last frame goes when the journey fails.
    std::filesystem::path FailureFramePath() const;

    void PressWidget(const std::string& what, bool mustClick);

    std::filesystem::path folder_;
    std::unique_ptr<PomvexServer::GameServer> server_;
    std::unique_ptr<Engine::Runtime> runtime_;
    Engine::ScriptedInput input_;
    std::uint16_t port_ = 0;
};

} // namespace Journeys
