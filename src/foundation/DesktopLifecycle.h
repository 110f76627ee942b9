#pragma once
// Game::Helper::DesktopLifecycle: the app's own way out on the desktop. A phone app is always sent to
// the background before it goes away, and its background step (AppStatusPresenter: the save pass, the
// server log, ...) runs then; a desktop app is also ended directly (a headless run ending, a quit
// command). Quit leaves as a closed window does: the pause report unless the app is already in the
// background, then the quit report. Main thread only.
namespace Game::Helper {

class DesktopLifecycle {
public:
    // Leaves like a closed window: pause (when still in the foreground), then quit.
    static void Quit();
};

} // namespace Game::Helper
