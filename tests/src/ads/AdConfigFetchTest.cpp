// The ad configuration's fetch over the socket, against the local game server on loopback: the
// start-up step that waits on the first launch only, the retry loop every 10 s of game time, and
// what a reply stores. The game clock is the test's; the network is pumped for real each frame.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/net/WebSocketService.h"
#include "engine/storage/PlayerPrefs.h"
#include "server/AdvertiseConfig.h"
#include "server/GameServer.h"
#include "src/ads/ADConfigManager.h"
#include "src/ads/AdIDItem.h"
#include "src/net/EngineWebSocketTransport.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/net/URLHelper.h"
#include "tests/src/ads/AdsFixture.h"

using namespace AdTest;
using Pelk::Ads::ADConfigManager;
using namespace std::chrono_literals;

namespace {

class AdConfigFetchTest : public AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        server.Start();
        Pelk::Global::URLHelper::SetHosts({.apiHost = server.endpoint(),
                                           .apiScheme = "http",
                                           .socketHost = server.endpoint(),
                                           .socketScheme = "ws"});
        GlobalWebSocketHelper::ForgetConnection();
        GlobalWebSocketHelper::SetTransportFactory(
            Game::WebSocket::EngineWebSocketTransport::Factory());
        Engine::Task<void> connect = GlobalWebSocketHelper::ConnectAsync(true);
        ASSERT_TRUE(Step([&] { return connect.IsCompleted(); }, 5));
        connect.Result();
    }
    void TearDown() override {
        GlobalWebSocketHelper::ForgetConnection();
        runtime.reset();
        server.Stop();
        AdsFixture::TearDown();
    }
    // Frames of dt game seconds, each after a short wait for socket activity, until done() holds or
    // `gameSeconds` have passed.
    bool Step(const std::function<bool()>& done, double gameSeconds, double dt = 0.05) {
        for (double t = 0; t < gameSeconds; t += dt) {
            if (done()) return true;
            Engine::WebSocketService::Current().Wait(0.002);
            runtime->RunFrames(1, dt);
        }
        return done();
    }
    size_t Fetches() { return server.sockets().Frames("c_advertise_config").size(); }
    std::string StoredManualId() {
        ADConfigManager::Instance().DestroyImmediate(); // the next launch reads the stored copy
        auto id = Pelk::Ads::AdIDItem::ConvertFrom(
            ADConfigManager::Instance().config.ManualAd->RewardVideo, "max");
        return id ? id->id.value_or("") : "";
    }
    int HasFetchedKey() {
        return Engine::PlayerPrefs::GetInt(ADConfigManager::Keys::HAS_FETCHED_KEY, 0);
    }

    PomvexServer::GameServer server{PomvexServer::GameServerOptions{.checkIdSalt = ShippedSalt()}};
};

TEST_F(AdConfigFetchTest, TheFirstLaunchWaitsForOneAttemptAndRetriesEveryTenSecondsUntilAReply) {
    server.sockets().ScriptError("c_advertise_config", 500, "busy", "", 3);
    Engine::Task<void> launch = ADConfigManager::Instance().DidFinishLaunch();
    ASSERT_TRUE(Step([&] { return launch.IsCompleted(); }, 5)) << "one attempt, then on";
    EXPECT_EQ(Fetches(), 1u);
    EXPECT_EQ(HasFetchedKey(), 0);

    // Two more errors 10 and 20 s later, then the reply at 30 s ends the loop.
    EXPECT_FALSE(Step([&] { return Fetches() == 2; }, 9.5)) << "not before 10 s";
    ASSERT_TRUE(Step([&] { return Fetches() == 2; }, 1));
    ASSERT_TRUE(Step([&] { return Fetches() == 4; }, 21));
    ASSERT_TRUE(Step([&] { return ADConfigManager::Instance().hasFetched; }, 5));
    EXPECT_EQ(HasFetchedKey(), 1);
    Step([] { return false; }, 30);
    EXPECT_EQ(Fetches(), 4u) << "a success ends the retries";
    EXPECT_EQ(StoredManualId(), PomvexServer::AdvertiseConfig::kRewardedId)
        << "the reply takes effect at the next launch";
}

TEST_F(AdConfigFetchTest, ALaterLaunchDoesNotWaitAndARetryPassNeverStartsASecondLoop) {
    Engine::PlayerPrefs::SetInt(ADConfigManager::Keys::HAS_FETCHED_KEY, 1);
    server.sockets().ScriptError("c_advertise_config", 500, "busy", "", 2);
    Engine::Task<void> launch = ADConfigManager::Instance().DidFinishLaunch();
    EXPECT_TRUE(launch.IsCompleted()) << "the fetch runs in the background";
    ASSERT_TRUE(Step([&] { return Fetches() == 1; }, 2));
    // The loop's own failed pass at 10 s does not start another loop: one fetch at 20 s, not two.
    ASSERT_TRUE(Step([&] { return ADConfigManager::Instance().hasFetched; }, 25));
    Step([] { return false; }, 1);
    EXPECT_EQ(Fetches(), 3u);
}

TEST_F(AdConfigFetchTest, AReplyWithoutAManualOrPassivePartStoresNothingButEndsTheFetching) {
    server.sockets().SetReply("c_advertise_config", R"({"banner_ad":{"disable":true}})");
    Engine::Task<void> launch = ADConfigManager::Instance().DidFinishLaunch();
    ASSERT_TRUE(Step([&] { return launch.IsCompleted(); }, 5));
    EXPECT_TRUE(ADConfigManager::Instance().hasFetched);
    EXPECT_EQ(HasFetchedKey(), 1);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(ADConfigManager::Keys::AD_CONFIG_KEY));
    EXPECT_EQ(StoredManualId(), Pelk::Ads::BuiltInAdIds::ManualId) << "the built-in default stays";
}

} // namespace
