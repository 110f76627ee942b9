// Hooks of one phase run in their declared order, whatever order their services were made in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/Runtime.h"

using namespace Engine;

namespace {

TEST(HookOrderTest, HooksRunByOrderThenByRegistration) {
    Runtime runtime;
    std::vector<std::string> log;
    runtime.AddHook(
        Phase::Network, [&] { log.push_back("sockets"); }, HookOrder::WebSockets);
    runtime.AddHook(
        Phase::Network, [&] { log.push_back("requests"); }, HookOrder::WebRequests);
    // A hook added without an order runs before both named ones, although it is registered after
    // them.
    runtime.AddHook(Phase::Network, [&] { log.push_back("plain-1"); });
    runtime.AddHook(
        Phase::Network, [&] { log.push_back("requests-2"); }, HookOrder::WebRequests);
    runtime.AddHook(Phase::Network, [&] { log.push_back("plain-2"); });
    runtime.RunFrames(1);
    EXPECT_EQ(
        log, (std::vector<std::string>{"plain-1", "plain-2", "requests", "requests-2", "sockets"}));
}

TEST(HookOrderTest, HooksAddedOrRemovedDuringAPassRunOnceAndNeverAfterRemoval) {
    Runtime runtime;
    std::vector<std::string> log;
    Runtime::HookId later = 0;
    bool added = false;
    // The hook changes the list it is being run from, so the pass must cope with insertion and
    // removal on either side of it.
    runtime.AddHook(Phase::Tasks, [&] {
        log.push_back("first");
        // This hook runs again in the second frame; the flag stops it from adding the pair twice.
        if (added) return;
        added = true;
        // One before itself and one after: each runs once in this pass.
        runtime.AddHook(
            Phase::Tasks, [&] { log.push_back("earlier"); }, -1);
        runtime.AddHook(Phase::Tasks, [&] { log.push_back("appended"); });
        runtime.RemoveHook(later);
    });
    // The id is assigned after the first hook was made, which works because that hook captures it
    // by reference and runs later.
    later = runtime.AddHook(Phase::Tasks, [&] { log.push_back("removed"); });
    runtime.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "earlier", "appended"}));
    log.clear();
    runtime.RunFrames(1);
    // In the first pass the hook with order -1 came after first, having been added while that one
    // ran. From the next pass on it takes its sorted place ahead.
    EXPECT_EQ(log, (std::vector<std::string>{"earlier", "first", "appended"}));
}

} // namespace
