/*
 * Builds a still interface scene for tests: it opens the offscreen back end, adds a white camera,
 * then hangs a button, two texts and a banner under one canvas. The result only points at these
 * objects and owns none of them.
 */
#include "UiDemoScene.h"

#include "UiTestScene.h"
#include "engine/render/Camera.h"

using namespace Engine;

namespace UiDemoScene {

Scene Build(Runtime& runtime, int outputWidth, int outputHeight) {
    UiTest::OpenOffscreen(runtime, outputWidth, outputHeight);
    GameObject& cameraObject = GameObject::Create("Main Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetBackgroundColor(Color::White());

    Scene scene;
    scene.canvas = &UiTest::MakeCanvas();
    Transform& root = scene.canvas->transform();

    Image& face = UiTest::ElementWith<Image>("Button", root, {0, -300}, {300, 120});
    face.SetColor(kButtonColor);
    scene.button = &face.gameObject().AddComponent<Button>();

    auto text = [&](const char* name, Vec2 at, const char* content) {
        Text& t = UiTest::ElementWith<Text>(name, root, at, {800, 150});
        t.SetText(content);
        t.SetFontSize(64);
        t.SetColor(Color::Black());
        t.SetAlignment(TextAnchor::MiddleCenter);
        return &t;
    };
    scene.english = text("English", {0, 300}, "Merge the fruit!");
    scene.japanese = text("Japanese", {0, 0}, "\u679C\u7269\u3092\u5408\u4F53\u3057\u3088\u3046");

    // Anchors 0 to 1 across turn the width 600 into an excess over the canvas width, so 300 units
    // stick out on each side. With both vertical anchors at the bottom, y 60 and height 120 put
    // the lower edge exactly on the canvas's edge.
    RectTransform& banner = UiTest::Element("Banner", root, {0, 60}, {600, 120});
    banner.SetAnchors({0, 0}, {1, 0});
    scene.banner = &banner.gameObject().AddComponent<Image>();
    scene.banner->SetColor(Color(1, 0, 0));
    return scene;
}

} // namespace UiDemoScene
