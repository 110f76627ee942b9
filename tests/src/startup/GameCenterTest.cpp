// The app hub: one hub for the run, kept across scene loads; its timer puts back a screen sleep
// time-out that other code changed; its pointer test tells a press on an interface element from a
// press beside every element; its client ids have their fixed shape.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/loop/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "src/game/GameCenter.h"
#include "src/ui/ScreenKit.h"

namespace {

using Pelk::GameCenter;

class GameCenterTest : public testing::Test {
protected:
    void SetUp() override {
        Engine::Screen::SetSize(540, 960);
        runtime_.Service<Engine::EventSystem>();
    }
    Engine::Runtime runtime_;
};

TEST_F(GameCenterTest, OneHubForTheRunThatOutlivesTheScenes) {
    runtime_.world().RegisterScene("Other", [](Engine::Scene&) {});
    GameCenter* hub = GameCenter::Instance();
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->gameObject().name(), "(singleton) Pelk.GameCenter");
    runtime_.world().LoadScene("Other");
    runtime_.world().UnloadScene("Other");
    runtime_.RunFrames(2);
    EXPECT_EQ(GameCenter::Instance(), hub);
    EXPECT_EQ(runtime_.world().FindObjectsOfType<GameCenter>().size(), 1u);
}

TEST_F(GameCenterTest, TheTimerPutsBackTheSleepTimeOutOtherCodeChangedWithinTwoSeconds) {
    const int startedWith = Engine::Screen::sleepTimeout();
    GameCenter::Instance();
    runtime_.RunFor(1.1); // the first tick, a second after the hub woke, reads the app's value
    EXPECT_EQ(Engine::Screen::sleepTimeout(), startedWith);
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
    runtime_.RunFor(1.0); // the next tick comes two seconds after the first
    EXPECT_EQ(Engine::Screen::sleepTimeout(), Engine::SleepTimeout::NeverSleep);
    runtime_.RunFor(1.0);
    EXPECT_EQ(Engine::Screen::sleepTimeout(), startedWith);
}

TEST_F(GameCenterTest, APressOnAButtonIsOverTheInterfaceAPressBesideItIsNot) {
    Engine::GameObject& canvas = Engine::GameObject::Create("Canvas");
    ScreenKit::MakeCanvas(canvas, 0);
    ScreenKit::AddTapArea("Button", canvas.transform(),
                          ScreenKit::Place::Center({0, 600}, {300, 200}));
    GameCenter* hub = GameCenter::Instance();
    runtime_.RunFrames(1);
    Engine::ScriptedInput input;
    // The button sits above the middle (screen y grows upwards); the board's middle is empty.
    input.PressAt({270, 480 + 300});
    runtime_.RunFrames(1);
    EXPECT_TRUE(hub->IsPointerOverUIObject());
    input.Release();
    input.PressAt({270, 200});
    runtime_.RunFrames(1);
    EXPECT_FALSE(hub->IsPointerOverUIObject());
    input.Release();
}

TEST(GameCenterIds, AClientIdIsFiveCharactersOfOneGuidAndAWholeSecond) {
    const std::regex shape(
        "[0-9a-f]{5}[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string id = GameCenter::GenerateClientID();
        EXPECT_EQ(id.size(), 41u);
        EXPECT_TRUE(std::regex_match(id, shape)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 20u);
}

} // namespace
