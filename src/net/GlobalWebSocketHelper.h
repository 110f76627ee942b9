#pragma once
// GlobalWebSocketHelper: the game's web socket to the server. Until the socket connection lands
// there is no socket: a time synchronisation and a connect return at once without doing anything.
// The number of each started is kept so that callers' reactions can be seen. Main thread only.
#include "engine/async/Task.h"

class GlobalWebSocketHelper {
public:
    static Engine::Task<void> TimeSyncAsync(bool /*throwWhenFailed*/ = false) {
        ++counts().timeSyncs;
        co_return;
    }
    static Engine::Task<void> ConnectAsync(bool /*throwWhenFailed*/ = false) {
        ++counts().connects;
        co_return;
    }
    static int TimeSyncsStarted() { return counts().timeSyncs; }
    static int ConnectsStarted() { return counts().connects; }

private:
    struct Counts {
        int timeSyncs = 0;
        int connects = 0;
    };
    static Counts& counts() {
        static Counts held;
        return held;
    }
};
