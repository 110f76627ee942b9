/*
 * Pins down when a reactive property calls its observers: once on subscribing, with the current
 * value, then for a SetValue that changes the value held. The lambdas append what they receive to
 * vectors, and the tests compare the whole history, so an extra call shows up as well as a wrong
 * value. Two tests set the value or alter the list of observers from inside a notification, and
 * the last drops the property while a subscription to it is still held.
 */
#include "engine/rx/ReactiveProperty.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Engine {
namespace {

enum class Style { Day, Night };

TEST(ReactivePropertyTest, EmitsTheCurrentValueOnSubscribeThenOnlyChanges) {
    ReactiveProperty<Style> style(Style::Day);
    std::vector<Style> seen;
    Disposable sub = style.Subscribe([&](const Style& s) { seen.push_back(s); });
    style.SetValue(Style::Day); // equal: nobody hears of it
    style.SetValue(Style::Night);
    style.SetValue(Style::Night);
    style.SetValue(Style::Day);
    EXPECT_EQ(seen, (std::vector<Style>{Style::Day, Style::Night, Style::Day}));
    EXPECT_EQ(style.Value(), Style::Day);

    sub.Dispose();
    style.SetValue(Style::Night);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(style.ObserverCount(), 0u);
}

TEST(ReactivePropertyTest, AValueSetDuringANotificationReachesEveryoneAndTheOlderOneNoMore) {
    ReactiveProperty<int> p(0);
    std::vector<int> first, second;
    p.Subscribe([&](const int& v) {
        first.push_back(v);
        // Set while 1 is still being handed out: the second observer has not had 1 yet and gets 2
        // alone, so nobody is left with an outdated last value.
        if (v == 1) p.SetValue(2);
    });
    p.Subscribe([&](const int& v) { second.push_back(v); });
    p.SetValue(1);
    EXPECT_EQ(first, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(second, (std::vector<int>{0, 2}));
    EXPECT_EQ(p.Value(), 2);
}

TEST(ReactivePropertyTest, ObserversMayDisposeAndSubscribeWhileNotified) {
    ReactiveProperty<std::string> p("a");
    std::vector<std::string> once, later;
    // Declared first because the lambda captures it by reference. The call with "a" comes from
    // within Subscribe, when self is still empty, so only the later "b" can end the subscription.
    Disposable self;
    self = p.Subscribe([&](const std::string& v) {
        once.push_back(v);
        if (v == "b") self.Dispose();
    });
    Disposable added;
    p.Subscribe([&](const std::string& v) {
        if (v == "b") added = p.Subscribe([&](const std::string& w) { later.push_back(w); });
    });
    p.SetValue("b");
    p.SetValue("c");
    EXPECT_EQ(once, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(later, (std::vector<std::string>{
                         "b", "c"})); // the current value on subscribing, then changes
}

TEST(ReactivePropertyTest, SubscriptionsOutliveTheProperty) {
    auto p = std::make_unique<ReactiveProperty<float>>(1.0f);
    Disposable sub = p->Subscribe([](const float&) {});
    p.reset();
    sub.Dispose();
    EXPECT_TRUE(sub.IsDisposed());
}

} // namespace
} // namespace Engine
