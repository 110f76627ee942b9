// The event system's hit test: which interface element lies under a screen point, and whether the
// pointer is over the interface at all.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PolygonHitTest.h"
#include "engine/ui/RectMask2D.h"

using namespace Engine;

namespace {

// A button whose pressable area is a triangle inside its rectangle (a polygon button).
class TriangleImage : public Image {
public:
    bool IsRaycastLocationValid(Vec2 screenPoint) const override {
        // The lower-left half of a 200 x 200 rectangle centred on its pivot.
        static const std::vector<Vec2> triangle{{-100, -100}, {100, -100}, {-100, 100}};
        return PolygonHitTest::ContainsScreenPoint(rectTransform(), triangle, screenPoint);
    }
};

// A filter component beside a graphic that refuses the left half of the screen.
class RightHalfOnly : public Behaviour, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vec2 screenPoint) const override { return screenPoint.x >= 270; }
};

struct HitTestScene {
    Runtime runtime;
    Canvas& canvas = UiTest::MakeCanvas();
    EventSystem& events = EventSystem::Current();
    // A 200 x 100 button at the centre: screen (220..320, 455..505).
    Button& button = UiTest::ElementWith<Image>("Button", canvas.transform(), {0, 0}, {200, 100})
                         .gameObject()
                         .AddComponent<Button>();
    // A decoration that is not a raycast target, at canvas (0, 400): screen (220..320, 655..705).
    Image& decoration =
        UiTest::ElementWith<Image>("Decoration", canvas.transform(), {0, 400}, {200, 100});

    HitTestScene() { decoration.SetRaycastTarget(false); }
    bool Over(Vec2 canvasPoint) {
        return events.IsPointerOverGameObject(UiTest::ScreenOf(canvasPoint));
    }
};

} // namespace

TEST(HitTest, ButtonsAreOverTheInterfaceAndEmptySpaceOrDecorationsAreNot) {
    HitTestScene s;
    EXPECT_TRUE(s.Over({0, 0}));
    EXPECT_TRUE(s.Over({95, 45}));      // just inside the corner
    EXPECT_FALSE(s.Over({105, 0}));     // just outside
    EXPECT_FALSE(s.Over({0, 400}));     // an image that is no raycast target
    EXPECT_FALSE(s.Over({-400, -700})); // empty space

    auto hits = s.events.RaycastAll(UiTest::ScreenOf({0, 0}));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject, &s.button.gameObject());
    EXPECT_EQ(hits[0].canvas, &s.canvas);
}

TEST(HitTest, InactiveDisabledAndGroupedElementsFollowTheirFlags) {
    HitTestScene s;
    s.button.gameObject().SetActive(false);
    EXPECT_FALSE(s.Over({0, 0})) << "an inactive button";
    s.button.gameObject().SetActive(true);

    s.button.GetComponent<Image>()->SetEnabled(false);
    EXPECT_FALSE(s.Over({0, 0})) << "a button whose graphic is disabled";
    s.button.GetComponent<Image>()->SetEnabled(true);

    // A full-screen panel over the button, in a group.
    Image& panel = UiTest::ElementWith<Image>("Panel", s.canvas.transform(), {0, 0}, {1080, 1920});
    CanvasGroup& group = panel.gameObject().AddComponent<CanvasGroup>();
    EXPECT_EQ(s.events.RaycastAll(UiTest::ScreenOf({0, 0})).front().gameObject,
              &panel.gameObject());
    EXPECT_TRUE(s.Over({-400, -700})) << "the panel covers the empty space";

    group.SetAlpha(0);
    EXPECT_TRUE(s.Over({-400, -700})) << "an invisible group still blocks";

    group.SetBlocksRaycasts(false);
    EXPECT_FALSE(s.Over({-400, -700})) << "a group that blocks no raycasts lets presses through";
    EXPECT_EQ(s.events.RaycastAll(UiTest::ScreenOf({0, 0})).front().gameObject,
              &s.button.gameObject());

    // A child group that ignores its parents' groups blocks again for its own elements.
    Image& inner = UiTest::ElementWith<Image>("Inner", panel.transform(), {0, -700}, {200, 200});
    EXPECT_FALSE(s.Over({0, -700}));
    CanvasGroup& own = inner.gameObject().AddComponent<CanvasGroup>();
    own.SetIgnoreParentGroups(true);
    EXPECT_TRUE(s.Over({0, -700}));
}

TEST(HitTest, RaycastFiltersAcceptOrRejectPoints) {
    HitTestScene s;
    // The graphic's own filter: a triangle.
    TriangleImage& triangle =
        UiTest::ElementWith<TriangleImage>("Triangle", s.canvas.transform(), {0, -600}, {200, 200});
    EXPECT_TRUE(s.Over({-50, -650})) << "inside the triangle";
    EXPECT_FALSE(s.Over({50, -550})) << "inside the rectangle, outside the triangle";
    triangle.transform().SetLocalRotationZ(180);
    EXPECT_TRUE(s.Over({50, -550})) << "the polygon turns with the element";

    // A filter component beside the graphic.
    s.button.gameObject().AddComponent<RightHalfOnly>();
    EXPECT_TRUE(s.Over({50, 0}));
    EXPECT_FALSE(s.Over({-50, 0}));

    // A mask's rectangle limits the elements below it.
    RectTransform& viewport =
        UiTest::Element("Viewport", s.canvas.transform(), {0, 700}, {400, 100});
    viewport.gameObject().AddComponent<RectMask2D>();
    UiTest::ElementWith<Image>("Row", viewport.transform(), {0, 0}, {400, 300});
    EXPECT_TRUE(s.Over({0, 700}));
    EXPECT_FALSE(s.Over({0, 800})) << "the row's part outside the mask";
}

TEST(HitTest, TopCanvasAndLastSiblingAreHitFirst) {
    HitTestScene s;
    Image& over = UiTest::ElementWith<Image>("Over", s.canvas.transform(), {0, 0}, {100, 100});
    Canvas& dialogs = UiTest::MakeCanvas("Dialogs", 10);
    Image& dialog = UiTest::ElementWith<Image>("Dialog", dialogs.transform(), {0, 0}, {50, 50});
    Canvas& background = UiTest::MakeCanvas("Background", -5);
    UiTest::ElementWith<Image>("Backdrop", background.transform(), {0, 0}, {1080, 1920});

    auto hits = s.events.RaycastAll(UiTest::ScreenOf({0, 0}));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].gameObject, &dialog.gameObject());
    EXPECT_EQ(hits[1].gameObject, &over.gameObject());
    EXPECT_EQ(hits[2].gameObject, &s.button.gameObject());
    EXPECT_EQ(hits[3].gameObject->name(), "Backdrop");

    // Moving the button after its sibling puts it on top.
    s.button.transform().SetAsLastSibling();
    EXPECT_EQ(s.events.RaycastAll(UiTest::ScreenOf({0, 0}))[1].gameObject, &s.button.gameObject());
    // Equal sorting orders: the canvas later in the hierarchy lies on top.
    dialogs.SetSortingOrder(0);
    EXPECT_EQ(s.events.RaycastAll(UiTest::ScreenOf({0, 0}))[0].gameObject, &dialog.gameObject());
    dialogs.gameObject().SetActive(false);
    EXPECT_EQ(s.events.RaycastAll(UiTest::ScreenOf({0, 0})).size(), 3u);
}
