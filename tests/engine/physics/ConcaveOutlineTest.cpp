#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/ConvexPieces.h"
#include "engine/physics/Physics2D.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace Engine;
using namespace PhysicsScene;

namespace {

using Outline = std::vector<Vec2>;

// A block with a notch from above: 8 corners, the notch 1 wide and 1.5 deep over a floor at y 0.5.
const Outline kNotched = {{-1.5f, 0},   {1.5f, 0},     {1.5f, 2},  {0.5f, 2},
                          {0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, 2}, {-1.5f, 2}};
// An L: the step at (1..2, 1) is open to the sky.
const Outline kEll = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
// A comb of three teeth on a base 0.5 high: 12 corners, gaps 1.25 wide.
const Outline kComb = {{-2, 0},        {2, 0},        {2, 2},     {1.5f, 2},
                       {1.5f, 0.5f},   {0.25f, 0.5f}, {0.25f, 2}, {-0.25f, 2},
                       {-0.25f, 0.5f}, {-1.5f, 0.5f}, {-1.5f, 2}, {-2, 2}};

Outline Reversed(Outline o) {
    std::reverse(o.begin(), o.end());
    return o;
}

float SignedArea(const Outline& o) {
    float twice = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        Vec2 a = o[i], b = o[(i + 1) % o.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}

// A ball dropped onto a concave outline comes to rest where the outline is, not on its hull.
TEST(ConcaveOutlineTest, ABallFallsIntoTheNotchesAndOntoTheStepsOfTheOutline) {
    struct Case {
        const char* name;
        Outline outline;
        bool dynamicShape; // the outline's own body falls onto a floor first
        Vec2 dropAt;
        float radius;
        Vec2 restsAt;
    };
    const Case cases[] = {
        {"into the notch of a block", kNotched, false, {0, 4}, 0.3f, {0, 0.8f}},
        {"into the notch, the outline given clockwise",
         Reversed(kNotched),
         false,
         {0, 4},
         0.3f,
         {0, 0.8f}},
        {"into the notch of a block that lies on a floor", kNotched, true, {0, 4}, 0.3f, {0, 0.8f}},
        {"onto the step of an L", kEll, false, {1.6f, 4}, 0.25f, {1.6f, 1.25f}},
        {"between two teeth of a comb of twelve corners",
         kComb,
         false,
         {0.875f, 4},
         0.3f,
         {0.875f, 0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        Physics2D::SetGravity({0, -10});
        GameObject& shape = GameObject::Create("shape");
        if (c.dynamicShape) {
            Floor(0);
            shape.transform().SetPosition({0, 0.01f, 0});
            shape.AddComponent<Rigidbody2D>().SetFreezeRotation(true);
        }
        shape.AddComponent<PolygonCollider2D>().SetPoints(c.outline);
        Rigidbody2D& ball = Ball(c.dropAt, c.radius);
        rt.RunFor(4);
        // Box2D keeps a skin of a centimetre around polygons.
        EXPECT_NEAR(Position(ball).x, c.restsAt.x, 0.03f);
        EXPECT_NEAR(Position(ball).y, c.restsAt.y, 0.03f);
        EXPECT_LT(ball.velocity().Length(), 0.05f) << "at rest";
    }
}

// The pieces of an outline: each convex and within the corner limit, together as large as the
// outline (a hull or a fan over a concave outline is larger, or overlaps itself).
TEST(ConcaveOutlineTest, PiecesAreConvexWithinTheLimitAndCoverTheOutlineOnce) {
    struct Case {
        const char* name;
        Outline outline;
        int maxVertices;
    };
    Outline twelveGon, star;
    for (int i = 0; i < 12; ++i) {
        float a = 2 * Mathf::PI * static_cast<float>(i) / 12;
        twelveGon.push_back({std::cos(a), std::sin(a)});
    }
    for (int i = 0; i < 10; ++i) {
        float a = 2 * Mathf::PI * static_cast<float>(i) / 10, r = i % 2 ? 0.4f : 1.0f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const Case cases[] = {
        {"notched block", kNotched, 8},
        {"L", kEll, 8},
        {"L clockwise", Reversed(kEll), 8},
        {"comb", kComb, 8},
        {"star", star, 8},
        {"convex, more corners than the limit", twelveGon, 8},
        {"triangles only", kComb, 3},
        {"repeated and collinear points",
         {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 1}},
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pieces = SplitIntoConvexPieces(c.outline, c.maxVertices, 0.005f);
        ASSERT_FALSE(pieces.empty());
        float area = 0;
        for (const Outline& piece : pieces) {
            ASSERT_GE(piece.size(), 3u);
            EXPECT_LE(piece.size(), static_cast<size_t>(c.maxVertices));
            for (size_t i = 0; i < piece.size(); ++i) {
                Vec2 a = piece[i], b = piece[(i + 1) % piece.size()],
                     d = piece[(i + 2) % piece.size()];
                EXPECT_GT((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x), 0)
                    << "a corner that does not turn left";
            }
            area += SignedArea(piece);
        }
        EXPECT_NEAR(area, std::fabs(SignedArea(c.outline)), 1e-4f);
    }
    EXPECT_EQ(SplitIntoConvexPieces({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 8, 0.005f).size(), 1u)
        << "a convex outline within the limit stays whole";
}

TEST(ConcaveOutlineTest, OutlinesWithoutAreaGiveNoPieces) {
    const Outline cases[] = {
        {{0, 0}, {1, 0}, {2, 0}},           // all on one line
        {{0, 0}, {1, 1}, {0, 0}, {1, 1}},   // doubled back on itself
        {{0, 0}, {0.001f, 0}, {0, 0.001f}}, // smaller than the weld distance
    };
    for (const Outline& outline : cases)
        EXPECT_TRUE(SplitIntoConvexPieces(outline, 8, 0.005f).empty());
}

} // namespace
