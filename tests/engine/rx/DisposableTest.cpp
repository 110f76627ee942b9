#include <gtest/gtest.h>

#include <memory>

#include "engine/rx/CompositeDisposable.h"
#include "engine/rx/Disposable.h"

namespace Engine {
namespace {

TEST(DisposableTest, ActionRunsOnceAndCopiesShareTheSubscription) {
    int runs = 0;
    Disposable d = Disposable::Create([&] { ++runs; });
    Disposable copy = d;
    copy.Dispose();
    d.Dispose();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(d.IsDisposed());
    Disposable empty;
    empty.Dispose();
    EXPECT_TRUE(empty.IsDisposed());
}

TEST(DisposableTest, CompositeDisposesItsMembersNowAndLater) {
    int runs = 0;
    auto group = std::make_unique<CompositeDisposable>();
    Disposable::Create([&] { ++runs; }).AddTo(*group);
    group->Add(Disposable::Create([&] { ++runs; }));
    EXPECT_EQ(group->Count(), 2u);
    group->Dispose();
    EXPECT_EQ(runs, 2);
    Disposable late = Disposable::Create([&] { ++runs; }).AddTo(*group);
    EXPECT_EQ(runs, 3); // added after the group was disposed
    EXPECT_TRUE(late.IsDisposed());

    auto member = std::make_unique<CompositeDisposable>();
    Disposable::Create([&] { ++runs; }).AddTo(*member);
    member.reset(); // a group going away takes its members with it
    EXPECT_EQ(runs, 4);
}

TEST(DisposableTest, CompositeSurvivesAMemberThatDisposesTheGroup) {
    CompositeDisposable group;
    int runs = 0;
    group.Add(Disposable::Create([&] { group.Dispose(); }));
    group.Add(Disposable::Create([&] { ++runs; }));
    group.Dispose();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(group.IsDisposed());
}

} // namespace
} // namespace Engine
