/*
 * Gives the interface tests their common ground: it builds canvases and elements, feeds pointer
 * frames to an event system, and opens, captures and reads back the offscreen picture. A pixel
 * test opens the back end first, builds its scene, runs frames and then takes the screenshot.
 * Failures of the back end or of files become exceptions that carry the engine's message, so a
 * test stops there.
 */
#include "UiTestScene.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/ui/CanvasScaler.h"

using namespace Engine;

namespace UiTest {

Canvas& MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject& object = GameObject::Create(name);
    object.AddComponent<CanvasScaler>();
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    return canvas;
}

RectTransform& Element(const std::string& name, Transform& parent, Vec2 position, Vec2 size) {
    GameObject& object = GameObject::Create(name, &parent);
    RectTransform& rect = RectTransform::Of(object);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

// Canvas point (0, -300) gives pixel (270, 330). The constants are tied to the 540 x 960 surface.
Vec2 ScreenOf(Vec2 canvasFromCentre) {
    return {270.0f + canvasFromCentre.x * 0.5f, 480.0f + canvasFromCentre.y * 0.5f};
}

// The first flag is set only in the press frame, the second while the pointer is down, the third
// only in the release frame.
EventSystem::PointerFrame Down(Vec2 screen) { return {true, true, false, screen}; }
EventSystem::PointerFrame Held(Vec2 screen) { return {false, true, false, screen}; }
EventSystem::PointerFrame Up(Vec2 screen) { return {false, false, true, screen}; }

void Tap(EventSystem& events, Vec2 screen) {
    events.Process(Down(screen));
    events.Process(Up(screen));
}

void OpenOffscreen(Runtime& runtime, int outputWidth, int outputHeight) {
    GraphicsOptions options;
    options.backend = GraphicsBackend::Offscreen;
    options.outputWidth = outputWidth;
    options.outputHeight = outputHeight;
    std::string error;
    if (!runtime.Service<Graphics>().Open(options, &error)) throw std::runtime_error(error);
}

std::shared_ptr<Texture> Screenshot(Graphics& graphics, const std::string& fileName) {
    // The process id keeps test programs that run at the same time out of each other's files.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pomvex-ui-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::path path = folder / fileName;
    std::string error;
    if (!graphics.SaveScreenshot(path.string(), &error)) throw std::runtime_error(error);
    auto shot = Texture::Load(path.string(), &error);
    // Removed before the load result is checked, so a picture that fails to load leaves no folder
    // behind either.
    std::filesystem::remove_all(folder);
    if (!shot) throw std::runtime_error(error);
    return shot;
}

std::shared_ptr<Sprite> SolidSprite(int w, int h, Color color, Vec4 border) {
    // Four bytes per pixel; widening before the product keeps it out of int arithmetic. Channels
    // must lie in 0 to 1, and the cast cuts off the fraction, so 0.5 becomes 127.
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<std::uint8_t>(color.r * 255);
        px[i + 1] = static_cast<std::uint8_t>(color.g * 255);
        px[i + 2] = static_cast<std::uint8_t>(color.b * 255);
        px[i + 3] = static_cast<std::uint8_t>(color.a * 255);
    }
    return Sprite::Create(Texture::FromPixels(w, h, std::move(px)),
                          Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0.5f, 0.5f},
                          100.0f, border);
}

} // namespace UiTest
