// The network image against the in-process game server's file route: the raw image form shows the
// picture at the asked width, a newer load aborts or releases the older one, a destroyed component
// gives its reference back and ignores a late answer, and the sprite-renderer form reports the end
// of a failed load too.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "src/netimage/NetImage.h"
#include "tests/src/webcache/FrontFixture.h"
#include "tests/support/TinyPng.h"

namespace NetImageTest {
namespace {

using Brask::Tools::UWebCache::RequestData;

class NetImageTest : public WebCacheTest::FrontTestBase {
protected:
    void SetUp() override {
        FrontTestBase::SetUp();
        Serve("wide.png", TestSupport::TinyPng(8, 4, 0xFF0000FFu), "max-age=600");
        Serve("tall.png", TestSupport::TinyPng(2, 6, 0x00FF00FFu), "max-age=600");
        object_ = &Engine::GameObject::Create("Picture");
        Engine::RectTransform::Of(*object_).SetSizeDelta({30, 20});
        raw_ = &object_->AddComponent<Engine::RawImage>();
        net_ = &object_->AddComponent<NetImage>();
        net_->rawImg = raw_;
        Engine::GameObject& spinner = Engine::GameObject::Create("Spinner");
        net_->indicator = &spinner.AddComponent<LoadingIndicator>();
    }

    // The payload the component was given for this request (none before it answered).
    std::shared_ptr<RequestData> Payload() const {
        return net_->CurrentRequest() ? net_->CurrentRequest()->Data : nullptr;
    }
    bool IndicatorShown() const { return net_->indicator->gameObject().activeSelf(); }

    Engine::GameObject* object_ = nullptr;
    Engine::RawImage* raw_ = nullptr;
    NetImage* net_ = nullptr;
};

TEST_F(NetImageTest, TheRawImageFormShowsThePictureAtTheAskedWidthAndHoldsOneReference) {
    net_->prefectWidth = 100;
    int succeeded = 0;
    net_->LoadWithIndicator(Url("wide.png"), [&] { ++succeeded; });
    EXPECT_TRUE(IndicatorShown());
    EXPECT_EQ(raw_->color(), (Engine::Color{0, 0, 0, 0}));
    ASSERT_TRUE(Pump([&] { return succeeded > 0; }));

    EXPECT_FALSE(IndicatorShown());
    ASSERT_TRUE(raw_->texture());
    EXPECT_EQ(raw_->texture()->width(), 8);
    EXPECT_EQ(raw_->texture()->GetPixel(0, 0), (Engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(raw_->color(), Engine::Color::White());
    EXPECT_EQ(Engine::RectTransform::Of(*object_).sizeDelta(), (Engine::Vec2{100, 50}));
    auto first = Payload();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Tick(), 1);

    // Without a width the native size stays; the next load gives the first payload back.
    net_->prefectWidth = -1;
    net_->LoadWithIndicator(Url("tall.png"), [&] { ++succeeded; });
    EXPECT_EQ(first->Tick(), 0);
    ASSERT_TRUE(Pump([&] { return succeeded > 1; }));
    EXPECT_EQ(raw_->texture()->height(), 6);
    EXPECT_EQ(Engine::RectTransform::Of(*object_).sizeDelta(), (Engine::Vec2{2, 6}));
    EXPECT_EQ(Payload()->Tick(), 1);
}

TEST_F(NetImageTest, ASecondQuickLoadAbortsTheFirstAndOnlyTheSecondPictureShows) {
    int firstDone = 0, secondDone = 0;
    net_->LoadWithIndicator(Url("wide.png"), [&] { ++firstDone; });
    net_->LoadWithIndicator(Url("tall.png"), [&] { ++secondDone; });
    // The abort ran the first load's end at once: the spinner is hidden while the second loads.
    EXPECT_FALSE(IndicatorShown());
    ASSERT_TRUE(Pump([&] { return secondDone > 0; }));
    runtime_.RunFrames(5);
    EXPECT_EQ(firstDone, 0);
    ASSERT_TRUE(raw_->texture());
    EXPECT_EQ(raw_->texture()->height(), 6);
}

TEST_F(NetImageTest, ADestroyedComponentGivesItsReferenceBackAndIgnoresALateAnswer) {
    int done = 0;
    net_->LoadWithIndicator(Url("wide.png"), [&] { ++done; });
    ASSERT_TRUE(Pump([&] { return done > 0; }));
    auto shown = Payload();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->Tick(), 1);

    // A load still under way when the component goes: its answer reaches nothing.
    Serve("slow.png", TestSupport::TinyPng(4, 4), "max-age=600");
    net_->LoadWithIndicator(Url("slow.png"), [&] { ++done; });
    EXPECT_EQ(shown->Tick(), 0);
    Engine::Destroy(net_);
    runtime_.RunFrames(30);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(shown->Tick(), 0);
}

TEST_F(NetImageTest, TheSpriteRendererFormScalesThePictureAndReportsAFailedLoadToo) {
    auto& renderer = Engine::GameObject::Create("Cover").AddComponent<Engine::SpriteRenderer>();
    net_->spriteRenderer = &renderer;
    Game::Models::ImageModel cover;
    cover.Urls = std::vector<std::string>{Url("wide.png"), Url("tall.png")};
    int done = 0;
    net_->LoadWithIndicatorWithSpriteRender(cover, [&] { ++done; });
    ASSERT_TRUE(Pump([&] { return done == 1; }));
    ASSERT_TRUE(renderer.sprite());
    EXPECT_EQ(renderer.sprite()->texture()->width(), 30);
    EXPECT_EQ(renderer.sprite()->texture()->height(), 20);
    EXPECT_EQ(renderer.sprite()->pivot(), (Engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(renderer.color(), Engine::Color::White());

    cover.Urls = std::vector<std::string>{Url("missing.png")};
    net_->LoadWithIndicatorWithSpriteRender(cover, [&] { ++done; });
    ASSERT_TRUE(Pump([&] { return done == 2; }));
    EXPECT_FALSE(IndicatorShown());

    // No address: nothing loads and no end runs.
    net_->LoadWithIndicatorWithSpriteRender(std::nullopt, [&] { ++done; });
    runtime_.RunFrames(10);
    EXPECT_EQ(done, 2);
}

} // namespace
} // namespace NetImageTest
