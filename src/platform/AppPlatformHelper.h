#pragma once
// AppPlatformHelper: the app-platform SDK's one-time availability check. The first Init asks the SDK
// to check (and fix) what it needs on the device; initFinish tells that the check has ended and
// isAvailable whether the SDK reported itself available. A failed check, or a device without the
// SDK, leaves every SDK call of the analytics facade, crash reporting and push set-up off for the
// process. Static; main thread only (the check resumes there).
#include "engine/async/Task.h"

class AppPlatformHelper {
public:
    static inline bool initing = false;
    static inline bool initFinish = false;
    static inline bool isAvailable = false;

    // Starts the check unless one is running or has ended; not awaited.
    static void Init();
    // Completes at the first frame at which the check has ended. Starts the check when nothing has,
    // so that a waiter never waits for a check that was never started.
    static Engine::Task<void> WaitInitFinish();
    static bool IsAvailable() { return isAvailable; }
    static bool IsInitFinish() { return initFinish; }

    // Back to "not started", as a new process (tests).
    static void ResetState();

private:
    static Engine::Task<void> CheckAsync();
};
