/*
 * Sets up the world that render tests draw, and turns a drawn frame back into a texture whose
 * pixels they can read. Build opens the graphics service before it creates a camera and three
 * sprites, and hands out plain pointers to components it does not own. A test then runs a frame
 * and calls Screenshot. Failures surface as exceptions, so callers have no error value to check.
 */
#include "DemoScene.h"

#include <SDL.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

using namespace Engine;

namespace DemoScene {

std::shared_ptr<Texture> SolidTexture(int w, int h, unsigned char r, unsigned char g,
                                      unsigned char b, unsigned char a) {
    // Four bytes per pixel; the cast widens w before the multiplication, so the product is
    // computed as size_t.
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return Texture::FromPixels(w, h, std::move(px));
}

std::shared_ptr<Sprite> SolidSprite(int w, int h, unsigned char r, unsigned char g, unsigned char b,
                                    unsigned char a) {
    return Sprite::Create(SolidTexture(w, h, r, g, b, a), 100.0f);
}

Scene Build(Runtime& runtime, int outputWidth, int outputHeight) {
    GraphicsOptions options;
    options.backend = GraphicsBackend::Offscreen;
    options.outputWidth = outputWidth;
    options.outputHeight = outputHeight;
    options.letterboxColor = Color::Black();
    std::string error;
    if (!runtime.Service<Graphics>().Open(options, &error)) throw std::runtime_error(error);

    Scene scene;
    auto& cameraObject = GameObject::Create("Main Camera");
    cameraObject.transform().SetPosition({0, 0, -10});
    scene.camera = &cameraObject.AddComponent<Camera>();
    scene.camera->SetOrthographicSize(4.8f);
    scene.camera->SetBackgroundColor(Color(1, 1, 1));

    auto place = [](const char* name, Vec3 at, std::shared_ptr<Sprite> sprite) {
        auto& go = GameObject::Create(name);
        go.transform().SetPosition(at);
        auto& r = go.AddComponent<SpriteRenderer>();
        r.SetSprite(std::move(sprite));
        return &r;
    };
    scene.red = place("Red", {0, 0, 0}, SolidSprite(100, 100, 255, 0, 0));
    scene.green = place("Green", {-1.5f, 2, 0}, SolidSprite(100, 100, 0, 255, 0));
    scene.blue = place("Blue", {1, -3, 0}, SolidSprite(200, 50, 0, 0, 255));
    return scene;
}

std::shared_ptr<Texture> Screenshot(Graphics& graphics, const std::string& fileName) {
    // The process id in the folder name keeps test processes that run at the same time from
    // overwriting each other's files.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("pomvex-render-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    path /= fileName;
    std::string error;
    if (!graphics.SaveScreenshot(path.string(), &error)) throw std::runtime_error(error);
    auto shot = Texture::Load(path.string(), &error);
    // Removed before the load result is checked, so a failed load leaves no file behind either.
    std::filesystem::remove(path);
    if (!shot) throw std::runtime_error(error);
    return shot;
}

} // namespace DemoScene
