// One offscreen frame at 540 x 960: 80 world sprites (four textures, varied scale, rotation and
// tint) under a still canvas of 20 panels (a translucent panel, an icon and a short text each).
// Argument mode: 0 SDL's software renderer draws everything (the anchor); 1 the pixman compositor
// draws the sprites and the canvas is drawn onto every frame; 2 the canvas is kept in a retained
// layer as well; 3 as 2, with one text changing every frame (a running score: the layer is drawn
// again each frame). All in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

std::shared_ptr<Texture> Checker(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            bool dark = ((x / 8) + (y / 8)) % 2;
            p[0] = dark ? r / 2 : r;
            p[1] = dark ? g / 2 : g;
            p[2] = dark ? b / 2 : b;
            p[3] = (x + y) % 31 == 0 ? 0 : 255;
        }
    return Texture::FromPixels(size, size, std::move(px));
}

// 20 panels in a 4 x 5 grid near the top of a canvas scaled from 1080 x 1920 (half a pixel per
// canvas unit); returns the first panel's text.
Text* BuildCanvas() {
    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<CanvasScaler>();
    root.AddComponent<Canvas>();
    auto icon = Sprite::Create(Checker(48, 250, 250, 250), 100.0f);
    Text* first = nullptr;
    for (int i = 0; i < 20; ++i) {
        GameObject& panel = GameObject::Create("Panel", &root.transform());
        RectTransform& rect = RectTransform::Of(panel);
        rect.SetSizeDelta({240, 100});
        rect.SetAnchoredPosition({-390.0f + static_cast<float>(i % 4) * 260.0f,
                                  860.0f - static_cast<float>(i / 4) * 120.0f});
        panel.AddComponent<Image>().SetColor(Color(40 / 255.0f, 40 / 255.0f, 60 / 255.0f, 0.8f));

        GameObject& image = GameObject::Create("Icon", &panel.transform());
        RectTransform& imageRect = RectTransform::Of(image);
        imageRect.SetSizeDelta({84, 84});
        imageRect.SetAnchoredPosition({-70, 0});
        image.AddComponent<Image>().SetSprite(icon);

        GameObject& label = GameObject::Create("Label", &panel.transform());
        RectTransform& labelRect = RectTransform::Of(label);
        labelRect.SetSizeDelta({130, 80});
        labelRect.SetAnchoredPosition({50, 0});
        Text& text = label.AddComponent<Text>();
        text.SetFontSize(36);
        text.SetColor(Color::White());
        text.SetAlignment(TextAnchor::MiddleCenter);
        text.SetText(std::to_string(100 * (i + 1)));
        if (!first) first = &text;
    }
    return first;
}

void BM_OffscreenFrame80Sprites20Panels(benchmark::State& state) {
    const long mode = state.range(0);
    Runtime runtime;
    auto& graphics = runtime.Service<Graphics>();
    GraphicsOptions options;
    options.backend = GraphicsBackend::Offscreen;
    options.softwareCompositing = mode != 0;
    options.retainedInterface = mode >= 2;
    std::string error;
    if (!graphics.Open(options, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& cameraObject = GameObject::Create("Camera");
    cameraObject.transform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<Camera>().SetOrthographicSize(5);

    std::vector<std::shared_ptr<Sprite>> sprites;
    const std::uint8_t tints[4][3] = {
        {230, 80, 70}, {240, 170, 60}, {140, 195, 75}, {80, 160, 225}};
    for (int i = 0; i < 4; ++i)
        sprites.push_back(
            Sprite::Create(Checker(64 + 32 * i, tints[i][0], tints[i][1], tints[i][2]), 100.0f));
    for (int i = 0; i < 80; ++i) {
        auto& go = GameObject::Create("Piece");
        go.transform().SetPosition({-2.2f + (i % 8) * 0.6f, -4.0f + (i / 8) * 0.8f, 0});
        go.transform().SetRotationZ(static_cast<float>(i * 17 % 360));
        float s = 0.6f + (i % 5) * 0.15f;
        go.transform().SetLocalScale({s, s, 1});
        auto& r = go.AddComponent<SpriteRenderer>();
        r.SetSprite(sprites[i % 4]);
        r.SetSortingOrder(i % 3);
        if (i % 4 == 3) r.SetColor(Color(1.0f, 0.85f, 0.7f, 0.9f));
    }
    Text* score = BuildCanvas();
    runtime.RunFrames(1); // lays out, draws the texts' images and uploads the textures
    int points = 0;
    for (auto _ : state) {
        if (mode == 3) score->SetText(std::to_string(++points));
        graphics.RenderFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OffscreenFrame80Sprites20Panels)
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
