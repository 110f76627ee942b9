// The interface drawn by the offscreen back end: colours where elements are, text pixels inside
// the texts' rectangles and nowhere else, canvas groups' alpha and the letterbox left alone.
#include <gtest/gtest.h>

#include <cmath>

#include "UiDemoScene.h"
#include "UiTestScene.h"
#include "engine/ui/CanvasGroup.h"

using namespace Engine;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const {
        return std::abs(r - o.r) <= 3 && std::abs(g - o.g) <= 3 && std::abs(b - o.b) <= 3;
    }
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Draw pixel (top-left origin) of the screenshot.
Rgb At(const Texture& shot, int x, int y) {
    Color c = shot.GetPixel(x, y);
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}
Rgb Of(Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

// Dark pixels (text ink) inside a screen rectangle (bottom-left origin) of the 540 x 960 surface,
// offset by the letterbox's left bar.
int InkIn(const Texture& shot, Rect screen, int barLeft = 0) {
    int ink = 0;
    for (int y = static_cast<int>(screen.yMin()); y < static_cast<int>(screen.yMax()); ++y)
        for (int x = static_cast<int>(screen.xMin()); x < static_cast<int>(screen.xMax()); ++x) {
            Color c = shot.GetPixel(barLeft + x, 959 - y);
            if (c.r + c.g + c.b < 1.5f) ++ink;
        }
    return ink;
}

} // namespace

TEST(UiRender, ButtonColourAndTextsShowWhereTheyAre) {
    Runtime runtime;
    UiDemoScene::Scene scene = UiDemoScene::Build(runtime);
    runtime.RunFrames(1);
    auto shot = UiTest::Screenshot(runtime.Service<Graphics>(), "ui.png");

    // The button's centre: canvas (0, -300) is screen (270, 330), draw pixel (270, 630).
    EXPECT_EQ(At(*shot, 270, 630), Of(UiDemoScene::kButtonColor));
    EXPECT_EQ(At(*shot, 270, 560), (Rgb{255, 255, 255}))
        << "the background between button and text";

    // Text pixels inside each text's rectangle, a band of blank background around it.
    for (Text* text : {scene.english, scene.japanese}) {
        SCOPED_TRACE(text->name());
        Rect r = text->rectTransform().screenRect();
        EXPECT_GT(InkIn(*shot, r), 300);
        EXPECT_EQ(InkIn(*shot, {r.x, r.yMax(), r.width, 20}), 0);
        EXPECT_EQ(InkIn(*shot, {r.x, r.y - 20, r.width, 20}), 0);
        EXPECT_EQ(text->missingGlyphCount(), 0);
    }
    // The banner across the bottom, clipped to the screen.
    EXPECT_EQ(At(*shot, 2, 930), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(*shot, 537, 930), (Rgb{255, 0, 0}));
}

TEST(UiRender, GroupAlphaAndPressTintChangeThePixelsAndTheLetterboxStaysEmpty) {
    Runtime runtime;
    // A wider output: the 540 px surface sits between two 90 px bars.
    UiDemoScene::Scene scene = UiDemoScene::Build(runtime, 720, 960);
    scene.canvas->gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    Selectable::ColorBlock colors;
    colors.pressedColor = Color(0.5f, 0.5f, 0.5f);
    colors.fadeDuration = 0;
    scene.button->SetColors(colors);
    EventSystem::Current().Process(UiTest::Down(UiTest::ScreenOf({0, -300})));
    runtime.RunFrames(1);
    auto shot = UiTest::Screenshot(runtime.Service<Graphics>(), "ui-wide.png");

    // Half of the pressed colour over white.
    Color pressed = UiDemoScene::kButtonColor * Color(0.5f, 0.5f, 0.5f);
    Color expected = LerpUnclamped(Color::White(), pressed, 0.5f);
    EXPECT_EQ(At(*shot, 90 + 270, 630), Of(expected));
    // The banner reaches past the screen's edges but not into the bars.
    EXPECT_EQ(At(*shot, 92, 930), Of(LerpUnclamped(Color::White(), Color(1, 0, 0), 0.5f)));
    EXPECT_EQ(At(*shot, 45, 930), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(*shot, 675, 930), (Rgb{0, 0, 0}));
    EXPECT_GT(InkIn(*shot, scene.english->rectTransform().screenRect(), 90), 100);
}

TEST(UiRender, NestedCanvasWithItsOwnOrderDrawsAndIsHitAmongTheRootCanvases) {
    struct Case {
        const char* name;
        bool overrideSorting;
        bool nestedOnTop;
    };
    const Case cases[] = {{"own order", true, true}, {"inside its parent", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime runtime;
        UiTest::OpenOffscreen(runtime);
        Canvas& low = UiTest::MakeCanvas("Low", 0);
        Canvas& high = UiTest::MakeCanvas("High", 5);
        UiTest::ElementWith<Image>("Cover", high.transform(), {0, 0}, {400, 400})
            .SetColor(Color(0, 0, 1));
        GameObject& nestedObject =
            UiTest::Element("Nested", low.transform(), {0, 0}, {1080, 1920}).gameObject();
        Canvas& nested = nestedObject.AddComponent<Canvas>();
        nested.SetSortingOrder(10);
        nested.SetOverrideSorting(c.overrideSorting);
        Image& popup =
            UiTest::ElementWith<Image>("Popup", nestedObject.transform(), {0, 0}, {200, 200});
        popup.SetColor(Color(1, 0, 0));
        runtime.RunFrames(1);

        auto shot = UiTest::Screenshot(runtime.Service<Graphics>(), "nested.png");
        EXPECT_EQ(At(*shot, 270, 480), c.nestedOnTop ? (Rgb{255, 0, 0}) : (Rgb{0, 0, 255}));
        std::vector<RaycastResult> hits =
            EventSystem::Current().RaycastAll(UiTest::ScreenOf({0, 0}));
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().graphic == &popup, c.nestedOnTop);
    }
}
