/*
 * Fills the current world with a camera, a row of bobbing sprites and a particle burst.
 * BuildDemoScene asks SpritesFrom for up to six pictures and, when it gets none, draws five discs
 * with Disc, so the row is never empty. Each sprite gets its place first and a Bob component last,
 * and from then on Bob moves it every frame.
 */
#include "app/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace Pomvex {
namespace {

using namespace Engine;

// Bobs its object up and down around where it started.
class Bob final : public MonoBehaviour {
public:
    float phase = 0;
    void Start() override { origin_ = transform().position(); }
    void Update() override {
        // The offset is added to the stored start position, not the current one, so the movement
        // cannot drift. It swings 0.15 units either way with a period of about 3.1 seconds.
        float dy = 0.15f * std::sin(static_cast<float>(Time::time()) * 2.0f + phase);
        transform().SetPosition(origin_ + Vec3(0, dy, 0));
    }

private:
    Vec3 origin_;
};

std::shared_ptr<Sprite> Disc(int size, Color color) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre to the disc's centre. At size 80, pixel (79, 40)
            // has d of about 39.5 against r = 40, which gives alpha 126; pixels at least one unit
            // inside the radius are opaque.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            std::uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<std::uint8_t>(color.r * 255);
            p[1] = static_cast<std::uint8_t>(color.g * 255);
            p[2] = static_cast<std::uint8_t>(color.b * 255);
            p[3] = static_cast<std::uint8_t>(std::clamp(r - d, 0.0f, 1.0f) * 255);  // soft edge
        }
    return Sprite::Create(Texture::FromPixels(size, size, std::move(px), "disc"), 100.0f);
}

// Up to max PNG files found under the data folder, in path order.
std::vector<std::shared_ptr<Sprite>> SpritesFrom(const std::string& dataDir, size_t max) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing or unreadable folder sets ec instead of throwing; the list then stays empty and
    // the caller draws discs.
    for (fs::recursive_directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".png") files.push_back(it->path());
    // Directory order is unspecified; sorting makes the same folder give the same pictures in the
    // same places.
    std::sort(files.begin(), files.end());
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (const auto& f : files) {
        // The limit counts loaded sprites, not files, so a picture that fails to load gives its
        // place to the next one.
        if (sprites.size() >= max) break;
        if (auto texture = Texture::Load(f.string())) {
            // Fit each picture into about 1.5 world units.
            float ppu = std::max(texture->width(), texture->height()) / 1.5f;
            sprites.push_back(Sprite::Create(std::move(texture), ppu));
        }
    }
    return sprites;
}

}  // namespace

void BuildDemoScene(const std::string& dataDir) {
    auto& cameraObject = GameObject::Create("Main Camera");
    cameraObject.transform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.SetOrthographicSize(5);
    camera.SetBackgroundColor(Color::FromHex("#F6E7C8"));

    auto sprites = SpritesFrom(dataDir, 6);
    if (sprites.empty()) {
        const Color colours[] = {Color::FromHex("#E8524A"), Color::FromHex("#F2A93B"), Color::FromHex("#8BC34A"),
                                 Color::FromHex("#4FA3E0"), Color::FromHex("#9C6ADE")};
        int size = 60;
        // The size grows before each use: 80, 100, 120, 140 and 160 pixels, or 0.8 to 1.6 world
        // units at 100 pixels per unit.
        for (const Color& c : colours) sprites.push_back(Disc(size += 20, c));
    }
    for (size_t i = 0; i < sprites.size(); ++i) {
        auto& go = GameObject::Create("Piece " + std::to_string(i));
        // Spreads the row from -1.8 to 1.8; five sprites stand 0.9 apart. The max keeps a single
        // sprite from dividing by zero and puts it at -1.8.
        float x = -1.8f + 3.6f * static_cast<float>(i) / std::max<size_t>(1, sprites.size() - 1);
        go.transform().SetPosition({x, -1.0f + (i % 2) * 1.6f, 0});
        go.AddComponent<SpriteRenderer>().SetSprite(sprites[i]);
        // Each piece runs one radian ahead of the one before it, so they do not move in step.
        go.AddComponent<Bob>().phase = static_cast<float>(i);
    }
    auto& sparks = GameObject::Create("Sparks").AddComponent<ParticleSystem>();
    sparks.settings().startColor = Color::FromHex("#FFD54F");
    sparks.settings().seed = 1;
    sparks.settings().maxLifetime = 1.5f;
    sparks.settings().minLifetime = 1.0f;
    sparks.Play({0, 2.5f, 0});
}

}  // namespace Pomvex
