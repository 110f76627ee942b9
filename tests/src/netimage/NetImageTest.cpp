// The network image against the in-process game server's file route: the raw image form shows the
// picture at the asked width, a newer load aborts or releases the older one, a destroyed component
// gives its reference back and ignores a late answer, and the sprite-renderer form reports the end
// of a failed load too.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "tests/src/netimage/NetImageFixture.h"

namespace NetImageTest {
namespace {

class NetImageTest : public NetImageTestBase {};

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
