// One offscreen frame at 540 x 960: 80 world sprites (four textures, varied scale, rotation and
// tint) and 20 interface-like quads drawn by a pass at order 1000 (a filled panel and an image each).
// Argument 1: the pixman compositor draws the sprites; 0: SDL's software renderer draws everything
// (the anchor), in the same run.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"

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

void BM_OffscreenFrame80Sprites20Quads(benchmark::State& state) {
    Runtime runtime;
    auto& graphics = runtime.Service<Graphics>();
    GraphicsOptions options;
    options.backend = GraphicsBackend::Offscreen;
    options.softwareCompositing = state.range(0) != 0;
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
    auto icon = Checker(48, 250, 250, 250);
    graphics.AddDrawPass(1000, [&](SDL_Renderer* renderer) {
        SDL_Texture* texture = icon->Get(renderer);
        for (int i = 0; i < 20; ++i) {
            SDL_FRect panel{20.0f + (i % 4) * 130.0f, 20.0f + (i / 4) * 60.0f, 120.0f, 50.0f};
            SDL_SetRenderDrawColor(renderer, 40, 40, 60, 200);
            SDL_RenderFillRectF(renderer, &panel);
            SDL_FRect image{panel.x + 4, panel.y + 4, 42, 42};
            SDL_RenderCopyF(renderer, texture, nullptr, &image);
        }
    });
    runtime.RunFrames(1); // uploads the textures
    for (auto _ : state) {
        graphics.RenderFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OffscreenFrame80Sprites20Quads)
    ->ArgName("pixman")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
