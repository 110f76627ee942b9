// Canvas scaling from the portrait reference resolution and rectangle layout: anchors, pivot,
// stretching, nesting, screen resizes and Transform moves made from outside the layout.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/SafeArea.h"

using namespace Engine;

namespace {

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.width, expected.width, 0.01f);
    EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

} // namespace

TEST(CanvasScaler, BlendsWidthAndHeightRatiosInLogSpace) {
    struct Case {
        Vec2 screen;
        float match;
        float factor;
    };
    const Case cases[] = {
        {{1080, 1920}, 0.0f, 1.0f}, // the reference itself
        {{540, 960}, 0.0f, 0.5f},   // half size, either way
        {{540, 960}, 1.0f, 0.5f},
        {{1080, 1080}, 0.0f, 1.0f},     // square screen matched by width
        {{1080, 1080}, 1.0f, 0.5625f},  // ... by height
        {{1080, 1080}, 0.5f, 0.75f},    // ... half way: the geometric mean
        {{2160, 1920}, 0.5f, 1.41421f}, // twice as wide, same height
    };
    CanvasScaler scaler;
    for (const Case& c : cases) {
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.factor, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler.SetScaleFactor(2);
    EXPECT_EQ(scaler.ScaleFactorFor({540, 960}), 2.0f);
}

TEST(RectLayout, AnchorsPivotAndStretchPlaceRectanglesOnTheScreen) {
    Runtime runtime;
    Canvas& canvas = UiTest::MakeCanvas();
    ASSERT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
    EXPECT_EQ(canvas.size(), Vec2(1080, 1920));

    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect screen; // expected bounds in screen pixels (bottom-left origin)
    };
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         {220, 455, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {200, 100}, {10, 20}, {5, 10, 100, 50}},
        {"top-right corner, pivot there",
         {1, 1},
         {1, 1},
         {1, 1},
         {300, 150},
         {-30, -40},
         {375, 865, 150, 75}},
        {"stretched over the canvas",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {0, 0, 540, 960}},
        {"stretched across the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {-100, 200},
         {0, -50},
         {25, 835, 490, 100}},
        {"pivot moves the rectangle, not the point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {200, 100},
         {0, 0},
         {270, 430, 100, 50}},
    };
    for (const Case& c : cases) {
        RectTransform& rect = UiTest::Element(c.name, canvas.transform(), {}, {});
        rect.SetAnchors(c.anchorMin, c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetSizeDelta(c.sizeDelta);
        rect.SetAnchoredPosition(c.anchoredPosition);
        SCOPED_TRACE(c.name);
        ExpectRect(rect.screenRect(), c.screen);
        ExpectRect(rect.canvasRect(),
                   {c.screen.x * 2, c.screen.y * 2, c.screen.width * 2, c.screen.height * 2});
    }

    // Offsets set the corners from the anchors: 20 in from the left and right, 40 up, 60 down.
    RectTransform& inset = UiTest::Element("inset", canvas.transform(), {}, {});
    inset.SetAnchors({0, 0}, {1, 1});
    inset.SetOffsetMin({20, 40});
    inset.SetOffsetMax({-20, -60});
    ExpectRect(inset.screenRect(), {10, 20, 520, 910});
    EXPECT_EQ(inset.offsetMin(), Vec2(20, 40));
    EXPECT_EQ(inset.offsetMax(), Vec2(-20, -60));

    // A child is laid out in its parent's rectangle: centred in a 200 x 100 box at (10, 20).
    RectTransform& box = UiTest::Element("box", canvas.transform(), {10, 20}, {200, 100});
    box.SetAnchors({0, 0}, {0, 0});
    box.SetPivot({0, 0});
    RectTransform& child = UiTest::Element("child", box.transform(), {0, 0}, {50, 50});
    ExpectRect(child.screenRect(), {42.5f, 22.5f, 25, 25});
    auto corners = child.GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 42.5f, 0.01f); // bottom-left
    EXPECT_NEAR(corners[2].y, 47.5f, 0.01f); // top-right

    // Scale and rotation of a Transform turn the rectangle about its pivot.
    child.transform().SetLocalScale({2, 2, 1});
    ExpectRect(child.screenRect(), {30, 10, 50, 50});
    child.transform().SetLocalScale({1, 1, 1});
    child.transform().SetLocalRotationZ(90);
    Vec2 local;
    ASSERT_TRUE(child.ScreenPointToLocalPoint({65, 35}, &local)); // 10 px right of the centre...
    EXPECT_NEAR(local.x, 0, 0.01f);
    EXPECT_NEAR(local.y, -20, 0.01f); // ... is 20 units "down" in the turned rectangle
}

TEST(RectLayout, FollowsScreenResizesAndTakesInTransformMoves) {
    Runtime runtime;
    Graphics& graphics = runtime.Service<Graphics>();
    Canvas& canvas = UiTest::MakeCanvas();
    RectTransform& bar = UiTest::Element("bar", canvas.transform(), {0, -50}, {-100, 200});
    bar.SetAnchors({0, 1}, {1, 1});
    bar.SetPivot({0.5f, 1});
    bar.SetSizeDelta({-100, 200});

    // A square screen: matched by width the canvas is 1080 x 1080 units at factor 1.
    graphics.SetScreenSize(1080, 1080);
    ExpectRect(bar.screenRect(), {50, 830, 980, 200});
    graphics.SetScreenSize(540, 960);
    ExpectRect(bar.screenRect(), {25, 835, 490, 100});

    // A tween that moves the Transform directly moves the anchored position with it.
    Vec3 local = bar.transform().localPosition();
    bar.transform().SetLocalPosition({local.x + 40, local.y, 0});
    EXPECT_EQ(bar.anchoredPosition(), Vec2(40, -50));
    Canvas::ForceUpdateCanvases();
    ExpectRect(bar.screenRect(), {45, 835, 490, 100});

    // The height along the current anchors.
    bar.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 417);
    EXPECT_FLOAT_EQ(bar.rect().height, 417);
    bar.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_FLOAT_EQ(bar.rect().width, 500);
}

TEST(SafeArea, IsTheWholeScreenUntilAProviderSaysOtherwise) {
    Runtime runtime;
    runtime.Service<Graphics>().SetScreenSize(540, 960);
    SafeArea& area = SafeArea::Current();
    EXPECT_EQ(area.rect(), Rect(0, 0, 540, 960));
    area.SetProvider([] { return Rect(0, 30, 540, 880); });
    EXPECT_EQ(area.rect().yMax(), 910.0f);
}
