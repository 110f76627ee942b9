// Offscreen rendering of world sprites: pixels where sprites are, letterboxing, draw order,
// orientation of sprite rectangles and flips, draw passes.
#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

#include <filesystem>

#include "DemoScene.h"
#include "engine/core/World.h"
#include "engine/render/SpriteAssetLoader.h"
#include "engine/render/SpriteAtlas.h"

using namespace Engine;

namespace {

// Channels of a pixel as 0..255 integers, for readable failures.
struct Rgb {
    int r, g, b;
    // Within a few steps per channel: edges of linearly filtered texels blend a little.
    bool operator==(const Rgb& o) const {
        // EXPECT_EQ goes through this operator, so each colour comparison in these tests carries
        // the tolerance. The named colours differ by 255 in at least one channel and cannot be
        // confused.
        return std::abs(r - o.r) <= 8 && std::abs(g - o.g) <= 8 && std::abs(b - o.b) <= 8;
    }
};
// gtest prints a failed comparison through this operator.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}
// Reads one pixel with y counted down from the top row. Adding 0.5 before the cast rounds to
// nearest: a channel of 0.5 gives 127.5 + 0.5 = 128.
Rgb At(const Texture& t, int x, int y) {
    Color c = t.GetPixel(x, y);
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
            static_cast<int>(c.b * 255 + 0.5f)};
}
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0};

// A 20 x 20 texture of four 10 px quadrants: top row red | green, bottom row blue | white
// (rows are stored top first).
std::shared_ptr<Texture> Quadrants() {
    // Filled with 255, so alpha stays opaque; the loops write the three colour channels.
    std::vector<std::uint8_t> px(20 * 20 * 4, 255);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            std::uint8_t* p = &px[(y * 20 + x) * 4];
            bool top = y < 10, left = x < 10;
            // Red is on in the red and the white quadrant, green in the green and the white one,
            // blue in the whole bottom row.
            p[0] = (top && left) || (!top && !left) ? 255 : 0;
            p[1] = (top && !left) || (!top && !left) ? 255 : 0;
            p[2] = !top ? 255 : 0;
        }
    return Texture::FromPixels(20, 20, std::move(px));
}

} // namespace

TEST(OffscreenRender, DemoSceneShowsEachSpriteAtItsPlaceOnTheBackground) {
    Runtime runtime;
    DemoScene::Build(runtime);
    runtime.RunFrames(1);
    auto shot = DemoScene::Screenshot(runtime.Service<Graphics>(), "demo.png");
    ASSERT_EQ(shot->width(), 540);
    ASSERT_EQ(shot->height(), 960);
    // World (x, y) is at draw pixel (270 + 100x, 480 - 100y).
    EXPECT_EQ(At(*shot, 270, 480), kRed);
    // World (-1.5, 2) gives x = 270 - 150 = 120 and y = 480 - 200 = 280.
    EXPECT_EQ(At(*shot, 120, 280), kGreen);
    EXPECT_EQ(At(*shot, 370, 780), kBlue);
    // Half the width is 100 px, so 95 px left of the centre is still inside the bar.
    EXPECT_EQ(At(*shot, 370 - 95, 780), kBlue);  // 200 px wide
    // Half the height is 25 px, so 30 px above the centre is already background.
    EXPECT_EQ(At(*shot, 370, 780 - 30), kWhite); // 50 px high
    EXPECT_EQ(At(*shot, 10, 10), kWhite);        // the camera's background
    EXPECT_EQ(At(*shot, 270 + 52, 480), kWhite); // just right of the red square
}

TEST(OffscreenRender, NonPortraitOutputKeepsTheSurfaceAndDrawsNothingInTheBars) {
    Runtime runtime;
    // 1080 x 960: the 540 x 960 surface fits at scale 1, centred, with 270 px bars left and right.
    DemoScene::Build(runtime, 1080, 960);
    runtime.RunFrames(1);
    auto& graphics = runtime.Service<Graphics>();
    // The logical width is reported, not the 1080 px of the output.
    EXPECT_EQ(graphics.screenWidth(), 540);
    auto shot = DemoScene::Screenshot(graphics, "wide.png");
    ASSERT_EQ(shot->width(), 1080);
    // The surface's centre column 270 sits behind the 270 px bar: 270 + 270 = 540.
    EXPECT_EQ(At(*shot, 540, 480), kRed);
    EXPECT_EQ(At(*shot, 280, 10), kWhite);
    // Columns 269 and 810 touch the surface on either side, so a sprite or background spilling
    // over by one pixel is caught. ASSERT stops at the first bad pixel instead of reporting
    // hundreds.
    for (int y = 0; y < 960; y += 7)
        for (int x : {0, 100, 269, 810, 900, 1079})
            ASSERT_EQ(At(*shot, x, y), kBlack) << x << "," << y;

    // Window points map into the surface, bars map to nothing.
    auto inside = graphics.WindowToLogical(540, 480);
    ASSERT_TRUE(inside.has_value());
    // Window x 540 less the left bar of 270 gives 270.
    EXPECT_FLOAT_EQ(inside->x, 270);
    EXPECT_FLOAT_EQ(inside->y, 480);
    // The bars cover x below 270 and from 810 on, so 100 and 1000 both miss the surface.
    EXPECT_FALSE(graphics.WindowToLogical(100, 480).has_value());
    EXPECT_FALSE(graphics.WindowToLogical(1000, 480).has_value());
}

TEST(OffscreenRender, TallOutputScalesTheSurfaceWithBarsAboveAndBelow) {
    Runtime runtime;
    // 270 x 960: the surface is halved to 270 x 480 and centred vertically.
    DemoScene::Build(runtime, 270, 960);
    runtime.RunFrames(1);
    auto shot = DemoScene::Screenshot(runtime.Service<Graphics>(), "tall.png");
    EXPECT_EQ(At(*shot, 135, 480), kRed);
    // The scale is the smaller of 270 / 540 and 960 / 960. The halved surface covers rows 240 to
    // 719, which leaves rows 100 and 860 in the bars.
    EXPECT_EQ(At(*shot, 135, 100), kBlack);
    EXPECT_EQ(At(*shot, 135, 860), kBlack);
    auto p = runtime.Service<Graphics>().WindowToLogical(135, 240 + 10);
    ASSERT_TRUE(p.has_value());
    // Ten window pixels below the top bar are 10 / 0.5 = 20 logical pixels.
    EXPECT_FLOAT_EQ(p->y, 20);
}

TEST(OffscreenRender, SpriteRectsCountFromTheBottomAndFlipsMirrorThem) {
    auto texture = Quadrants();
    // Bilinear reads use v = 0 at the bottom.
    EXPECT_FLOAT_EQ(texture->GetPixelBilinear(0.25f, 0.25f).b, 1.0f); // blue, bottom-left
    EXPECT_FLOAT_EQ(texture->GetPixelBilinear(0.25f, 0.75f).r, 1.0f); // red, top-left

    // Each case cuts two neighbouring quadrants out of the texture and names the colours expected
    // on screen after the flips.
    struct Case {
        const char* name;
        Rect rect;
        bool flipX, flipY;
        bool
            column; // a 1 x 2 rect sampled top then bottom; else a 2 x 1 rect sampled left then right
        Rgb first, second;
    };
    // Rect y counts up from the bottom while the pixels are stored top first: y = 10 with height
    // 10 selects stored rows 0 to 9, the red and green ones.
    const Case cases[] = {
        {"bottom row", {0, 0, 20, 10}, false, false, false, kBlue, kWhite},
        {"top row", {0, 10, 20, 10}, false, false, false, kRed, kGreen},
        {"top row mirrored", {0, 10, 20, 10}, true, false, false, kGreen, kRed},
        {"left column", {0, 0, 10, 20}, false, false, true, kRed, kBlue},
        {"left column flipped vertically", {0, 0, 10, 20}, false, true, true, kBlue, kRed},
        {"right column mirrored keeps its rows",
         {10, 0, 10, 20},
         true,
         false,
         true,
         kGreen,
         kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh runtime for each case, so no flip or sprite carries over from the case before.
        Runtime runtime;
        auto scene = DemoScene::Build(runtime);
        scene.green->gameObject().SetActive(false);
        scene.blue->gameObject().SetActive(false);
        // 20 texture pixels per world unit: each quadrant covers 50 x 50 screen pixels.
        scene.red->SetSprite(Sprite::Create(texture, c.rect, {0.5f, 0.5f}, 20.0f));
        scene.red->SetFlipX(c.flipX);
        scene.red->SetFlipY(c.flipY);
        runtime.RunFrames(1);
        auto shot = DemoScene::Screenshot(runtime.Service<Graphics>(), "rect.png");
        if (c.column) {
            // The two quadrants meet at the sprite's centre, so 25 px to either side is the middle
            // of each, far from the filtered seam.
            EXPECT_EQ(At(*shot, 270, 480 - 25), c.first);
            EXPECT_EQ(At(*shot, 270, 480 + 25), c.second);
        } else {
            EXPECT_EQ(At(*shot, 270 - 25, 480), c.first);
            EXPECT_EQ(At(*shot, 270 + 25, 480), c.second);
        }
    }
}

TEST(OffscreenRender, PositiveRotationTurnsCounterClockwise) {
    // The top row of the quadrants, red | green: a quarter turn counter-clockwise puts red below.
    for (float degrees : {90.0f, -90.0f}) {
        SCOPED_TRACE(degrees);
        Runtime runtime;
        auto scene = DemoScene::Build(runtime);
        scene.red->SetSprite(Sprite::Create(Quadrants(), {0, 10, 20, 10}, {0.5f, 0.5f}, 20.0f));
        scene.red->transform().SetRotationZ(degrees);
        runtime.RunFrames(1);
        auto shot = DemoScene::Screenshot(runtime.Service<Graphics>(), "ccw.png");
        // Both directions are tried, since a renderer that ignored the sign would still pass one
        // of them.
        EXPECT_EQ(At(*shot, 270, 480 + 25), degrees > 0 ? kRed : kGreen);
        EXPECT_EQ(At(*shot, 270, 480 - 25), degrees > 0 ? kGreen : kRed);
        // The turned piece is 50 px wide and reaches 25 px sideways. Left unturned it would reach
        // 50 px and cover this pixel.
        EXPECT_EQ(At(*shot, 270 - 40, 480), kWhite);
    }
}

TEST(OffscreenRender, RotationScaleAndTintFollowTheTransform) {
    Runtime runtime;
    auto scene = DemoScene::Build(runtime);
    // The 200 x 50 blue bar turned a quarter turn stands 50 x 200 around its centre.
    scene.blue->transform().SetRotationZ(90);
    // The red square doubled, half transparent over white gives pink.
    scene.red->transform().SetLocalScale({2, 2, 1});
    scene.red->SetColor(Color(1, 1, 1, 0.5f));
    runtime.RunFrames(1);
    auto shot = DemoScene::Screenshot(runtime.Service<Graphics>(), "turned.png");
    // The upright bar reaches 100 px above its centre, where the lying one reached 25.
    EXPECT_EQ(At(*shot, 370, 780 - 90), kBlue);
    // It now reaches 25 px sideways, so a point 60 px left, inside the bar before the turn, is
    // background.
    EXPECT_EQ(At(*shot, 370 - 60, 780), kWhite);
    // The doubled square reaches 100 px from the centre; at its old size it ended at 50 and this
    // pixel would be white.
    Rgb pink = At(*shot, 270 + 90, 480);
    EXPECT_EQ(pink.r, 255);
    // Red contributes no green, so half of the white behind it remains: 0.5 * 255 = 127.5. The
    // margin of 2 covers rounding in the blend, and EXPECT_NEAR is stricter here than the
    // tolerance of Rgb.
    EXPECT_NEAR(pink.g, 128, 2);
    EXPECT_NEAR(pink.b, 128, 2);
}

TEST(DrawOrder, SortingLayerThenOrderThenHierarchy) {
    // Layer is compared first, then order, then position in the hierarchy. Each case lets the
    // first differing key decide, against a later key where there is one.
    struct Case {
        const char* name;
        int firstLayer, firstOrder, secondLayer, secondOrder;
        bool secondIsChildOfFirst;
        Rgb expected; // colour of the overlap; first is red, second green
    };
    const Case cases[] = {
        {"same order: the later object is on top", 0, 0, 0, 0, false, kGreen},
        {"higher order on top though made first", 0, 5, 0, 0, false, kRed},
        {"sorting layer outranks order", 1, -10, 0, 100, false, kRed},
        {"a child draws after its parent", 0, 0, 0, 0, true, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        auto scene = DemoScene::Build(runtime);
        // The scene's own green square is switched off, so the second sprite is the only green
        // one.
        scene.green->gameObject().SetActive(false);
        auto& second = GameObject::Create(
            "Second", c.secondIsChildOfFirst ? &scene.red->transform() : nullptr);
        // A quarter unit is 25 px: red covers x 220 to 320 and green 245 to 345. In the child case
        // the parent stands at the origin, so the place is the same.
        second.transform().SetPosition({0.25f, 0, 0});
        auto& green = second.AddComponent<SpriteRenderer>();
        green.SetSprite(DemoScene::SolidSprite(100, 100, 0, 255, 0));
        scene.red->SetSortingLayer(c.firstLayer);
        scene.red->SetSortingOrder(c.firstOrder);
        green.SetSortingLayer(c.secondLayer);
        green.SetSortingOrder(c.secondOrder);
        runtime.RunFrames(1);
        auto shot = DemoScene::Screenshot(runtime.Service<Graphics>(), "order.png");
        // x = 280 lies in the overlap, so the colour tells which sprite was drawn last.
        EXPECT_EQ(At(*shot, 270 + 10, 480), c.expected);
    }
}

TEST(DrawOrder, SiblingIndexDecidesAmongChildrenOfOneParent) {
    Runtime runtime;
    auto scene = DemoScene::Build(runtime);
    // Created after the scene, so its children come behind Red, Green and Blue in the hierarchy.
    // It has no renderer and does not appear in the list itself.
    auto& parent = GameObject::Create("Parent");
    auto& a = GameObject::Create("A", &parent.transform());
    auto& b = GameObject::Create("B", &parent.transform());
    a.AddComponent<SpriteRenderer>();
    b.AddComponent<SpriteRenderer>();
    // Lists the names of the renderers in drawing order, first drawn first, so order can be
    // checked without rendering a frame.
    auto sorted = [&] {
        std::vector<std::string> names;
        for (Renderer* r : Renderer::SortedForDrawing()) names.push_back(r->gameObject().name());
        return names;
    };
    // Both need a sprite to be listed at all. Sharing the red one is enough, because no pixels are
    // compared here.
    a.GetComponent<SpriteRenderer>()->SetSprite(scene.red->sprite());
    b.GetComponent<SpriteRenderer>()->SetSprite(scene.red->sprite());
    EXPECT_EQ(sorted(), (std::vector<std::string>{"Red", "Green", "Blue", "A", "B"}));
    b.transform().SetAsFirstSibling();
    EXPECT_EQ(sorted(), (std::vector<std::string>{"Red", "Green", "Blue", "B", "A"}));
    // Invisible renderers are left out: disabled, inactive, no sprite, fully transparent.
    scene.green->SetEnabled(false);
    scene.blue->SetColor(Color(1, 1, 1, 0));
    a.SetActive(false);
    EXPECT_EQ(sorted(), (std::vector<std::string>{"Red", "B"}));
}

TEST(DrawPasses, RunInOrderBetweenClearAndPresentAndNotWhenHeadless) {
    Runtime runtime;
    auto& graphics = runtime.Service<Graphics>();
    std::vector<std::string> calls;
    // Passes run by ascending number. The two at 1000 tie and keep the order in which they were
    // added, although -5 is registered between them.
    graphics.AddDrawPass(1000, [&](SDL_Renderer*) { calls.push_back("ui"); });
    int early = graphics.AddDrawPass(-5, [&](SDL_Renderer*) { calls.push_back("background"); });
    graphics.AddDrawPass(1000, [&](SDL_Renderer*) { calls.push_back("ui-2"); });

    // Graphics has not been opened yet, so the frame runs but calls no pass.
    runtime.RunFrames(1); // headless
    EXPECT_TRUE(calls.empty());
    std::string error;
    EXPECT_FALSE(graphics.SaveScreenshot("/tmp/never.png", &error));
    // The message must name the cause, which separates this refusal from a failure to write the
    // file.
    EXPECT_NE(error.find("headless"), std::string::npos);

    GraphicsOptions options;
    options.backend = GraphicsBackend::Offscreen;
    ASSERT_TRUE(graphics.Open(options, &error)) << error;
    runtime.RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"background", "ui", "ui-2"}));
    // Cleared so that the next check sees the calls of a single frame.
    calls.clear();
    graphics.RemoveDrawPass(early);
    runtime.RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"ui", "ui-2"}));
    // Three frames ran, but the headless one does not count as rendered.
    EXPECT_EQ(graphics.framesRendered(), 2);
}

TEST(DrawPasses, ScreenshotToAnUnwritablePathReportsTheError) {
    Runtime runtime;
    DemoScene::Build(runtime);
    runtime.RunFrames(1);
    std::string error;
    // The parent folder does not exist, so saving has to fail and say why instead of creating it.
    EXPECT_FALSE(runtime.Service<Graphics>().SaveScreenshot("/nonexistent-dir/x.png", &error));
    EXPECT_FALSE(error.empty());
}

TEST(SpriteAsset, PngBecomesAWholeImageSpriteWithTheEntrysPixelsPerUnit) {
    auto dir =
        std::filesystem::temp_directory_path() / ("pomvex-sprite-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Write a PNG through the offscreen back end: a 540 x 960 frame.
    {
        // This runtime lives in its own block, so the sprite is later loaded from the file with no
        // graphics open.
        Runtime runtime;
        DemoScene::Build(runtime);
        runtime.RunFrames(1);
        ASSERT_TRUE(runtime.Service<Graphics>().SaveScreenshot((dir / "Frame.png").string()));
    }
    std::string error;
    auto sprite = LoadSpriteAsset((dir / "Frame.png").string(), std::nullopt, &error);
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->name(), "Frame");
    // Without a value of its own the entry gets 100 pixels per unit, and the 960 px height becomes
    // 9.6 units.
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 540, 960));
    EXPECT_EQ(sprite->outerUV(), Vec4(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(sprite->size().y, 9.6f);

    auto dense = LoadSpriteAsset((dir / "Frame.png").string(), 200.0f, &error);
    ASSERT_TRUE(dense);
    // At 200 pixels per unit the same 540 px are 2.7 units wide.
    EXPECT_FLOAT_EQ(dense->size().x, 2.7f);

    // Zero pixels per unit would mean dividing by zero for the size, so no sprite is made.
    EXPECT_FALSE(LoadSpriteAsset((dir / "Frame.png").string(), 0.0f, &error));
    EXPECT_FALSE(LoadSpriteAsset((dir / "missing.png").string(), std::nullopt, &error));
    // The error names the file that could not be loaded.
    EXPECT_NE(error.find("missing.png"), std::string::npos);

    // The folder holds the one PNG, and its sprite is found by the file name without the
    // extension.
    auto folder = SpriteAtlas::FromFolder(dir.string(), 100, &error);
    ASSERT_TRUE(folder) << error;
    ASSERT_EQ(folder->spriteCount(), 1);
    EXPECT_TRUE(folder->GetSprite("Frame"));
    std::filesystem::remove_all(dir);
}

TEST(Sprite, BorderGivesInnerUVsAndPaddingShrinksTheOuterOnes) {
    auto texture = DemoScene::SolidTexture(100, 50, 255, 255, 255);
    // The rect is the right half of a 100 x 50 texture, so its left edge lies at u = 50 / 100 =
    // 0.5.
    auto sprite = Sprite::Create(texture, {50, 0, 50, 50}, {0.5f, 0.5f}, 100, {10, 5, 10, 5});
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->hasBorder());
    EXPECT_EQ(sprite->outerUV(), Vec4(0.5f, 0, 1, 1));
    // Borders move each edge inwards in texture space: u runs from 60 / 100 to 90 / 100 and v from
    // 5 / 50 to 45 / 50.
    EXPECT_EQ(sprite->innerUV(), Vec4(0.6f, 0.1f, 0.9f, 0.9f));
    sprite->SetPadding({5, 0, 0, 0});
    // The first padding value is the left one: (50 + 5) / 100 = 0.55, with the other three edges
    // unmoved.
    EXPECT_EQ(sprite->outerUV(), Vec4(0.55f, 0, 1, 1));
    // Opposite borders added up: 10 + 10 wide and 5 + 5 high, the least room in which they do not
    // overlap.
    EXPECT_EQ(sprite->minSize(), Vec2(20, 10));
    // Rects outside the texture make no sprite.
    EXPECT_FALSE(Sprite::Create(texture, {60, 0, 50, 50}));
    EXPECT_FALSE(Sprite::Create(nullptr, {0, 0, 1, 1}));
}

TEST(SpriteAtlas, LooksSpritesUpByNameFromASheetOrAFolder) {
    auto sheet = DemoScene::SolidTexture(64, 32, 0, 0, 0);
    auto atlas = SpriteAtlas::FromSheet("pieces", sheet,
                                        {{"left", {0, 0, 32, 32}}, {"right", {32, 0, 32, 32}}});
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->spriteCount(), 2);
    ASSERT_TRUE(atlas->GetSprite("right"));
    EXPECT_EQ(atlas->GetSprite("right")->rect().x, 32);
    EXPECT_FALSE(atlas->GetSprite("middle"));
    EXPECT_TRUE(atlas->CanBindTo(*atlas->GetSprite("left")));
    // 40 + 32 = 72 exceeds the sheet's 64 px, and one bad rect fails the whole atlas.
    EXPECT_FALSE(SpriteAtlas::FromSheet("bad", sheet, {{"out", {40, 0, 32, 32}}}));

    int announced = 0;
    // The event belongs to the class and announces any atlas, so the handler counts this one
    // alone.
    auto id = SpriteAtlas::atlasRegistered().Subscribe([&](const std::shared_ptr<SpriteAtlas>& a) {
        if (a == atlas) ++announced;
    });
    SpriteAtlas::Register(atlas);
    // The handler refers to locals of this test and must be gone before they are.
    SpriteAtlas::atlasRegistered().Unsubscribe(id);
    EXPECT_EQ(announced, 1);

    std::string error;
    EXPECT_FALSE(SpriteAtlas::FromFolder("/nonexistent-folder", 100, &error));
    EXPECT_FALSE(error.empty());
}
