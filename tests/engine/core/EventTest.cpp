#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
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

TEST(EventTest, AHandlerThatFreesTheOwnerEndsTheRaise) {
    struct Owner {
        Event<> changed;
    };
    auto owner = std::make_unique<Owner>();
    std::vector<std::string> ran;
    owner->changed.Subscribe([&] {
        ran.push_back("first");
        owner.reset();
    });
    owner->changed.Subscribe([&] { ran.push_back("second"); });
    owner->changed.Raise();
    // The second handler belonged to the freed event: it does not run, and nothing read the
    // freed event on the way out.
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(std::is_copy_constructible_v<Event<int>>);
    EXPECT_FALSE(std::is_copy_assignable_v<Event<int>>);
}
