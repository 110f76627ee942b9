// The network image as the offscreen back end draws it: each form keeps its target clear and the
// spinner turning while the picture travels, then draws the picture the right way round where its
// target is (the image form fitted to its rectangle with the picture's aspect, the sprite-renderer
// form scaled to the component's rectangle) and hides the spinner.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "tests/src/netimage/NetImageFixture.h"

namespace NetImageTest {
namespace {

using PomvexServer::FileRoute;
using PomvexServer::ScriptedReply;

constexpr Rgb kBackground{128, 128, 128};

// A draw pixel (top-left origin) and the colour expected there once the picture arrived.
struct Probe {
    int x, y;
    Rgb expected;
};

class NetImageDrawTest : public NetImageTestBase {
protected:
    void SetUp() override {
        NetImageTestBase::SetUp();
        OpenOffscreen();
        Engine::Camera::main()->SetBackgroundColor(Engine::Color(0.5f, 0.5f, 0.5f));
        // A green square spinner at canvas (0, -400): draw pixel (270, 880).
        auto& spinner = Element("Spinner", {0, -400}, {40, 40});
        spinner.AddComponent<Engine::Image>().SetColor(Engine::Color(0, 1, 0));
        indicator_ = &spinner.AddComponent<LoadingIndicator>();
    }

    // An element on the canvas, its centre `at` canvas units from the canvas's centre.
    Engine::GameObject& Element(const std::string& name, Engine::Vec2 at, Engine::Vec2 size) {
        Engine::GameObject& object = Engine::GameObject::Create(name, &canvas_->transform());
        auto& rect = Engine::RectTransform::Of(object);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(at);
        return object;
    }

public:
    // The raw image form: the fixture's component at the canvas's centre, draw pixel (270, 480);
    // the 40 x 20 picture at its native size covers x 250..290, y 470..490.
    NetImage& RawForm() {
        net_->indicator = indicator_;
        return *net_;
    }
    // The image form: a 100 x 100 image centred at draw pixel (270, 280); the picture keeps its
    // aspect, so it covers x 220..320 but only y 255..305.
    NetImage& ImageForm() {
        auto& object = Element("Cover", {0, 200}, {100, 100});
        auto& net = object.AddComponent<NetImage>();
        net.img = &object.AddComponent<Engine::Image>();
        net.indicator = indicator_;
        return net;
    }
    // The sprite-renderer form: a 60 x 30 component, and a sprite renderer, inactive at first, at
    // world (0, -2), draw pixel (270, 680); the sprite is 60 x 30 pixels at 100 pixels a unit.
    NetImage& SpriteForm() {
        auto& net = Element("Card", {0, -300}, {60, 30}).AddComponent<NetImage>();
        auto& sprite = Engine::GameObject::Create("CardSprite");
        sprite.transform().SetPosition({0, -2, 0});
        net.spriteRenderer = &sprite.AddComponent<Engine::SpriteRenderer>();
        sprite.SetActive(false);
        net.indicator = indicator_;
        return net;
    }

protected:
    LoadingIndicator* indicator_ = nullptr;
};

struct Form {
    const char* name;
    const char* file;
    // Makes the form's target and wires it to a component.
    NetImage& (NetImageDrawTest::*make)();
    std::function<void(NetImage&, const std::string& url, NetImage::Action done)> load;
    // Pixels of the picture and just outside it.
    std::vector<Probe> probes;
};

TEST_F(NetImageDrawTest, EachFormDrawsThePictureWhereItsTargetIsOnceItArrives) {
    const std::vector<Form> forms = {
        {"raw image",
         "raw",
         &NetImageDrawTest::RawForm,
         [](NetImage& n, const std::string& url, NetImage::Action done) {
             n.LoadWithIndicator(url, std::move(done));
         },
         {{256, 480, kRed}, {284, 480, kBlue}, {270, 496, kBackground}, {296, 480, kBackground}}},
        {"image",
         "img",
         &NetImageDrawTest::ImageForm,
         [](NetImage& n, const std::string& url, NetImage::Action done) {
             n.LoadWithIndicatorForImg(url, std::move(done));
         },
         {{230, 280, kRed}, {310, 280, kBlue}, {270, 240, kBackground}, {270, 320, kBackground}}},
        {"sprite renderer",
         "sprite",
         &NetImageDrawTest::SpriteForm,
         [](NetImage& n, const std::string& url, NetImage::Action done) {
             Game::Models::ImageModel cover;
             cover.Urls = std::vector<std::string>{url};
             n.LoadWithIndicatorWithSpriteRender(cover, std::move(done));
         },
         {{246, 680, kRed}, {294, 680, kBlue}, {270, 700, kBackground}, {306, 680, kBackground}}},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        // The picture is answered late, so that the frames before it can be looked at.
        const std::string name = std::string(form.file) + ".png";
        Serve(name, "the script answers instead");
        ScriptedReply picture;
        picture.contentType = "image/png";
        picture.headers = {{"Cache-Control", "max-age=600"}};
        picture.body = TwoTonePng(40, 20);
        server_.Script(FileRoute::PathOf(name), picture.After(std::chrono::milliseconds(300)));

        NetImage& net = (this->*form.make)();
        int done = 0;
        form.load(net, Url(name), [&] { ++done; });
        std::vector<std::pair<int, int>> points{{270, 880}};
        for (const Probe& p : form.probes) points.emplace_back(p.x, p.y);
        std::vector<Rgb> before = DrawnAt(points);
        EXPECT_EQ(before[0], kGreen) << "the spinner shows while the picture loads";
        for (size_t i = 1; i < before.size(); ++i)
            EXPECT_EQ(before[i], kBackground)
                << "the target is clear at " << points[i].first << "," << points[i].second;

        ASSERT_TRUE(Pump([&] { return done > 0; })) << ErrorText();
        EXPECT_TRUE(ErrorDialogs().empty());
        std::vector<Rgb> after = DrawnAt(points);
        EXPECT_EQ(after[0], kBackground) << "the spinner is hidden";
        for (size_t i = 0; i < form.probes.size(); ++i)
            EXPECT_EQ(after[i + 1], form.probes[i].expected)
                << "at " << form.probes[i].x << "," << form.probes[i].y;
        EXPECT_EQ(done, 1);
    }
}

} // namespace
} // namespace NetImageTest
