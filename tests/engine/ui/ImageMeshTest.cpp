// The meshes an Image gives the canvas for its simple, sliced and filled types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UiTestScene.h"
#include "engine/ui/Image.h"

using namespace Engine;

namespace {

// The bounds start inside out, so the first vertex replaces them. A mesh without vertices keeps
// minX at 1e9 and maxX at -1e9, which is what the "nothing below 0.001" case expects.
struct MeshStats {
    float area = 0;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, maxU = 0;
    int vertices = 0;
};

// Adds up the area triangle by triangle but takes bounds and maxU from the whole vertex list,
// indexed or not. Triangles that overlap count twice, so an area equal to the expected one speaks
// against overlaps as well as gaps.
MeshStats Measure(const VertexHelper& vh) {
    MeshStats m;
    const auto& v = vh.vertices();
    const auto& idx = vh.indices();
    // Written as i + 2 < size because size() - 2 would wrap around on an empty index list.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        // Half the absolute cross product of two edges, so the winding of a triangle does not
        // matter.
        m.area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    for (const UIVertex& x : v) {
        m.minX = std::min(m.minX, x.position.x);
        m.maxX = std::max(m.maxX, x.position.x);
        m.minY = std::min(m.minY, x.position.y);
        m.maxY = std::max(m.maxY, x.position.y);
        m.maxU = std::max(m.maxU, x.uv.x);
    }
    m.vertices = vh.currentVertCount();
    return m;
}

} // namespace

TEST(ImageMesh, TypesAndFillsCoverThePartsOfTheRectangleTheySay) {
    Runtime runtime;
    Canvas& canvas = UiTest::MakeCanvas();
    auto wide = UiTest::SolidSprite(100, 50, Color::White());
    auto square = UiTest::SolidSprite(100, 100, Color::White());
    auto framed = UiTest::SolidSprite(30, 30, Color::White(), {10, 10, 10, 10});

    struct Case {
        const char* name;
        std::shared_ptr<Sprite> sprite;
        Image::Type type;
        Image::FillMethod method;
        float amount;
        // Read according to the fill method: Left and Right for horizontal, Top for vertical,
        // Radial360Bottom for radial fills.
        int origin;
        bool preserveAspect, fillCenter;
        float area; // of the 200 x 100 rectangle's 20000
        float minX, maxX;
    };
    using T = Image::Type;
    using F = Image::FillMethod;
    // Positions are relative to the pivot in the centre, so the full width runs from -100 to 100.
    // The radial fill turns clockwise from straight down: a quarter is the lower left 100 x 50 =
    // 5000. Without its centre the sliced frame keeps 20000 - 180 x 80 = 5600.
    const Case cases[] = {
        {"simple", wide, T::Simple, F::Horizontal, 1, 0, false, true, 20000, -100, 100},
        {"simple keeping a square's aspect", square, T::Simple, F::Horizontal, 1, 0, true, true,
         10000, -50, 50},
        {"half from the left", wide, T::Filled, F::Horizontal, 0.5f, Image::Left, false, true,
         10000, -100, 0},
        {"a quarter from the right", wide, T::Filled, F::Horizontal, 0.25f, Image::Right, false,
         true, 5000, 50, 100},
        {"half from the top", wide, T::Filled, F::Vertical, 0.5f, Image::Top, false, true, 10000,
         -100, 100},
        {"radial quarter from the bottom", wide, T::Filled, F::Radial360, 0.25f,
         Image::Radial360Bottom, false, true, 5000, -100, 0},
        // 45 degrees from straight down reach the bottom edge at x = -50: a triangle of 50 x 50 / 2.
        {"radial eighth", wide, T::Filled, F::Radial360, 0.125f, Image::Radial360Bottom, false,
         true, 1250, -50, 0},
        {"radial three quarters", wide, T::Filled, F::Radial360, 0.75f, Image::Radial360Bottom,
         false, true, 15000, -100, 100},
        {"nothing below 0.001", wide, T::Filled, F::Horizontal, 0.0005f, 0, false, true, 0, 1e9f,
         -1e9f},
        {"nine-sliced", framed, T::Sliced, F::Horizontal, 1, 0, false, true, 20000, -100, 100},
        // The centre cell (180 x 80) is left out.
        {"nine-sliced without centre", framed, T::Sliced, F::Horizontal, 1, 0, false, false, 5600,
         -100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image& image = UiTest::ElementWith<Image>(c.name, canvas.transform(), {0, 0}, {200, 100});
        image.SetSprite(c.sprite);
        image.SetType(c.type);
        image.SetFillMethod(c.method);
        image.SetFillAmount(c.amount);
        image.SetFillOrigin(c.origin);
        image.SetPreserveAspect(c.preserveAspect);
        image.SetFillCenter(c.fillCenter);
        // No frame runs between the setters and this call, so mesh() itself must reflect the new
        // settings.
        MeshStats m = Measure(image.mesh());
        EXPECT_NEAR(m.area, c.area, 0.5f);
        // The area cannot tell which end a fill starts from, as the left and right halves are both
        // 10000. The horizontal bounds can.
        EXPECT_NEAR(m.minX, c.minX, 0.01f);
        EXPECT_NEAR(m.maxX, c.maxX, 0.01f);
    }
}

TEST(ImageMesh, UvsFollowTheFillAndBordersShrinkToFit) {
    Runtime runtime;
    Canvas& canvas = UiTest::MakeCanvas();
    Image& bar = UiTest::ElementWith<Image>("Bar", canvas.transform(), {0, 0}, {200, 100});
    bar.SetSprite(UiTest::SolidSprite(100, 50, Color::White()));
    bar.SetType(Image::Type::Filled);
    bar.SetFillMethod(Image::FillMethod::Horizontal);
    bar.SetFillAmount(0.5f);
    bar.SetColor(Color(1, 0, 0, 0.5f));
    // The half fill ends at u = 0.5. A texture squeezed into the smaller quad would still reach 1.
    EXPECT_NEAR(Measure(bar.mesh()).maxU, 0.5f, 1e-4f) << "the texture is cut where the quad is";
    EXPECT_EQ(bar.mesh().vertices().front().color, Color(1, 0, 0, 0.5f));
    // Amounts above 1 are clamped.
    bar.SetFillAmount(2);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f);

    // Borders of 10 + 10 on a 10 x 10 rectangle shrink to 5 + 5: the corners still meet.
    Image& small = UiTest::ElementWith<Image>("Small", canvas.transform(), {0, 0}, {10, 10});
    small.SetSprite(UiTest::SolidSprite(30, 30, Color::White(), {10, 10, 10, 10}));
    small.SetType(Image::Type::Sliced);
    // Borders left at 10 would cross each other, and the overlapping cells would add up to more
    // than the rectangle's 100.
    EXPECT_NEAR(Measure(small.mesh()).area, 100, 0.01f);
    // Both rectangles are the same size, so only the fit matters: 10 / (10 + 10) halves each
    // border.
    EXPECT_EQ(Image::GetAdjustedBorders({10, 10, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}),
              Vec4(5, 5, 5, 5));
    // Here 10 + 30 would fit into 50. The borders halve because the first rectangle is half the
    // size of the second, 50 / 100, and they keep their 1 : 3 proportion.
    EXPECT_EQ(Image::GetAdjustedBorders({10, 0, 30, 0}, {0, 0, 50, 50}, {0, 0, 100, 100}),
              Vec4(5, 0, 15, 0));

    // Native size: sprite pixels at the canvas's 100 reference pixels per unit, times the multiplier.
    small.SetNativeSize();
    EXPECT_EQ(small.rectTransform().sizeDelta(), Vec2(30, 30));
    // Set after the native size was checked, so it has no part in the 30 x 30 above. Zero is
    // raised to the lower limit of 0.01.
    small.SetPixelsPerUnitMultiplier(0);
    EXPECT_FLOAT_EQ(small.pixelsPerUnitMultiplier(), 0.01f);
}
