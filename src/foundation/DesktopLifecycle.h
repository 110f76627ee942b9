#pragma once
// Game::Helper::DesktopLifecycle: the app's background step on the desktop. A phone app is always sent to
// the background before it goes away, and its background step (the save pass) runs then; a desktop app
// is also closed or ended directly. So:
//   - Attach() runs the background step on every pause report (minimised, or the window closing, which
//     the window back end reports as pause then quit);
//   - Quit() is the app's own quit path (a headless run ending, a quit command): the same pause report
//     unless the app is already in the background, then the quit report.
// The background step is the save pass until the app-status presenter takes the pause report over with
// its fuller step (notification, save pass, server log, dynamic configuration); the app then stops
// attaching this one. Main thread only.
#include "engine/core/Event.h"

namespace Game::Helper {

class DesktopLifecycle {
public:
    // Runs the save pass on each pause report of the current runtime's application.
    static void Attach();
    static void Detach();
    static bool IsAttached() { return subscription != 0; }

    // Leaves like a closed window: pause (when still in the foreground), then quit.
    static void Quit();

private:
    static inline Engine::Event<bool>::Id subscription = 0;
};

} // namespace Game::Helper
