#pragma once
// The HTTP pipeline against the local game server in-process over real loopback HTTP: a runtime
// on the manual clock pumped until a call ends, the API host set to the server's first listener
// over plain http, and a second listener on 127.0.0.2 for the fallback addresses.
#include <chrono>
#include <optional>
#include <string>

#include "engine/async/Task.h"
#include "engine/loop/Runtime.h"
#include "server/GameServer.h"
#include "src/net/NetworkHelper.h"
#include "src/platform/ServerLogManager.h"
#include "tests/src/net/NetFixture.h"
#include "tests/support/NetworkPump.h"

namespace NetTest {

class PipelineTest : public NetTestBase {
protected:
    void SetUp() override {
        NetTestBase::SetUp();
        server.AddListener("127.0.0.2");
        server.Start();
        Pelk::Global::URLHelper::SetHosts({.apiHost = server.endpoint(), .apiScheme = "http"});
        ServerLogManager::ResetState();
    }
    void TearDown() override {
        server.Stop();
        ServerLogManager::ResetState();
        NetTestBase::TearDown();
    }

    // Runs frames until the task ends (at most realSeconds of wall time) and gives its result.
    // Each frame also waits a moment for the socket: a reply that waits for a time
    // synchronisation does so under a limit of game time, which must not run out while the
    // synchronisation's answer is on its way.
    template <class T> T Await(Engine::Task<T> task, double realSeconds = 10) {
        EXPECT_TRUE(TestSupport::PumpUntil(runtime, [&] { return task.IsCompleted(); }, realSeconds,
                                           {.webRequests = 0.005, .webSockets = 0.002}))
            << "the call did not end in time";
        return task.Result();
    }

    // The "http" analytics events sent so far.
    static std::vector<LogEvent> HttpEvents() {
        std::vector<LogEvent> found;
        for (const LogEvent& record : ServerLogManager::Pending())
            if (record.event.rfind("http_", 0) == 0) found.push_back(record);
        return found;
    }

    Engine::Runtime runtime;
    PomvexServer::GameServer server{PomvexServer::GameServerOptions{}};
};

} // namespace NetTest
