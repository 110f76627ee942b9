// The interface kept in a retained layer by the offscreen back end: every kind of change shows on the
// next frame as a full redraw draws it, a frame where nothing in the interface changed draws the
// layer again never, and animated elements are drawn again every frame they move.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "UiTestScene.h"
#include "engine/render/Camera.h"
#include "engine/render/RetainedLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

using namespace Engine;

namespace {

// Over a grey world with one sprite: a canvas with a group (alpha 0.8) holding a panel, a half-filled
// bar and a label that overlap, a masked viewport with an image larger than it, and a second canvas
// sorted above with a badge over the panel.
struct Ui {
    Canvas* canvas = nullptr;
    Canvas* overlay = nullptr;
    RectTransform* group = nullptr;
    CanvasGroup* groupAlpha = nullptr;
    Image* panel = nullptr;
    Image* bar = nullptr;
    Text* label = nullptr;
    RectTransform* viewport = nullptr;
    RectMask2D* mask = nullptr;
    Image* clipped = nullptr;
    Image* badge = nullptr;
    SpriteRenderer* piece = nullptr;
};

Ui Build(Runtime& runtime, bool retained) {
    GraphicsOptions options;
    options.backend = GraphicsBackend::Offscreen;
    options.retainedInterface = retained;
    std::string error;
    if (!runtime.Service<Graphics>().Open(options, &error)) throw std::runtime_error(error);
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.transform().SetPosition({0, 0, -10});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetOrthographicSize(4.8f);
    camera.SetBackgroundColor(Color(0.5f, 0.5f, 0.5f));

    Ui ui;
    GameObject& piece = GameObject::Create("Piece");
    piece.transform().SetPosition({1.5f, -3.0f, 0});
    ui.piece = &piece.AddComponent<SpriteRenderer>();
    ui.piece->SetSprite(UiTest::SolidSprite(80, 80, Color(0.9f, 0.6f, 0.1f)));

    ui.canvas = &UiTest::MakeCanvas("Canvas", 0);
    Transform& root = ui.canvas->transform();
    ui.group = &UiTest::Element("Group", root, {0, 300}, {600, 400});
    ui.groupAlpha = &ui.group->gameObject().AddComponent<CanvasGroup>();
    ui.groupAlpha->SetAlpha(0.8f);
    ui.panel = &UiTest::ElementWith<Image>("Panel", ui.group->transform(), {0, 0}, {500, 300});
    ui.panel->SetSprite(UiTest::SolidSprite(40, 40, Color(0.2f, 0.4f, 0.9f)));
    ui.bar = &UiTest::ElementWith<Image>("Bar", ui.group->transform(), {0, -100}, {400, 60});
    ui.bar->SetSprite(UiTest::SolidSprite(40, 10, Color(0.1f, 0.8f, 0.2f)));
    ui.bar->SetType(Image::Type::Filled);
    ui.bar->SetFillMethod(Image::FillMethod::Horizontal);
    ui.bar->SetFillAmount(0.5f);
    ui.label = &UiTest::ElementWith<Text>("Label", ui.group->transform(), {0, 60}, {500, 120});
    ui.label->SetText("Score 1234");
    ui.label->SetFontSize(72);
    ui.label->SetColor(Color::White());
    ui.label->SetAlignment(TextAnchor::MiddleCenter);

    ui.viewport = &UiTest::Element("Viewport", root, {0, -400}, {400, 200});
    ui.mask = &ui.viewport->gameObject().AddComponent<RectMask2D>();
    ui.clipped =
        &UiTest::ElementWith<Image>("Content", ui.viewport->transform(), {0, 0}, {700, 500});
    ui.clipped->SetColor(Color(0.9f, 0.2f, 0.6f));

    ui.overlay = &UiTest::MakeCanvas("Overlay", 1);
    ui.badge =
        &UiTest::ElementWith<Image>("Badge", ui.overlay->transform(), {150, 350}, {200, 200});
    ui.badge->SetColor(Color(1.0f, 0.9f, 0.1f, 0.9f));
    return ui;
}

long Redraws(Runtime& runtime) {
    const RetainedLayer* layer = runtime.Service<CanvasSystem>().retainedLayer();
    return layer ? layer->redraws() : 0;
}

using Change = std::function<void(Runtime&, Ui&)>;

struct Case {
    const char* name;
    Change change;
};

const Case kChanges[] = {
    {"own position",
     [](Runtime&, Ui& ui) {
         ui.panel->rectTransform().SetAnchoredPosition({-80, 40});
     }},
    {"ancestor turned", [](Runtime&, Ui& ui) { ui.group->transform().SetLocalRotationZ(12); }},
    {"ancestor scaled",
     [](Runtime&, Ui& ui) {
         ui.group->transform().SetLocalScale({0.7f, 0.7f, 1});
     }},
    {"colour", [](Runtime&, Ui& ui) { ui.panel->SetColor(Color(1, 0.3f, 0.3f)); }},
    {"selectable tint", [](Runtime&, Ui& ui) { ui.panel->SetTintColor(Color(0.5f, 0.5f, 0.5f)); }},
    {"group alpha", [](Runtime&, Ui& ui) { ui.groupAlpha->SetAlpha(0.3f); }},
    {"group disabled", [](Runtime&, Ui& ui) { ui.groupAlpha->SetEnabled(false); }},
    {"mask resized",
     [](Runtime&, Ui& ui) {
         ui.viewport->SetSizeDelta({600, 120});
     }},
    {"mask disabled", [](Runtime&, Ui& ui) { ui.mask->SetEnabled(false); }},
    {"sprite",
     [](Runtime&, Ui& ui) {
         ui.panel->SetSprite(UiTest::SolidSprite(40, 40, Color(0.9f, 0.9f, 0.2f)));
     }},
    {"fill amount (mesh)", [](Runtime&, Ui& ui) { ui.bar->SetFillAmount(0.9f); }},
    {"graphic disabled", [](Runtime&, Ui& ui) { ui.panel->SetEnabled(false); }},
    {"object inactive", [](Runtime&, Ui& ui) { ui.label->gameObject().SetActive(false); }},
    {"ancestor inactive", [](Runtime&, Ui& ui) { ui.group->gameObject().SetActive(false); }},
    {"canvas sorting order", [](Runtime&, Ui& ui) { ui.overlay->SetSortingOrder(-1); }},
    {"sibling order", [](Runtime&, Ui& ui) { ui.panel->transform().SetAsLastSibling(); }},
    {"text", [](Runtime&, Ui& ui) { ui.label->SetText("Score 98765"); }},
    {"element destroyed", [](Runtime&, Ui& ui) { Destroy(&ui.badge->gameObject()); }},
    {"element added",
     [](Runtime&, Ui& ui) {
         UiTest::ElementWith<Image>("New", ui.canvas->transform(), {-300, -700}, {200, 100})
             .SetColor(Color(0, 1, 1));
     }},
    {"screen size",
     [](Runtime& runtime, Ui&) { runtime.Service<Graphics>().SetScreenSize(480, 960); }},
};

struct Pixels {
    std::shared_ptr<Texture> shot;
    long redraws = 0;
};

Pixels Shot(Runtime& runtime, const std::string& name) {
    return {UiTest::Screenshot(runtime.Service<Graphics>(), name + ".png"), Redraws(runtime)};
}

// The largest difference of one channel between two frames, and how many pixels differ by more
// than `tolerance`.
struct Difference {
    int largest = 0;
    long pixels = 0;
};

Difference Compare(const Texture& a, const Texture& b, int tolerance) {
    Difference d;
    const auto& pa = a.pixels();
    const auto& pb = b.pixels();
    if (a.width() != b.width() || a.height() != b.height()) return {255, 1};
    for (size_t i = 0; i < pa.size(); i += 4) {
        int most = 0;
        for (size_t c = 0; c < 4; ++c) most = std::max(most, std::abs(pa[i + c] - pb[i + c]));
        d.largest = std::max(d.largest, most);
        if (most > tolerance) ++d.pixels;
    }
    return d;
}

// SDL's software blending and the compositor's round differently by a unit or two.
constexpr int kBlendRounding = 3;

} // namespace

TEST(RetainedInterface, EveryChangeShowsOnTheNextFrameAsAFullRedrawDrawsIt) {
    for (const Case& c : kChanges) {
        SCOPED_TRACE(c.name);
        Pixels before, after;
        {
            Runtime runtime;
            Ui ui = Build(runtime, true);
            runtime.RunFrames(2);
            before = Shot(runtime, "before");
            c.change(runtime, ui);
            runtime.RunFrames(1);
            after = Shot(runtime, "after");
        }
        Pixels full;
        {
            Runtime runtime;
            Ui ui = Build(runtime, false);
            runtime.RunFrames(2);
            c.change(runtime, ui);
            runtime.RunFrames(1);
            full = Shot(runtime, "full");
        }
        Pixels fresh;
        {
            // The changed interface drawn into a new layer on its first frame.
            Runtime runtime;
            Ui ui = Build(runtime, true);
            c.change(runtime, ui);
            runtime.RunFrames(1);
            fresh = Shot(runtime, "fresh");
        }
        EXPECT_EQ(after.redraws, before.redraws + 1);
        EXPECT_GT(Compare(*before.shot, *after.shot, 3 * kBlendRounding).pixels, 100)
            << "the change shows";
        Difference fromFull = Compare(*after.shot, *full.shot, kBlendRounding);
        EXPECT_EQ(fromFull.pixels, 0) << "largest difference " << fromFull.largest;
        EXPECT_EQ(Compare(*after.shot, *fresh.shot, 0).pixels, 0);
    }
}

TEST(RetainedInterface, AStillInterfaceIsNotDrawnAgainWhileTheWorldMoves) {
    Runtime runtime;
    Ui ui = Build(runtime, true);
    runtime.RunFrames(1);
    long first = Redraws(runtime);
    EXPECT_EQ(first, 1);
    for (int i = 0; i < 5; ++i) {
        ui.piece->transform().SetPosition({-1.0f + 0.3f * i, -3.0f, 0});
        // Setting what an element already has is no change.
        ui.panel->SetColor(ui.panel->color());
        ui.groupAlpha->SetAlpha(0.8f);
        runtime.RunFrames(1);
    }
    EXPECT_EQ(Redraws(runtime), first);
    // The world under the layer still moves: the sprite shows where it was put last.
    Pixels shot = Shot(runtime, "still");
    Color at = shot.shot->GetPixel(270 + 20, 480 + 300);
    EXPECT_NEAR(at.r, 0.9f, 0.02f);
    EXPECT_NEAR(at.g, 0.6f, 0.02f);
}

TEST(RetainedInterface, TweensAndTurningElementsAreDrawnEveryFrameTheyMove) {
    Runtime runtime;
    Ui ui = Build(runtime, true);
    runtime.RunFrames(1);
    long first = Redraws(runtime);

    // A fade over half a second at 60 frames a second, then nothing moves.
    DOFade(*ui.groupAlpha, 0.0f, 0.5);
    runtime.RunFrames(30);
    long faded = Redraws(runtime);
    EXPECT_GE(faded - first, 29);
    runtime.RunFrames(5);
    EXPECT_LE(Redraws(runtime) - faded, 1) << "nothing moves once the fade has ended";

    // A spinner turned a little every frame.
    ui.groupAlpha->SetAlpha(1.0f);
    long before = Redraws(runtime);
    Pixels last = Shot(runtime, "spin0");
    for (int i = 1; i <= 3; ++i) {
        ui.badge->transform().SetLocalRotationZ(30.0f * static_cast<float>(i));
        runtime.RunFrames(1);
        EXPECT_EQ(Redraws(runtime), before + i);
        Pixels now = Shot(runtime, "spin" + std::to_string(i));
        EXPECT_GT(Compare(*last.shot, *now.shot, 3 * kBlendRounding).pixels, 100);
        last = now;
    }
}
