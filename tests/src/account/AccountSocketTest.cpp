// The account services over the game socket, against the local game server on loopback: the app
// configuration fetch and its cache, the dynamic configuration, the wealth (also brought by the
// currency error), privileges and rights with the save pass, reward claims, and hints with their push.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/storage/PlayerPrefs.h"
#include "server/AccountReplies.h"
#include "server/ScriptedReply.h"
#include "src/account/AppDynamicConfigManager.h"
#include "src/account/PrivilegeManager.h"
#include "src/account/RewardClaim.h"
#include "src/account/UserManager.h"
#include "src/foundation/SaveHelper.h"
#include "src/net/ErrorInfo.h"
#include "tests/src/account/AccountFixture.h"

namespace {

using namespace std::chrono_literals;
using Engine::PlayerPrefs;
using Game::Models::PrivilegeModel;
using Pelk::Global::AppConfigManager;
using Pelk::Global::PrivilegeManager;
using Pelk::Global::UserManager;

// Starts each test on a standing connection and records what the account services hand outward:
// tracked events, the consent flag and banner hides. The callbacks write straight into this
// object, and they stay in place across NextLaunch(), so one test can compare what two launches
// reported.
class AccountSocketTest : public AccountTest::AccountTestBase {
protected:
    void SetUp() override {
        AccountTestBase::SetUp();
        AppConfigManager::SetCollaborators(
            {.sendTrackServerLog =
                 [this](const std::string& event, const std::string& label) {
                     events_.push_back(event + ":" + label);
                 },
             .setNeedAwaitGDPR = [this](bool value) { needAwaitGDPR_ = value; }});
        // This callback captures the fixture as well. It is set before Connect() so that traffic
        // on the new connection already finds it.
        PrivilegeManager::SetCollaborators({.hideBanner = [this] { ++bannerHides_; }});
        Connect();
    }
    // The base class clears the collaborators of AppConfigManager and ABManager but not these, so
    // they must go here; otherwise PrivilegeManager would keep a callback into a destroyed
    // fixture.
    void TearDown() override {
        PrivilegeManager::SetCollaborators({});
        AccountTestBase::TearDown();
    }
    auto& ws() { return server.sockets(); }

    // Tracked events in call order, each as "event:label".
    std::vector<std::string> events_;
    // Empty means that the callback has not run, which a plain bool could not tell apart from a
    // call with false.
    std::optional<bool> needAwaitGDPR_;
    int bannerHides_ = 0;
};

TEST_F(AccountSocketTest,
       TheAppConfigurationReplacesTheOldOneIsCachedAndNamesTheGroupOncePerInstall) {
    // The identity reply's switch holds until the configuration arrives without one.
    AppConfigManager::Instance().SetWQMS(false);
    // The reply has no "wqms" key, and a missing key reads as true. The false set above must
    // therefore give way to the default and not survive the fetch.
    ws().SetReply("c_app_config", R"({"await_gdpr":false,"quality":3,"ip_list":"10.0.0.9"})");
    Await(AppConfigManager::Instance().FetchAsync({{{"extra", "1"}, {"screen_width", "9"}}}));
    EXPECT_TRUE(AppConfigManager::WQMS());
    EXPECT_EQ(AppConfigManager::Instance().TryGetNumValue("quality"), 3.0);
    EXPECT_EQ(events_, (std::vector<std::string>{"wq_group:true"}));
    EXPECT_EQ(needAwaitGDPR_, false);
    // The request carries the device description, with the caller's entries on top.
    const std::vector<Engine::Json> sent = SentPayloads("c_app_config");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value("extra", ""), "1");
    EXPECT_EQ(sent[0].value("screen_width", ""), "9");
    // Values travel as text, numbers included, so a numeric entry added to the device description
    // would fail here.
    for (const auto& [key, value] : sent[0].items()) EXPECT_TRUE(value.is_string()) << key;

    // The next launch reads the cached copy before any fetch.
    NextLaunch();
    // Read before Connect(), so the value can come from nowhere but the preference store. The
    // single string in "ip_list" comes back as a list of one.
    EXPECT_EQ(AppConfigManager::IPsList(), (std::vector<std::string>{"10.0.0.9"}));
    Connect();
    ws().SetReply("c_app_config", R"({"wqms":false})");
    Await(AppConfigManager::Instance().FetchAsync());
    EXPECT_FALSE(AppConfigManager::WQMS());
    EXPECT_EQ(events_.size(), 1u) << "the group is named once per install";
    EXPECT_EQ(needAwaitGDPR_, true) << "a configuration without the key waits for the consent step";
}

TEST_F(AccountSocketTest, AnEmptyReplyFailsTheFetchAndAServerErrorIsSilentBothKeepingTheCopyInUse) {
    // Nothing is scripted yet, so this takes the server's own configuration, whose "quality" is 2.
    // That value and the saved text are the baseline both failures below are measured against.
    Await(AppConfigManager::Instance().FetchAsync());
    const std::string cached = PlayerPrefs::GetString(AppConfigManager::Keys::APP_CONFIG_SAVE_KEY);
    // An object without members counts as no answer and throws to the caller, unlike the server
    // error further down, after which the same call ends normally.
    ws().SetReply("c_app_config", "{}");
    try {
        Await(AppConfigManager::Instance().FetchAsync());
        ADD_FAILURE() << "an empty configuration was taken";
    } catch (const Pelk::Network::ErrorInfo::NoResponseExceptionModel&) {}
    ws().ScriptError("c_app_config", 3, "busy");
    // The first fetch has already set the flag. Emptying it makes the next check show whether the
    // failed fetch called the callback again.
    needAwaitGDPR_.reset();
    Await(AppConfigManager::Instance().FetchAsync());
    EXPECT_FALSE(needAwaitGDPR_);
    EXPECT_EQ(AppConfigManager::Instance().TryGetNumValue("quality"), 2.0);
    EXPECT_EQ(PlayerPrefs::GetString(AppConfigManager::Keys::APP_CONFIG_SAVE_KEY), cached);
}

TEST_F(AccountSocketTest, TheDynamicConfigurationAddsAbEntriesToTheQueryAndIsSavedInTheBackground) {
    using Pelk::AppDynamicConfigManager;
    // The entry's "api_key" becomes the name of the query parameter and "default_value" its value,
    // so this one yields ab_bt with the value blue.
    ws().SetReply("c_dynamic_config",
                  R"({"ab_configs":{"board_tint":{"key":"board_tint","api_key":"ab_bt",)"
                  R"("default_value":"blue","version":"1.0"}},"spotlight_config":{}})");
    // Going to the background before any fetch must write nothing, or an empty configuration would
    // be stored as if it had been received.
    AppDynamicConfigManager::Instance().EnterBackground();
    EXPECT_FALSE(PlayerPrefs::HasKey(AppDynamicConfigManager::SaveModel.ToString()));
    Await(AppDynamicConfigManager::Instance().FetchAsync());
    const Pelk::Global::QueryParams params = Pelk::Global::URLHelper::CommonParams();
    ASSERT_TRUE(params.Find("ab_bt"));
    EXPECT_EQ(*params.Find("ab_bt"), std::optional<std::string>("blue"));
    AppDynamicConfigManager::Instance().EnterBackground();
    EXPECT_TRUE(PlayerPrefs::HasKey(AppDynamicConfigManager::SaveModel.ToString()));

    // A failed fetch at start-up turns into the retry loop, which keeps one loop only.
    ws().ScriptError("c_dynamic_config", 3, "busy", {}, -1);
    NextLaunch();
    Connect();
    // Await rethrows a task's failure, so this line also checks that the start-up call ends
    // normally although the server refuses the request.
    Await(AppDynamicConfigManager::Instance().DidFinishLaunchAsync());
    EXPECT_TRUE(AppDynamicConfigManager::Instance().IsAutoLoading());
}

TEST_F(AccountSocketTest, TheCurrencyErrorBringsTheWealthAndItsRightsFollowEveryNewWealth) {
    // The definitions the server gives grant the no-ads right.
    Await(PrivilegeManager::Instance().GetPrivilegeInfoAtSplash());
    // A right needs both a definition and a held privilege. The definitions are loaded here but no
    // wealth is, so passive ads are not skipped yet.
    EXPECT_FALSE(PrivilegeManager::Instance().SkipPassiveAD());

    // Two privileges are held but "unknown" has no definition, so the checks below expect two
    // entries in the wealth and one right.
    ws().SetReply("c_user_wealth",
                  R"({"privileges":[{"id":"privilege_no_ad","expiration":-1},{"id":"unknown"}]})");
    ws().ScriptError("c_app_config", 19, "not enough coins");
    // The test does not ask for the wealth itself: error code 19 on an unrelated request is what
    // sets off that fetch.
    Await(AppConfigManager::Instance().FetchAsync());
    ASSERT_TRUE(RunUntil([] { return UserManager::Wealth().has_value(); }));
    EXPECT_EQ(UserManager::Wealth()->Privileges.size(), 2u);
    EXPECT_TRUE(PrivilegeManager::Instance().SkipPassiveAD());
    EXPECT_EQ(PrivilegeManager::Instance().RightsDict().size(), 1u);
    EXPECT_EQ(bannerHides_, 1) << "the granted right sends a showing banner away";

    // A pushed wealth without the privilege takes the right away.
    UserManager::Instance().StartListen();
    ASSERT_TRUE(PomvexServer::PushUserWealth(ws(), R"({"privileges":[{"id":"unknown"}]})"));
    ASSERT_TRUE(RunUntil([] { return !PrivilegeManager::Instance().SkipPassiveAD(); }));

    // A reply without data is an answer: no wealth, no rights.
    ws().SetReply("c_user_wealth", "null");
    UserManager::Instance().FetchUserWealth();
    ASSERT_TRUE(RunUntil([] { return !UserManager::Wealth().has_value(); }));
    EXPECT_TRUE(PrivilegeManager::Instance().RightsDict().empty());
    EXPECT_EQ(bannerHides_, 1) << "losing the right hides nothing";
    // A null payload is a valid answer and not a failed conversion, so it must not reach crash
    // reporting.
    EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(AccountSocketTest, EveryWealthReplyOnTheCurrencyErrorRoadLeavesTheCallerItsOwnError) {
    struct Case {
        const char* name;
        const char* wealthPayload;
        bool wealthCleared; // else the wealth held before stays
        bool reported;      // a payload that does not convert reaches crash reporting
    };
    // Null is an answer and clears the wealth. The other two payloads cannot be converted, so the
    // wealth held before stays and one report is made.
    const Case cases[] = {
        {"no data", "null", true, false},
        {"a list, not an object", "[1,2]", false, true},
        {"privileges of the wrong type", R"({"privileges":"all"})", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra fetch at the end of a round meets the same wealth payload and may report
        // again, so the count has to start from zero each time.
        recorder_.reports.clear();
        // Seeded in every round, because the first case clears it. Without a held wealth, "kept"
        // and "cleared" would look the same.
        UserManager::SyncWealthModel(UserManager::WealthModel{{PrivilegeModel{"privilege_no_ad"}}});
        ws().SetReply("c_user_wealth", c.wealthPayload);
        ws().ScriptError("c_app_config", 19, "not enough coins");
        // Sent directly and not through FetchAsync(), which swallows server errors and would hide
        // the one the caller receives.
        const Game::WebSocket::Response<Engine::Json> response =
            Await(Game::WebSocket::GlobalWebSocketHelper::SendRequestMessage<Engine::Json>(
                Game::WebSocket::ClientMessageType::C_APP_CONFIG));
        ASSERT_TRUE(response.Error);
        EXPECT_EQ(response.Error->ErrorCode, 19);
        EXPECT_EQ(response.Error->Message, "not enough coins");
        // Checked without running more frames: the caller's task must not end until the wealth
        // reply has been dealt with.
        EXPECT_EQ(UserManager::Wealth().has_value(), !c.wealthCleared);
        EXPECT_EQ(recorder_.reports.size(), c.reported ? 1u : 0u);
        // The start-up's own fetch meets the same road and goes on silently.
        ws().ScriptError("c_app_config", 19, "not enough coins");
        EXPECT_NO_THROW(Await(AppConfigManager::Instance().FetchAsync()));
    }
}

TEST_F(AccountSocketTest, AServerErrorWithoutACodeIsAnErrorAndAnUnreadablePayloadRunsNoAction) {
    // An error with code 0: the app configuration stays silently, a claim reports its error.
    Await(AppConfigManager::Instance().FetchAsync());
    // Being an error depends on the error's presence, not on a nonzero code. Testing the code
    // alone would treat this reply as a success.
    ws().ScriptError("c_app_config", 0, "no code");
    EXPECT_NO_THROW(Await(AppConfigManager::Instance().FetchAsync()));
    EXPECT_EQ(AppConfigManager::Instance().TryGetNumValue("quality"), 2.0);
    ws().ScriptError("c_reward_claim", 0, "no code");
    int claimed = 0;
    std::string failure;
    Await(Pelk::Utility::RewardClaim::Claim(
        "daily-1", 1.0f, [&] { ++claimed; }, [&](const auto& error) { failure = error.Message; }));
    EXPECT_EQ(failure, "no code");
    EXPECT_EQ(claimed, 0);

    // Payloads there but unreadable: each task fails and runs neither of its actions.
    UserManager::SyncWealthModel(UserManager::WealthModel{{PrivilegeModel{"privilege_no_ad"}}});
    ws().SetReply("c_user_wealth", "[1,2]");
    // On the currency error the same payload ends in a crash report; awaited directly, it throws
    // to the caller and the success action stays out.
    EXPECT_ANY_THROW(Await(UserManager::Instance().FetchUserWealthAsync([&] { ++claimed; })));
    EXPECT_TRUE(UserManager::Wealth().has_value()) << "the wealth was cleared";
    // The definition is a list where an object is needed. The fetch fails as a whole, so the
    // manager must not count as fetched.
    ws().SetReply("c_privilege_info", R"({"privilege_no_ad":[1]})");
    EXPECT_ANY_THROW(Await(PrivilegeManager::Instance().GetPrivilegeInfoAtSplash()));
    EXPECT_FALSE(PrivilegeManager::Instance().Fetched());
    ws().SetReply("c_reward_claim", "[1]");
    // Still holds "no code" from the first claim. Once emptied, it shows that the error action is
    // kept for server errors and does not run for an unreadable payload.
    failure.clear();
    EXPECT_ANY_THROW(Await(Pelk::Utility::RewardClaim::Claim(
        "daily-2", 1.0f, [&] { ++claimed; }, [&](const auto& error) { failure = error.Message; })));
    EXPECT_EQ(claimed, 0);
    EXPECT_TRUE(failure.empty());
}

TEST_F(AccountSocketTest, ADynamicConfigurationEntryWithAMemberOfTheWrongTypeIsLeftOutAlone) {
    using Pelk::AppDynamicConfigManager;
    // In "drop_speed" the version is the number 7, while "board_tint" has text there. The bad
    // entry is dropped alone, and its parameter ab_ds stays out of the query.
    ws().SetReply("c_dynamic_config",
                  R"({"ab_configs":{"board_tint":{"key":"board_tint","api_key":"ab_bt",)"
                  R"("default_value":"blue","version":"1.0"},)"
                  R"("drop_speed":{"key":"drop_speed","api_key":"ab_ds","version":7}},)"
                  R"("spotlight_config":{}})");
    Await(AppDynamicConfigManager::Instance().FetchAsync());
    ASSERT_TRUE(AppDynamicConfigManager::Instance().Fetched());
    const auto& entries = AppDynamicConfigManager::Instance().CurrentDynamicGamingSaveData().ABConfigs;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries.Find("board_tint"));
    const Pelk::Global::QueryParams params = Pelk::Global::URLHelper::CommonParams();
    EXPECT_TRUE(params.Find("ab_bt"));
    EXPECT_FALSE(params.Find("ab_ds"));
}

TEST_F(AccountSocketTest, TheEarliestExpiryDoesNotDependOnTheOrderOfPrivileges) {
    struct Case {
        std::vector<int64_t> expiries;
        int64_t earliest;
    };
    // A positive time beats both 0 and -1: {-1, 5000, 3000} gives 3000, and 0 with 5000 gives 5000
    // in either order. Without a positive time, 0 beats -1, and an empty list gives -1.
    const Case cases[] = {
        {{-1, 5000, 3000}, 3000}, {{0, 5000}, 5000}, {{5000, 0}, 5000},
        {{-1, -1}, -1},           {{0, -1}, 0},      {{}, -1},
    };
    for (const Case& c : cases) {
        UserManager::WealthModel wealth;
        for (int64_t at : c.expiries) wealth.Privileges.push_back({"p", at});
        UserManager::SyncWealthModel(wealth);
        EXPECT_EQ(UserManager::Instance().Expiration(), c.earliest)
            << testing::PrintToString(c.expiries);
    }
}

TEST_F(AccountSocketTest, TheExpiryWatchAsksForTheWealthOnceAPrivilegeHasEnded) {
    UserManager::WealthModel wealth;
    const int64_t now = Pelk::Utility::BaseUtilities::GetMillisecondTimestamp();
    // Times are in milliseconds, so the first privilege ends half a second from now. The entry
    // with -1 has no end and must not disturb the watch.
    wealth.Privileges = {{"privilege_no_ad", now + 500}, {"other", -1}};
    UserManager::SyncWealthModel(wealth);
    UserManager::Instance().StartTimer();
    // Starting the watch sends nothing by itself, so a frame seen later comes from the expiry.
    EXPECT_TRUE(ws().Frames("c_user_wealth").empty());
    ASSERT_TRUE(RunUntil([&] { return !ws().Frames("c_user_wealth").empty(); }, 8));
}

TEST_F(AccountSocketTest, DefinitionsAreAskedForOnlyWhereTheirTagsDiffer) {
    PrivilegeManager& privileges = PrivilegeManager::Instance();
    // Local definitions: "b" with tag 2 and "d" without a tag. Equal tags need no refresh, and two
    // absent tags count as equal; an unknown id such as "a" needs one even when no tag is given.
    privileges.PrivilegeInfoDict()["b"].VTag = "2";
    privileges.PrivilegeInfoDict()["d"].VTag = std::nullopt;
    EXPECT_FALSE(privileges.NeedRefresh("b", "2"));
    EXPECT_TRUE(privileges.NeedRefresh("b", "3"));
    EXPECT_FALSE(privileges.NeedRefresh("d", std::nullopt));
    EXPECT_TRUE(privileges.NeedRefresh("a", std::nullopt));

    int succeeded = 0;
    // Ids and tags pair up by position. "b" matches its stored tag and drops out, "a" and "c" are
    // unknown, and the second "a" is a duplicate, which leaves "a,c" in one request.
    Await(privileges.GetPrivilegeInfo(
        {"a", "b", "c", "a"}, {"1", "2", "1", "1"}, [&] { ++succeeded; }, nullptr));
    ASSERT_EQ(SentPayloads("c_privilege_info").size(), 1u);
    EXPECT_EQ(SentPayloads("c_privilege_info")[0], (Engine::Json{{"ids", "a,c"}}));
    EXPECT_EQ(succeeded, 1);
    // The reply is stored as it comes, under an id that was not among those asked for.
    EXPECT_TRUE(privileges.PrivilegeInfoDict().contains("privilege_no_ad"));

    // Nothing to refresh: no request, and the caller still hears of success.
    Await(privileges.GetPrivilegeInfo(
        "b", std::string("2"), [&] { ++succeeded; }, nullptr));
    EXPECT_EQ(SentPayloads("c_privilege_info").size(), 1u);
    EXPECT_EQ(succeeded, 2);

    // A server error goes to the caller's error action.
    ws().ScriptError("c_privilege_info", 5, "no");
    int errors = 0;
    // "z" is unknown, so a request does go out even without a tag. The success action may be null.
    Await(privileges.GetPrivilegeInfo("z", std::nullopt, nullptr,
                                      [&](const auto& error) { errors += error.ErrorCode == 5; }));
    EXPECT_EQ(errors, 1);
}

TEST_F(AccountSocketTest, ClaimsCarryTheirIdsAndHandTheRewardsOn) {
    // The first reward leaves out its quantity, which then reads as 1.
    ws().SetReply("c_privilege_reward", R"({"rewards":[{"type":1},{"type":1,"quantity":3}]})");
    std::optional<Game::Models::RewardsRespModel> granted;
    Await(PrivilegeManager::Instance().ClaimRewards(
        "privilege_no_ad", "claim-7", [&](const auto& reply) { granted = reply; }, nullptr));
    EXPECT_EQ(SentPayloads("c_privilege_reward")[0],
              (Engine::Json{{"id", "privilege_no_ad"}, {"claim_id", "claim-7"}}));
    ASSERT_TRUE(granted && granted->Rewards);
    EXPECT_EQ(granted->Rewards->at(0).Quantity, 1);
    EXPECT_EQ(granted->Rewards->at(1).Quantity, 3);
    EXPECT_EQ(SentPayloads("c_privilege_info").size(), 1u) << "the definition is fetched again";

    int claimed = 0;
    Await(Pelk::Utility::RewardClaim::Claim(
        "daily-1", 2.0f, [&] { ++claimed; }, nullptr));
    EXPECT_EQ(SentPayloads("c_reward_claim")[0],
              (Engine::Json{{"reward_id", "daily-1"}, {"factor", 2.0}}));
    EXPECT_EQ(claimed, 1);
    ws().ScriptError("c_reward_claim", 4, "claimed already");
    std::string message;
    Await(Pelk::Utility::RewardClaim::Claim(
        Game::Models::RewardReceiveModel{"gift-1", std::nullopt}, 1.0f, [&] { ++claimed; },
        [&](const auto& error) { message = error.Message; }));
    EXPECT_EQ(message, "claimed already");
    EXPECT_EQ(claimed, 1);
}

TEST_F(AccountSocketTest, TheSavePassKeepsTheWealthAndTheDefinitionsForTheNextLaunch) {
    Game::Helper::SaveHelper::Save();
    EXPECT_FALSE(PlayerPrefs::HasKey(UserManager::SAVE_KEY.ToString())) << "no wealth yet";
    EXPECT_FALSE(PlayerPrefs::HasKey(PrivilegeManager::SAVE_KEY.ToString()))
        << "the privilege manager does not exist yet";
    // Syncing a wealth also brings the privilege manager into being, since rights follow from the
    // wealth. The next save therefore writes its entry, with an empty dictionary because no
    // definition was fetched.
    UserManager::SyncWealthModel(UserManager::WealthModel{{{"privilege_no_ad", 99}}});
    Game::Helper::SaveHelper::Save();
    EXPECT_EQ(Engine::Json::parse(PlayerPrefs::GetString(PrivilegeManager::SAVE_KEY.ToString())),
              (Engine::Json{{"privilege_info_dict", Engine::Json::object()}}));

    NextLaunch();
    Connect();
    ws().ScriptError("c_user_wealth", 3, "down", {}, -1);
    // The saved wealth stands in while the server is down; the retry loop takes over.
    Await(UserManager::Instance().FetchAtSplash());
    ASSERT_TRUE(UserManager::Wealth());
    // As a millisecond time 99 is long past, yet the entry comes back unchanged: loading does not
    // drop ended privileges.
    EXPECT_EQ(UserManager::Wealth()->Privileges.at(0).Expiration, 99);
}

TEST_F(AccountSocketTest, HintsComeOncePerConnectionAndArePushedAndRefreshedWhenDue) {
    // Each stage below waits for this count to rise by one, so a stray notification would upset
    // the stages after it.
    int changes = 0;
    Pelk::HintManager::OnHintChanged().Subscribe([&] { ++changes; });
    ws().SetReply("c_hint", R"({"vip_entrance_visible":true})");
    Pelk::HintManager::Init();
    // A second Init() must not subscribe again, or the next connection would send two c_hint
    // requests.
    Pelk::HintManager::Init();
    // The next connection asks for the model once.
    GlobalWebSocketHelper::ForgetConnection();
    Connect();
    ASSERT_TRUE(RunUntil([&] { return changes == 1; }));
    // The first answer alone would not reveal a duplicate request, so a few more frames give one
    // time to arrive before the count is checked.
    RunFor(0.2);
    EXPECT_EQ(ws().Frames("c_hint").size(), 1u);
    auto model = Pelk::HintManager::CurHintModel();
    EXPECT_TRUE(model->VipEntranceVisible);
    // Keys missing from the reply take defaults: -1 for times and false for flags.
    EXPECT_EQ(model->RefreshTs, -1);
    EXPECT_EQ(model->DailyLoginTs, -1);
    EXPECT_FALSE(model->SevenDayChallengeVisible);

    // No refresh time: nothing to ask.
    Pelk::HintManager::RefreshHintIfNeed();
    // Server time and not the local clock, because the refresh time is compared with it. Moving
    // the delta later by the same 60 000 ms makes the refresh due without a real minute of
    // waiting.
    const int64_t now = Pelk::Global::TimeCorrectionManager::CurrentServerTimestamp();
    ASSERT_TRUE(PomvexServer::PushHint(
        ws(), Engine::Json{{"refresh_ts", now + 60'000}, {"daily_login_ts", 5}}.dump()));
    ASSERT_TRUE(RunUntil([&] { return changes == 2; }));
    EXPECT_EQ(Pelk::HintManager::CurHintModel()->DailyLoginTs, 5);
    Pelk::HintManager::RefreshHintIfNeed(); // a minute early
    RunFor(0.2);
    EXPECT_EQ(ws().Frames("c_hint").size(), 1u);
    // Once server time has reached it, one request carries the refresh time.
    Pelk::Global::TimeCorrectionManager::SetDelta(60'000);
    Pelk::HintManager::RefreshHintIfNeed();
    ASSERT_TRUE(RunUntil([&] { return changes == 3; }));
    ASSERT_EQ(SentPayloads("c_hint").size(), 2u);
    EXPECT_EQ(SentPayloads("c_hint")[1], (Engine::Json{{"refresh_ts", now + 60'000}}));
    // A server error keeps the model.
    ws().ScriptError("c_hint", 3, "busy");
    // Asked for directly: the last reply carried no refresh time, so RefreshHintIfNeed() would
    // send nothing.
    Pelk::HintManager::GetHint();
    // A refused request raises no change to wait for, so the test runs for a fixed time and then
    // checks that nothing moved.
    RunFor(0.3);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(Pelk::HintManager::CurHintModel()->VipEntranceVisible);
}

} // namespace
