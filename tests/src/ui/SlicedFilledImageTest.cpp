// The nine-sliced, filled image: which cells its mesh holds and where the fill cuts them, and which
// screen points its raycast filter accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Material.h"
#include "engine/ui/RectTransform.h"
#include "src/ui/SlicedFilledImage.h"

using namespace Engine;
using Dir = SlicedFilledImage::FillDirection;

namespace {

// A w x h texture whose alpha at pixel column x (from the left) is alphaOf(x).
std::shared_ptr<Texture> MakeTexture(int w, int h, const std::function<float(int)>& alphaOf) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            rgba.insert(rgba.end(), {255, 255, 255, static_cast<std::uint8_t>(alphaOf(x) * 255)});
        }
    return Texture::FromPixels(w, h, std::move(rgba));
}

std::shared_ptr<Sprite> Opaque(int size, float border) {
    return Sprite::Create(MakeTexture(size, size, [](int) { return 1.0f; }), Rect(0, 0, size, size),
                          {0.5f, 0.5f}, 100.0f, Vec4(border, border, border, border));
}

// A canvas without a scaler (one canvas unit is one pixel) centred on the 540 x 960 surface, and the
// image centred on it: a 100 x 100 rectangle covering screen pixels 220..320 x 430..530.
struct BarScene {
    Runtime runtime;
    SlicedFilledImage* image = nullptr;

    explicit BarScene(std::shared_ptr<Sprite> sprite, Vec2 size = {100, 100}) {
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& object = GameObject::Create("Bar", &canvas.transform());
        RectTransform::Of(object).SetSizeDelta(size);
        image = &object.AddComponent<SlicedFilledImage>();
        image->SetSprite(std::move(sprite));
    }
};

struct Bounds {
    float xMin, xMax, yMin, yMax;
};

Bounds BoundsOf(const VertexHelper& vh, bool uv = false) {
    Bounds b{1e9f, -1e9f, 1e9f, -1e9f};
    for (const UIVertex& v : vh.vertices()) {
        Vec2 p = uv ? v.uv : v.position;
        b.xMin = std::min(b.xMin, p.x);
        b.xMax = std::max(b.xMax, p.x);
        b.yMin = std::min(b.yMin, p.y);
        b.yMax = std::max(b.yMax, p.y);
    }
    return b;
}

} // namespace

TEST(SlicedFilledImage, MeshHoldsTheCellsTheFillReachesAndCutsTheLastOne) {
    // A 30-pixel sprite with borders of 10 on a 100 x 100 rectangle: border cells of 10 units, the
    // middle band from -40 to 40 on each axis.
    struct Case {
        const char* name;
        Dir direction;
        float fill;
        bool fillCenter;
        int quads;
        Bounds bounds;
    };
    const Case cases[] = {
        {"right half: left column whole, middle cut at the centre line, right column not drawn",
         Dir::Right,
         0.5f,
         true,
         6,
         {-50, 0, -50, 50}},
        {"left half", Dir::Left, 0.5f, true, 6, {0, 50, -50, 50}},
        {"up half", Dir::Up, 0.5f, true, 6, {-50, 50, -50, 0}},
        {"down quarter: top row whole, middle row cut 15 below it",
         Dir::Down,
         0.25f,
         true,
         6,
         {-50, 50, 25, 50}},
        {"inside the first border column: only it, cut",
         Dir::Right,
         0.05f,
         true,
         3,
         {-50, -45, -50, 50}},
        {"full", Dir::Right, 1.0f, true, 9, {-50, 50, -50, 50}},
        {"full without the centre", Dir::Right, 1.0f, false, 8, {-50, 50, -50, 50}},
        {"below the minimum fill: nothing", Dir::Right, 0.0005f, true, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarScene scene(Opaque(30, 10));
        scene.image->SetFillDirection(c.direction);
        scene.image->SetFillAmount(c.fill);
        scene.image->SetFillCenter(c.fillCenter);
        const VertexHelper& mesh = scene.image->mesh();
        ASSERT_EQ(mesh.currentVertCount(), c.quads * 4);
        ASSERT_EQ(mesh.currentIndexCount(), c.quads * 6);
        if (c.quads == 0) continue;
        Bounds b = BoundsOf(mesh);
        EXPECT_NEAR(b.xMin, c.bounds.xMin, 1e-4f);
        EXPECT_NEAR(b.xMax, c.bounds.xMax, 1e-4f);
        EXPECT_NEAR(b.yMin, c.bounds.yMin, 1e-4f);
        EXPECT_NEAR(b.yMax, c.bounds.yMax, 1e-4f);
    }
}

TEST(SlicedFilledImage, CutCellsTakeTheMatchingPartOfTheirTextureAndQuadsWindTheSameWay) {
    BarScene scene(Opaque(30, 10));
    scene.image->SetFillAmount(0.5f);
    const VertexHelper& mesh = scene.image->mesh();
    // The middle column's UVs run from 1/3 to 2/3; cut in half it ends at 1/2.
    EXPECT_NEAR(BoundsOf(mesh, true).xMax, 0.5f, 1e-6f);
    // Each quad: bottom-left, top-left, top-right, bottom-right, triangles (0, 1, 2) and (2, 3, 0).
    const std::vector<int> firstQuad(mesh.indices().begin(), mesh.indices().begin() + 6);
    EXPECT_EQ(firstQuad, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(mesh.GetVertex(0).position, Vec2(-50, -50));
    EXPECT_EQ(mesh.GetVertex(1).position, Vec2(-50, -40));
    EXPECT_EQ(mesh.GetVertex(2).position, Vec2(-40, -40));
    EXPECT_EQ(mesh.GetVertex(3).position, Vec2(-40, -50));
    EXPECT_EQ(mesh.indices()[6], 4);
}

TEST(SlicedFilledImage, WithoutABorderOneQuadIsFilledAndWithoutASpriteThePlainRectangleIsDrawn) {
    BarScene bordered(Opaque(40, 0));
    bordered.image->SetFillDirection(Dir::Left);
    bordered.image->SetFillAmount(0.25f);
    const VertexHelper& quad = bordered.image->mesh();
    ASSERT_EQ(quad.currentVertCount(), 4);
    Bounds b = BoundsOf(quad);
    EXPECT_FLOAT_EQ(b.xMin, 25);
    EXPECT_FLOAT_EQ(b.xMax, 50);
    EXPECT_FLOAT_EQ(BoundsOf(quad, true).xMin, 0.75f);

    BarScene plain(nullptr);
    plain.image->SetFillAmount(0.25f);
    Bounds p = BoundsOf(plain.image->mesh());
    EXPECT_EQ(plain.image->mesh().currentVertCount(), 4);
    EXPECT_FLOAT_EQ(p.xMin, -50);
    EXPECT_FLOAT_EQ(p.xMax, 50);
}

TEST(SlicedFilledImage, PropertiesClampAndSizeFromTheSprite) {
    BarScene scene(Opaque(30, 10));
    scene.image->SetPixelsPerUnitMultiplier(0);
    EXPECT_FLOAT_EQ(scene.image->pixelsPerUnitMultiplier(), 0.01f);
    scene.image->SetPixelsPerUnitMultiplier(2);
    EXPECT_FLOAT_EQ(scene.image->pixelsPerUnit(), 2.0f);
    EXPECT_FLOAT_EQ(scene.image->preferredWidth(), 10.0f); // (10 + 10) pixels of border / 2
    scene.image->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(scene.image->fillAmount(), 1.0f);
    scene.image->SetFillAmount(-1);
    EXPECT_FLOAT_EQ(scene.image->fillAmount(), 0.0f);
    EXPECT_TRUE(scene.image->hasBorder());
    EXPECT_EQ(scene.image->mainTexture(), scene.image->sprite()->texture());

    auto other = Opaque(8, 0);
    scene.image->SetOverrideSprite(other);
    EXPECT_EQ(scene.image->activeSprite(), other);
    EXPECT_EQ(scene.image->overrideSprite(), other);
    EXPECT_FALSE(scene.image->hasBorder());
}

TEST(SlicedFilledImage, TheTextureDrawnComesFromTheSpriteThenTheMaterialThenWhite) {
    BarScene scene(Opaque(30, 10));
    EXPECT_EQ(scene.image->material(), Graphic::defaultGraphicMaterial());
    EXPECT_EQ(scene.image->material()->name, "Default UI Material");

    auto own =
        std::make_shared<Material>(Material{"Bar", MakeTexture(4, 4, [](int) { return 0.5f; })});
    scene.image->SetMaterial(own);
    EXPECT_EQ(scene.image->material(), own);
    // A sprite's texture wins over the material's.
    EXPECT_EQ(scene.image->mainTexture(), scene.image->sprite()->texture());
    scene.image->SetSprite(nullptr);
    EXPECT_EQ(scene.image->mainTexture(), own->mainTexture);

    own->mainTexture = nullptr; // a material without a texture
    EXPECT_EQ(scene.image->mainTexture(), Texture::White());
    scene.image->SetMaterial(nullptr);
    EXPECT_EQ(scene.image->material(), Graphic::defaultGraphicMaterial());
    EXPECT_EQ(scene.image->mainTexture(), Texture::White());
}

TEST(SlicedFilledImage, RaycastSkipsTheUnfilledPartAndPixelsBelowTheThreshold) {
    // 30 pixels with borders of 10; the texture's middle columns 12..17 are transparent. Screen x of a
    // point at local x (from the rectangle's left edge) is 220 + x; the middle band maps local 10..90 to
    // sprite pixels 10..20.
    auto texture = MakeTexture(30, 30, [](int x) { return x >= 12 && x <= 17 ? 0.0f : 1.0f; });
    auto sliced =
        Sprite::Create(texture, Rect(0, 0, 30, 30), {0.5f, 0.5f}, 100.0f, Vec4(10, 10, 10, 10));
    struct Case {
        const char* name;
        std::shared_ptr<Sprite> sprite;
        float threshold;
        Dir direction;
        float fill;
        float localX;
        bool hit;
    };
    const Case cases[] = {
        {"no threshold: every point, even unfilled and transparent", sliced, 0, Dir::Right, 0.1f,
         50, true},
        {"threshold above 1: no point", sliced, 1.5f, Dir::Right, 1, 5, false},
        {"no sprite: every point", nullptr, 0.5f, Dir::Right, 0.1f, 95, true},
        {"filled opaque left border", sliced, 0.5f, Dir::Right, 0.5f, 5, true},
        {"filled transparent middle", sliced, 0.5f, Dir::Right, 1, 50, false},
        {"unfilled right half of an opaque cell", sliced, 0.5f, Dir::Right, 0.5f, 85, false},
        {"unfilled right border", sliced, 0.5f, Dir::Right, 0.5f, 95, false},
        {"right border filled from the right", sliced, 0.5f, Dir::Left, 0.5f, 95, true},
        {"left border unfilled from the right", sliced, 0.5f, Dir::Left, 0.5f, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarScene scene(c.sprite);
        scene.image->SetAlphaHitTestMinimumThreshold(c.threshold);
        scene.image->SetFillDirection(c.direction);
        scene.image->SetFillAmount(c.fill);
        EXPECT_EQ(scene.image->IsRaycastLocationValid({220 + c.localX, 480}), c.hit);
    }
}

TEST(SlicedFilledImage, RaycastFillFollowsTheSpriteNotItsPlaceInALargerTexture) {
    // The sprite is the right half of a 60-pixel texture; filled halfway from the left, its own left
    // half takes hits and its right half does not.
    auto texture = MakeTexture(60, 30, [](int) { return 1.0f; });
    auto half = Sprite::Create(texture, Rect(30, 0, 30, 30), {0.5f, 0.5f}, 100.0f);
    BarScene scene(half);
    scene.image->SetAlphaHitTestMinimumThreshold(0.5f);
    scene.image->SetFillAmount(0.5f);
    EXPECT_TRUE(scene.image->IsRaycastLocationValid({220 + 25, 480}));
    EXPECT_FALSE(scene.image->IsRaycastLocationValid({220 + 75, 480}));
}
