#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Object.h"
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

// A bare engine object, destroyed by hand: no world needed.
class Owner final : public Object {
public:
    void Destroy() { MarkDestroyed(); }
};

TEST(DisposableTest, LifeBindingsBelongToTheObjectNotToTheAddressOfItsState) {
    // Freed without Destroy (as in the world's last sweep), the object ends what was bound to it.
    int freedRuns = 0;
    auto freed = std::make_unique<Owner>();
    Disposable bound = Disposable::Create([&] { ++freedRuns; }).AddTo(*freed);
    freed.reset();
    EXPECT_TRUE(bound.IsDisposed());
    EXPECT_EQ(freedRuns, 1);

    // Objects made after it, some at the address the freed one had, each end only their own.
    for (int i = 0; i < 32; ++i) {
        auto next = std::make_unique<Owner>();
        int runs = 0;
        Disposable::Create([&] { ++runs; }).AddTo(*next);
        Disposable::Create([&] { ++runs; }).AddTo(*next);
        EXPECT_EQ(runs, 0) << i;
        next->Destroy();
        EXPECT_EQ(runs, 2) << i;
        Disposable late = Disposable::Create([&] { ++runs; }).AddTo(*next);
        EXPECT_EQ(runs, 3) << i << ": bound after Destroy, disposed at once";
    }
    EXPECT_EQ(freedRuns, 1);
}

} // namespace
} // namespace Engine
