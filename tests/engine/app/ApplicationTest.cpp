/*
 * Covers the Application facade from four sides: lifecycle reports, quitting and frame rate, the
 * data folder, and the environment it reports. The fixture tests hold a Runtime and record
 * behaviour callbacks and event subscribers in one shared log, so the order between the two kinds
 * of receiver can be compared. The folder and info tests run without a runtime of their own. They
 * change process-wide settings, such as environment variables, the data path and the reachability
 * override, and put them back before they end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"

using namespace Engine;

namespace {

// Written by both the listener component and the event subscribers, so one comparison covers what
// was reported and in which order.
std::vector<std::string> g_log;

class LifecycleListener : public MonoBehaviour {
public:
    void OnApplicationFocus(bool focused) override { g_log.push_back(focused ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { g_log.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { g_log.push_back("quit"); }
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        GameObject::Create("listener").AddComponent<LifecycleListener>();
        Application::focusChanged().Subscribe(
            [](bool f) { g_log.push_back(f ? "event:focus" : "event:blur"); });
        Application::pauseChanged().Subscribe(
            [](bool p) { g_log.push_back(p ? "event:pause" : "event:resume"); });
        Application::quitting().Subscribe([] { g_log.push_back("event:quit"); });
    }
    // Built with the fixture and so before SetUp runs, which means the listener object and the
    // subscriptions are made while this runtime exists.
    Runtime rt;
};

using Log = std::vector<std::string>;

TEST_F(ApplicationTest, LifecycleReportsReachBehavioursThenSubscribersOncePerChange) {
    struct Step {
        const char* what;
        std::function<void()> report;
        Log expected;
    };
    // The steps build on each other and cannot be reordered: each starts from the state the one
    // before left. The second loss of focus expects an empty log only because the first already
    // reported it, and the last step expects nothing because the quit was reported just before.
    const Step steps[] = {
        {"focus lost", [] { Application::NotifyFocus(false); }, {"blur", "event:blur"}},
        {"focus lost again: no change", [] { Application::NotifyFocus(false); }, {}},
        {"minimised", [] { Application::NotifyPause(true); }, {"pause", "event:pause"}},
        {"restored", [] { Application::NotifyPause(false); }, {"resume", "event:resume"}},
        {"focus back", [] { Application::NotifyFocus(true); }, {"focus", "event:focus"}},
        {"window closed: pause, then quit",
         [] {
             Application::NotifyPause(true);
             Application::NotifyQuit();
         },
         {"pause", "event:pause", "quit", "event:quit"}},
        {"quit only once", [] { Application::Quit(); }, {}},
    };
    for (const Step& s : steps) {
        // Emptied per step, so that each expectation names only what this step added.
        g_log.clear();
        s.report();
        EXPECT_EQ(g_log, s.expected) << s.what;
    }
    // The last pause was never followed by a resume, while focus came back earlier, so quitting
    // leaves both as they were.
    EXPECT_TRUE(Application::isPaused());
    EXPECT_TRUE(Application::isFocused());
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_TRUE(rt.quitRequested()) << "the loop stops";
}

TEST_F(ApplicationTest, QuitFromTheGameStopsTheLoopAfterTheFrame) {
    // Asks to quit in its first Update. Of the five frames requested only that one is run to its
    // end, hence a frame count of 1, and no pause is reported before this quit.
    class Quitter : public MonoBehaviour {
    public:
        void Update() override { Application::Quit(); }
    };
    GameObject::Create("quitter").AddComponent<Quitter>();
    rt.RunFrames(5);
    EXPECT_EQ(g_log, (Log{"quit", "event:quit"}));
    EXPECT_EQ(Time::frameCount(), 1);
}

TEST_F(ApplicationTest, TargetFrameRateIsTheLoops) {
    Application::SetTargetFrameRate(90);
    // Set through Application and read through both, so the two getters must agree on one value.
    EXPECT_EQ(rt.targetFrameRate(), 90);
    EXPECT_EQ(Application::targetFrameRate(), 90);
}

// Sets environment variables for one test and puts them back.
class Environment {
public:
    void Set(const char* name, const char* value) {
        // Only the first Set of a name saves the old value. The folder test sets XDG_DATA_HOME
        // four times, and a later save would record the test's own value as the original.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // Copied into a string at once, because the pointer from getenv may stop being valid
            // when the variable is changed.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Restoring in the destructor also covers a test that leaves early.
    ~Environment() {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    // An empty optional means the variable was not set at all, which differs from being set to an
    // empty string.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(ApplicationFolderTest, PersistentDataPathDefaultsOverrideAndCreation) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("pomvex-app-" + std::to_string(::getpid()));
    fs::remove_all(root);
    Environment env;
    // Moves the home folder under the test's root, so the cases that fall back to it create
    // nothing in the real one.
    env.Set("HOME", (root / "home").c_str());

    struct Case {
        const char* what;
        std::optional<std::string> xdg;
        std::string set;
        fs::path expected;
    };
    const std::string xdg = (root / "xdg").string();
    // The last case keeps XDG_DATA_HOME set, which shows that a chosen folder wins over it, and
    // its trailing slash is dropped: "chosen/" reads back as "chosen".
    const Case cases[] = {
        {"XDG_DATA_HOME", xdg, "", root / "xdg" / "pomvex"},
        {"relative XDG_DATA_HOME is ignored", "relative/dir", "",
         root / "home" / ".local" / "share" / "pomvex"},
        {"no XDG_DATA_HOME", std::nullopt, "", root / "home" / ".local" / "share" / "pomvex"},
        {"--data-dir", xdg, (root / "chosen/").string(), root / "chosen"},
    };
    for (const Case& c : cases) {
        env.Set("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        Application::SetPersistentDataPath(c.set);
        std::string path = Application::persistentDataPath();
        EXPECT_EQ(path, c.expected.string()) << c.what;
        EXPECT_TRUE(fs::is_directory(path)) << c.what << ": made when missing";
    }
    // The override outlives the test, so it is cleared before the folder it names is deleted.
    Application::SetPersistentDataPath("");
    fs::remove_all(root);
}

TEST(ApplicationFolderTest, TheFirstRunIsTheSessionThatMadeTheDataFolder) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("pomvex-firstrun-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Only "used" is made up front; "fresh" is left missing, and that difference decides the two
    // answers below.
    fs::create_directories(root / "used");

    Application::SetPersistentDataPath((root / "fresh").string());
    EXPECT_TRUE(Application::isFirstRun());
    EXPECT_TRUE(fs::is_directory(root / "fresh"));
    // The folder exists by now, so the answer has to be remembered rather than worked out again
    // from the disk.
    EXPECT_TRUE(Application::isFirstRun()) << "the whole session is the first run";

    Application::SetPersistentDataPath((root / "used").string());
    EXPECT_FALSE(Application::isFirstRun()) << "the folder was there before this session";

    Application::SetPersistentDataPath("");
    fs::remove_all(root);
}

TEST(ApplicationInfoTest, VersionPlatformAndReachability) {
    EXPECT_EQ(Application::version(), "1.0.0");
    EXPECT_EQ(Application::platform(), "Linux");

    // What the machine reports is not known in advance, so either value passes; it is kept to
    // check that lifting the override brings it back.
    NetworkReachability real = Application::internetReachability();
    EXPECT_TRUE(real == NetworkReachability::NotReachable ||
                real == NetworkReachability::ReachableViaLocalAreaNetwork);
    for (NetworkReachability fixed :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaLocalAreaNetwork}) {
        Application::SetInternetReachabilityOverride(fixed);
        EXPECT_EQ(Application::internetReachability(), fixed);
    }
    Application::SetInternetReachabilityOverride(std::nullopt);
    EXPECT_EQ(Application::internetReachability(), real);

    // Without a running runtime the application reads as focused and running.
    EXPECT_TRUE(Application::isFocused());
    EXPECT_FALSE(Application::isPaused());
}

} // namespace
