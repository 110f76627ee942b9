#pragma once
// Pomvex::StopSignals: SIGTERM and SIGINT as a request to close a run that has no window (a window's
// SDL event loop already turns them into its close). The first signal only sets a flag, which the
// run's loop reads between frames, so the run leaves through the normal quit path (background, save
// pass, quit logs, server log stored); a second one ends the process at once, as the default does.
// Install on the main thread before the run starts; Received may be read from any thread.
namespace Pomvex {

class StopSignals {
public:
    static void Install();
    static bool Received();
};

} // namespace Pomvex
