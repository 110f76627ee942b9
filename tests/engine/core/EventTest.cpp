#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"

using Engine::Event;

TEST(EventTest, RaisesInOrderAndToleratesChangesDuringARaise) {
    Event<int> ev;
    std::vector<int> seen;
    Event<int>::Id second = 0;
    ev.Subscribe([&](int v) {
        seen.push_back(v);
        ev.Unsubscribe(second);                                // removed before it runs: skipped
        ev.Subscribe([&](int w) { seen.push_back(w * 100); }); // added: waits for the next raise
    });
    second = ev.Subscribe([&](int v) { seen.push_back(v * 10); });
    ev.Raise(1);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    seen.clear();
    ev.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 200}));
}
