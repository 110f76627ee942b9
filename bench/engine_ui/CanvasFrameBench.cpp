// One offscreen frame at 540 x 960 of a canvas with 20 interface elements: 10 images (plain,
// sliced and filled sprites) and 10 texts (English and Japanese), as a HUD and a dialog hold them.
// The second benchmark changes one text every frame, as a running score does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

// Builds an opaque square with a border 8 pixels wide at half the given colour. The sprite's slice
// border is also 8 on each side, so the two must change together, and size must exceed 16 to leave
// a middle: 64 leaves 48.
std::shared_ptr<Sprite> Framed(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Rows lie one after another, four bytes to a pixel: at size 64, x 3 and y 2 start at
            // byte (2 * 64 + 3) * 4 = 524.
            std::uint8_t* p =
                &px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) *
                    4];
            bool edge = x < 8 || y < 8 || x >= size - 8 || y >= size - 8;
            p[0] = edge ? r / 2 : r;
            p[1] = edge ? g / 2 : g;
            p[2] = edge ? b / 2 : b;
            p[3] = 255;
        }
    float s = static_cast<float>(size);
    return Sprite::Create(Texture::FromPixels(size, size, std::move(px)), Rect(0, 0, s, s),
                          {0.5f, 0.5f}, 100.0f, Vec4(8, 8, 8, 8));
}

// The pointer does not own the text, which belongs to its label object, so it must not be used
// after the runtime that holds the scene is gone.
struct Hud {
    Text* score = nullptr;
};

// A canvas of 10 images and 10 texts in a 2-column grid.
Hud BuildCanvas() {
    GameObject& root = GameObject::Create("Canvas");
    root.AddComponent<CanvasScaler>();
    root.AddComponent<Canvas>();
    auto sprite = Framed(64, 90, 160, 230);
    Hud hud;
    for (int i = 0; i < 10; ++i) {
        GameObject& panel = GameObject::Create("Panel", &root.transform());
        RectTransform& rect = RectTransform::Of(panel);
        rect.SetSizeDelta({480, 160});
        // Even i go left and odd i right, and i / 2 gives the row: i = 0 lands at (-260, 800), i =
        // 9 at (260, -640).
        rect.SetAnchoredPosition(
            {(i % 2 == 0 ? -260.0f : 260.0f), 800.0f - static_cast<float>(i / 2) * 360.0f});
        Image& image = panel.AddComponent<Image>();
        image.SetSprite(sprite);
        // Ten images give four simple, three sliced and three filled.
        image.SetType(i % 3 == 0   ? Image::Type::Simple
                      : i % 3 == 1 ? Image::Type::Sliced
                                   : Image::Type::Filled);
        image.SetFillAmount(0.7f);

        GameObject& label = GameObject::Create("Label", &root.transform());
        RectTransform& labelRect = RectTransform::Of(label);
        labelRect.SetSizeDelta({480, 120});
        // Half heights of 80 and 60 make 140, so an offset of 150 leaves 10 units between panel
        // and label.
        labelRect.SetAnchoredPosition(rect.anchoredPosition() - Vec2{0, 150});
        Text& text = label.AddComponent<Text>();
        text.SetFontSize(48);
        text.SetColor(Color::Black());
        text.SetAlignment(TextAnchor::MiddleCenter);
        text.SetText(i % 2 == 0 ? "Score " + std::to_string(1000 * i)
                                : "\u679C\u7269\u3092\u5408\u4F53");
        if (i == 0) hud.score = &text;
    }
    return hud;
}

// Needs to run before the canvas is built and drawn. On failure the benchmark is already marked as
// skipped with the error, and the caller must return at once.
bool OpenOffscreen(Runtime& runtime, benchmark::State& state) {
    GraphicsOptions options;
    options.backend = GraphicsBackend::Offscreen;
    std::string error;
    if (runtime.Service<Graphics>().Open(options, &error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

void BM_CanvasFrame20Elements(benchmark::State& state) {
    Runtime runtime;
    if (!OpenOffscreen(runtime, state)) return;
    BuildCanvas();
    Graphics& graphics = runtime.Service<Graphics>();
    runtime.RunFrames(1); // lays out, draws the texts' images and uploads the textures
    for (auto _ : state) {
        // Calls the renderer directly rather than RunFrames, so the rest of the player loop stays
        // out of the measured time.
        graphics.RenderFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CanvasFrame20Elements)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CanvasFrame20ElementsScoreChanging(benchmark::State& state) {
    Runtime runtime;
    if (!OpenOffscreen(runtime, state)) return;
    Hud hud = BuildCanvas();
    Graphics& graphics = runtime.Service<Graphics>();
    runtime.RunFrames(1);
    int score = 0;
    for (auto _ : state) {
        // Counting up before each frame means no two frames in a row share a text: "Score 0"
        // becomes "1", then "2".
        hud.score->SetText(std::to_string(++score));
        graphics.RenderFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CanvasFrame20ElementsScoreChanging)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
