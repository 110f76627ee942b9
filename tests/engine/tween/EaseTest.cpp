/*
 * Checks Evaluate from two sides: the curves listed in AllEases must give 0 at time 0 and 1 at
 * time 1, and selected curves must pass through values worked out by hand in between. Both tests
 * loop over a table and name a failing entry by the number of its ease.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// Kept by hand: an ease that is not added here does not get its ends checked.
const Ease AllEases[] = {Ease::Linear,    Ease::InSine,     Ease::OutSine,   Ease::InOutSine,
                         Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,
                         Ease::OutCubic,  Ease::InOutCubic, Ease::InBack,    Ease::OutBack,
                         Ease::InOutBack, Ease::OutElastic, Ease::OutBounce};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease ease : AllEases) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-12);
        EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-12);
    }
}

// Values worked out by hand from the published equations (Back overshoot 1.70158,
// Elastic period 0.3), not from this code.
struct Point {
    Ease ease;
    double t;
    double expected;
};
// OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, for example. InBack at 0.5 is 1 minus OutBack at 0.5, 1
// - 1.0876975 = -0.0876975.
const Point Points[] = {
    {Ease::OutBack, 0.25, 0.8174096875},
    {Ease::OutBack, 0.5, 1.0876975}, // past the end value: the overshoot
    {Ease::OutBack, 0.75, 1.0641365625},
    {Ease::InBack, 0.5, -0.0876975},
    {Ease::InOutBack, 0.25, -0.09968184375},
    {Ease::OutQuad, 0.5, 0.75},
    {Ease::InOutQuad, 0.25, 0.125},
    {Ease::InOutQuad, 0.75, 0.875},
    {Ease::OutCubic, 0.5, 0.875},
    {Ease::OutSine, 0.5, 0.70710678118654752},
    {Ease::InOutSine, 0.25, 0.14644660940672624},
    {Ease::OutElastic, 0.5, 1.015625},
    {Ease::OutBounce, 0.5, 0.765625},
    {Ease::OutBounce, 0.9, 0.988125},
};

TEST(EaseTest, CurvesMatchTheirEquationsInBetween) {
    for (const Point& p : Points) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(p.ease) << " at " << p.t);
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-9);
    }
}

} // namespace
} // namespace Engine
