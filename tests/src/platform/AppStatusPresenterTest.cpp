// The life-cycle fan-out: the order of the background steps, the launch's resume report, the
// foreground's time synchronisation and notification, and the quit path with its logs stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "src/foundation/DesktopLifecycle.h"
#include "src/foundation/NotificationCenter.h"
#include "src/foundation/SaveHelper.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/platform/AppStatusPresenter.h"
#include "src/platform/Tracker.h"
#include "src/platform/UniversalLog.h"
#include "tests/src/platform/PlatformFixture.h"

using namespace PlatformTest;
using Engine::Application;
using Game::Helper::SaveHelper;
using Game::Manager::NotificationCenter;

namespace {

// The steps under test are replaced by recorders that append to one list. The save and
// configuration entries also note which log labels were in storage at that moment, so the list
// shows both the order of the steps and when the log was written between them.
class AppStatusPresenterTest : public PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        Pelk::Utility::BaseUtilities::Sources sources;
        // The lambda reads the field at each call, so a test moves the server clock by assigning
        // to it.
        sources.serverMilliseconds = [this] { return now; };
        Pelk::Utility::BaseUtilities::SetSources(std::move(sources));
        SaveHelper::SetStep(SaveHelper::Step::GameDataManager,
                            [this] { steps.push_back("save pass, stored log: " + StoredLog()); });
        AppStatusPresenter::SetSteps(
            {.dynamicConfigEnterBackground =
                 [this] { steps.push_back("dynamic configuration, stored log: " + StoredLog()); },
             .sendQuitGameLog =
                 [this] {
                     steps.push_back("quit game log");
                     // The quit step sends a log of its own, so a test can check that entries made
                     // this late still reach storage.
                     Tracker::Send(Tracker::Category::MAINGAME, Tracker::Event::PLAYROOM,
                                   "gameover");
                 }});
        auto& center = NotificationCenter::DefaultCenter();
        center.AddObserver(this, NotificationCenter::Name::ApplicationDidEnterBackground,
                           [this] { steps.push_back("background posted"); });
        center.AddObserver(this, NotificationCenter::Name::ApplicationDidEnterForeground,
                           [this] { steps.push_back("foreground posted"); });
        // The presenter is fetched after the steps and observers are in place, so nothing it
        // triggers goes unrecorded.
        presenter = AppStatusPresenter::Instance();
    }
    // The observers and steps capture this fixture and are held by process-wide objects, so they
    // have to be removed before it is destroyed.
    void TearDown() override {
        auto& center = NotificationCenter::DefaultCenter();
        center.RemoveObserver(this, NotificationCenter::Name::ApplicationDidEnterBackground);
        center.RemoveObserver(this, NotificationCenter::Name::ApplicationDidEnterForeground);
        AppStatusPresenter::SetSteps({});
        SaveHelper::SetStep(SaveHelper::Step::GameDataManager, {});
        PrefsFixture::TearDown();
    }
    // Joins the labels of the stored queue in order, such as "enter,quit". A missing key and an
    // empty queue both give "none".
    static std::string StoredLog() {
        const std::string stored =
            Engine::PlayerPrefs::GetString(ServerLogManager::Keys::KEY_MAIN_QUEUE, "");
        std::string labels;
        if (!stored.empty())
            for (const Engine::Json& r : Engine::ParseJson(stored).value)
                labels += (labels.empty() ? "" : ",") + r["label"].get<std::string>();
        return labels.empty() ? "none" : labels;
    }
    int Saves() const {
        int n = 0;
        // Matches the start of the entry, because its end varies with the stored labels; each
        // match adds 1.
        for (const std::string& s : steps) n += s.rfind("save pass", 0) == 0;
        return n;
    }

    Engine::Runtime runtime;
    int64_t now = 1'000;
    std::vector<std::string> steps;
    AppStatusPresenter* presenter = nullptr;
};

TEST_F(AppStatusPresenterTest, BackgroundRunsItsStepsInOrderAndTheLaunchResumeStartsNothing) {
    ASSERT_TRUE(presenter);
    // This entry is the marker for the log step: the save pass still sees "none" and the
    // configuration step sees "before", so the log was stored between the two.
    Tracker::SendStr("test", "event", "before");
    Application::NotifyLaunchResume();
    Application::NotifyLaunchResume(); // once per runtime
    EXPECT_TRUE(steps.empty());

    Application::NotifyPause(true);
    EXPECT_FALSE(presenter->IsForegroundState());
    EXPECT_EQ(steps, (std::vector<std::string>{"background posted", "save pass, stored log: none",
                                               "dynamic configuration, stored log: before"}))
        << "notification, save pass, server log, dynamic configuration";

    steps.clear();
    Application::NotifyPause(false);
    EXPECT_TRUE(presenter->IsForegroundState());
    EXPECT_EQ(steps, std::vector<std::string>{"foreground posted"});
}

TEST_F(AppStatusPresenterTest, WithoutTheLaunchReportTheFirstResumeIsTheOneConsumed) {
    Application::NotifyPause(true);
    Application::NotifyPause(false);
    // The first resume is taken as the launch's own and posts nothing. The second pair below posts
    // once, so the total is 1 for two resumes.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "foreground posted"), 0);
    Application::NotifyPause(true);
    Application::NotifyPause(false);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "foreground posted"), 1);
}

TEST_F(AppStatusPresenterTest, TwoBackgroundReportsCountTwiceAndKeepTheFirstTime) {
    // The engine ignores a repeated report; a phone may deliver two, straight to the behaviour.
    presenter->OnApplicationPause(true);
    // The clock moves between the reports, so a second report that overwrote the time would leave
    // 5000 instead of 1000.
    now = 5'000;
    presenter->OnApplicationPause(true);
    EXPECT_EQ(presenter->EnterBackgroundCount(), 2);
    EXPECT_EQ(presenter->lastEnterBackgroundTime, 1'000);
    EXPECT_EQ(Saves(), 2);
}

TEST_F(AppStatusPresenterTest, ClosingTheWindowRunsTheBackgroundThenQuitAndStoresTheQuitLogs) {
    UniversalLog::SetUp();
    Application::NotifyLaunchResume();
    // Dropping what the launch recorded leaves the entries of the quit alone to be checked.
    steps.clear();
    // No pause is reported first, so the quit path has to run the background steps itself.
    Game::Helper::DesktopLifecycle::Quit();
    EXPECT_TRUE(presenter->isQuitting);
    EXPECT_EQ(Saves(), 1);
    EXPECT_NE(std::find(steps.begin(), steps.end(), "quit game log"), steps.end());
    // The play log of the game left and the app's quit are in storage for the next launch.
    EXPECT_EQ(StoredLog(), "enter,foreground,background,gameover,quit");
    EXPECT_TRUE(runtime.quitRequested());
}

TEST_F(AppStatusPresenterTest, MinimisingClosingAndQuittingEachRunTheSavePassOnce) {
    Application::NotifyPause(true); // minimised
    EXPECT_EQ(Saves(), 1);
    // The resume is needed for the next pause to count, since the engine ignores a repeated report
    // of the same state.
    Application::NotifyPause(false);
    // The window closes: the back end reports pause, then quit; the quit path adds no second pass.
    Application::NotifyPause(true);
    Game::Helper::DesktopLifecycle::Quit();
    // One pass from minimising and one from the pause on closing make 2; a third would mean that
    // quitting saved again while already in the background.
    EXPECT_EQ(Saves(), 2);
    EXPECT_TRUE(runtime.quitRequested());
}

TEST_F(AppStatusPresenterTest, AHeadlessRunThatQuitsSavesToo) {
    runtime.RunFrames(3);
    // Only frames ran before this and no pause was reported, so the single save pass must come
    // from quitting itself.
    Game::Helper::DesktopLifecycle::Quit();
    EXPECT_EQ(Saves(), 1);
    EXPECT_TRUE(Application::isQuitting());
}

} // namespace
