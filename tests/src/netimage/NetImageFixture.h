#pragma once
// The network image's tests: the in-process game server's file route serving the pictures, the
// resource cache's front in the test's runtime (manual clock), the system dialogs' templates, and a
// component "Picture" on a canvas (one canvas unit a pixel) holding a raw image, with a spinner.
// Tests that look at pixels open the offscreen back end with a camera on a white background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureConversion.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/netimage/NetImage.h"
#include "src/ui/ErrorDialog.h"
#include "src/ui/SystemDialogTemplates.h"
#include "tests/src/webcache/FrontFixture.h"
#include "tests/support/TinyPng.h"

namespace NetImageTest {

// A picture of w x h pixels, its left half red and its right half blue, as PNG bytes: the two
// halves show which way round it was drawn.
inline std::string TwoTonePng(int w, int h) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x < w / 2 ? 255 : 0), 0,
                                     static_cast<std::uint8_t>(x < w / 2 ? 0 : 255), 255});
    auto texture = Engine::Texture::FromPixels(w, h, std::move(rgba));
    std::string error;
    std::vector<std::uint8_t> png = Engine::EncodeToPNG(*texture, &error);
    if (png.empty()) throw std::runtime_error(error);
    return std::string(png.begin(), png.end());
}

// A colour as whole 0..255 channels, equal within a few steps (filtered edges blend a little).
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const {
        return std::abs(r - o.r) <= 8 && std::abs(g - o.g) <= 8 && std::abs(b - o.b) <= 8;
    }
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}
inline constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255};

class NetImageTestBase : public WebCacheTest::FrontTestBase {
protected:
    void SetUp() override {
        FrontTestBase::SetUp();
        SystemDialogTemplates::Register();
        Serve("wide.png", TestSupport::TinyPng(8, 4, 0xFF0000FFu), "max-age=600");
        Serve("tall.png", TestSupport::TinyPng(2, 6, 0x00FF00FFu), "max-age=600");
        canvas_ = &Engine::GameObject::Create("Canvas").AddComponent<Engine::Canvas>();
        object_ = &Engine::GameObject::Create("Picture", &canvas_->transform());
        Engine::RectTransform::Of(*object_).SetSizeDelta({30, 20});
        raw_ = &object_->AddComponent<Engine::RawImage>();
        net_ = &object_->AddComponent<NetImage>();
        net_->rawImg = raw_;
        Engine::GameObject& spinner = Engine::GameObject::Create("Spinner");
        net_->indicator = &spinner.AddComponent<LoadingIndicator>();
    }

    // The payload the component was given for this request (none before it answered).
    std::shared_ptr<Brask::Tools::UWebCache::RequestData> Payload() const {
        return net_->CurrentRequest() ? net_->CurrentRequest()->Data : nullptr;
    }
    bool IndicatorShown() const { return net_->indicator->gameObject().activeSelf(); }

    // The error dialogs in the scene, and the text of the one shown.
    static std::vector<ErrorDialog*> ErrorDialogs() {
        return Engine::World::Current().FindObjectsOfType<ErrorDialog>(true);
    }
    static std::string ErrorText() {
        auto dialogs = ErrorDialogs();
        return dialogs.size() == 1 && dialogs[0]->description ? dialogs[0]->description->text()
                                                              : "<no single dialog>";
    }

    // The offscreen back end (540 x 960) and a camera clearing to white, 100 pixels a world unit
    // with the world's origin at the surface's centre.
    void OpenOffscreen() {
        Engine::GraphicsOptions options;
        options.backend = Engine::GraphicsBackend::Offscreen;
        std::string error;
        ASSERT_TRUE(runtime_.Service<Engine::Graphics>().Open(options, &error)) << error;
        auto& camera = Engine::GameObject::Create("Main Camera");
        camera.transform().SetPosition({0, 0, -10});
        auto& lens = camera.AddComponent<Engine::Camera>();
        lens.SetOrthographicSize(4.8f);
        lens.SetBackgroundColor(Engine::Color(1, 1, 1));
    }
    // Draws a frame and reads the colour at draw pixel (x, y), top-left origin.
    Rgb DrawnAt(int x, int y) { return DrawnAt(std::vector<std::pair<int, int>>{{x, y}})[0]; }
    std::vector<Rgb> DrawnAt(const std::vector<std::pair<int, int>>& points) {
        runtime_.RunFrames(1);
        const std::string path = (folder_ / "frame.png").string();
        std::string error;
        if (!runtime_.Service<Engine::Graphics>().SaveScreenshot(path, &error))
            throw std::runtime_error(error);
        auto shot = Engine::Texture::Load(path, &error);
        if (!shot) throw std::runtime_error(error);
        std::vector<Rgb> colours;
        for (auto [x, y] : points) {
            Engine::Color c = shot->GetPixel(x, y);
            colours.push_back({static_cast<int>(c.r * 255 + 0.5f),
                               static_cast<int>(c.g * 255 + 0.5f),
                               static_cast<int>(c.b * 255 + 0.5f)});
        }
        std::filesystem::remove(path);
        return colours;
    }

    Engine::Canvas* canvas_ = nullptr;
    Engine::GameObject* object_ = nullptr;
    Engine::RawImage* raw_ = nullptr;
    NetImage* net_ = nullptr;
};

} // namespace NetImageTest
