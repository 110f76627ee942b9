#include "tests/journeys/JourneyFixture.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "app/GameBoot.h"
#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/loop/Clock.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "sdk/appplatform/DesktopAppPlatform.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/startup/PromptDialog.h"
#include "src/startup/SplashScene.h"
#include "src/ui/BaseDialog.h"
#include "src/ui/ButtonExtension.h"
#include "tests/support/NetworkPump.h"
#include "tests/support/ProcessState.h"

namespace Journeys {

namespace {

// Launch gives this size to both the offscreen surface and Engine::Screen, and OnScreen clips
// against it. The three have to agree, or visible widgets would be judged off screen.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Partial overlap is enough: a rectangle at x = -100 with width 101 ends at 1 and counts, while
// one starting at x = 540 does not. Rectangles one pixel thick or less are treated as not drawn.
bool OnScreen(const Engine::Rect& rect) {
    return rect.width > 1 && rect.height > 1 && rect.xMax() > 0 && rect.x < kWidth &&
           rect.y + rect.height > 0 && rect.y < kHeight;
}

// Drawn: active, inside the screen, not faded out by its groups (a dialog still fading out counts).
bool Visible(const Engine::GameObject& object) {
    if (!object.activeInHierarchy()) return false;
    const auto* rect = object.GetComponent<Engine::RectTransform>();
    // An object without a RectTransform is not visible. Find and PressWidget rely on this when
    // they use the RectTransform of a visible object without a null check.
    if (!rect || !OnScreen(rect->screenRect())) return false;
    return Engine::CanvasGroup::AlphaFor(object.transform()) > 0.0f;
}

// The object's own name; a button that was pressed once carries its owner's name in front
// (ButtonExtension's click log renames it).
bool Named(const Engine::GameObject& object, const std::string& name) {
    const std::string& own = object.name();
    // The separator is part of the suffix, so a name that merely ends in the same letters does not
    // match. The size test also demands an owner's name in front of the separator.
    const std::string suffix = ButtonExtension::SPLIT + name;
    return own == name || (own.size() > suffix.size() && own.ends_with(suffix));
}

// The whole text must be equal; a part of a label does not match. Whether the object is active and
// on screen is left to Visible, which Find calls next.
bool ShownText(const Engine::GameObject& object, const std::string& text) {
    const auto* label = object.GetComponent<Engine::Text>();
    return label && label->enabled() && label->color().a > 0.01f && label->text() == text;
}

// One of the two lies inside the other: a press on either reaches the widget (a label inside a
// button, or an image inside a button's frame).
bool Related(const Engine::GameObject* a, const Engine::GameObject* b) {
    // The walk starts at the object itself, so an object is related to itself. Two siblings under
    // one parent are not related, because neither is an ancestor of the other.
    for (const Engine::Transform* t = &a->transform(); t; t = t->parent())
        if (&t->gameObject() == b) return true;
    for (const Engine::Transform* t = &b->transform(); t; t = t->parent())
        if (&t->gameObject() == a) return true;
    return false;
}

// Null means that no interface element takes a press at this point, which the board presses need
// and the widget presses reject. A missing event system gives null too.
Engine::GameObject* TopObjectAt(Engine::Vec2 screen) {
    Engine::EventSystem* events = Engine::EventSystem::Find();
    if (!events) return nullptr;
    std::vector<Engine::RaycastResult> hits = events->RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// "Root/.../Object": where an element sits, for failure messages.
std::string PathOf(const Engine::GameObject& object) {
    std::string path = object.name();
    for (const Engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

std::string Describe(Engine::Vec2 p) {
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

} // namespace

// ----- set-up -----------------------------------------------------------------------------------

void JourneyFixture::SetUp() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterized tests have slashes in their names, which would turn into subfolders. The suite
    // "Journeys/HomeJourney" becomes "Journeys_HomeJourney" here. The process id keeps test
    // processes running side by side out of each other's folders.
    for (char& c : name)
        if (c == '/') c = '_';
    folder_ = std::filesystem::path(testing::TempDir()) /
              ("pomvex-journey-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    server_ = std::make_unique<PomvexServer::GameServer>(PomvexServer::GameServerOptions{});
    server_->Start();
    // Read after Start and kept apart from the server object, so that RestartServer can listen on
    // the same port and Launch can still address it while the server is stopped.
    port_ = server_->port();
    TestSupport::ForgetProcessState();

    // The browser: every address the game opens is written down.
    const std::filesystem::path opener = folder_ / "opener.sh";
    // The script appends its first argument as one line to opened.txt, which OpenedPages reads.
    // The stream is a temporary, so the file is closed at the end of this statement, before
    // anything can run it.
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << (folder_ / "opened.txt").string()
                          << "'\n";
    // A file made by ofstream has no execute permission, and the opener has to be run as a
    // program.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    Engine::Application::SetUrlOpener(opener.string());
}

void JourneyFixture::TearDown() {
    // The runtime must still exist for the screenshot, so this comes before the quit. It is null
    // when the test failed before Launch created it. ADD_FAILURE serves here to print the details
    // with a test that has already failed.
    if (HasFailure() && runtime_) {
        std::string error;
        const std::filesystem::path frame = FailureFramePath();
        if (runtime_->Service<Engine::Graphics>().SaveScreenshot(frame.string(), &error))
            ADD_FAILURE() << "the last frame of the failed journey: " << frame.string()
                          << "\nshown texts: " << ScreenTexts();
        else
            ADD_FAILURE() << "the last frame could not be written: " << error;
    }
    if (runtime_) QuitFromWindow();
    Engine::Application::SetUrlOpener({});
    server_.reset();
    // After a failure the folder stays, with the game's data and the opened pages, for a look at
    // what happened.
    if (!HasFailure()) std::filesystem::remove_all(folder_);
}

// The picture goes to the working directory, outside the scratch folder. The name has no process
// id, so a repeated failure of the same test writes to the same path.
std::filesystem::path JourneyFixture::FailureFramePath() const {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("journey-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return std::filesystem::current_path() / (name + ".png");
}

void JourneyFixture::RestartServer() {
    // The old server goes first to free the port for the new one. A reference obtained from
    // server() before this call is dangling afterwards; call server() again.
    server_.reset();
    PomvexServer::GameServerOptions options;
    options.port = port_;
    server_ = std::make_unique<PomvexServer::GameServer>(options);
    server_->Start();
}

// ----- the game's life --------------------------------------------------------------------------

void JourneyFixture::Launch(const std::string& settingsJson, const std::string& language) {
    ASSERT_FALSE(runtime_) << "the game is already running";
    Pomvex::GameBootOptions options;
    options.contentDir = POMVEX_SOURCE_DIR "/data";
    // The folder depends on the test and not on the launch, so a second Launch in the same test
    // finds the data the first one saved.
    options.persistentDir = (folder_ / "data").string();
    options.language = language;
    // Settings apply to this launch alone: a later Launch without them leaves settingsFile empty,
    // even though the earlier settings.json is still in the folder.
    if (!settingsJson.empty()) {
        options.settingsFile = (folder_ / "settings.json").string();
        std::ofstream(options.settingsFile) << settingsJson;
    }
    runtime_ = std::make_unique<Engine::Runtime>(
        Engine::RuntimeOptions{.clock = std::make_shared<Engine::RealClock>()});
    std::string error;
    ASSERT_TRUE(runtime_->Service<Engine::Graphics>().Open(
        {.backend = Engine::GraphicsBackend::Offscreen, .width = kWidth, .height = kHeight},
        &error))
        << error;
    Engine::Screen::SetSize(kWidth, kHeight);
    Engine::SafeArea::Current().SetProvider([] { return Engine::Screen::safeArea(); });
    // The order matters: the settings are loaded first, then UseServer points the game at the
    // loopback server, and Start comes after both, so that the game does not begin with another
    // address.
    const Engine::Settings settings = Pomvex::GameBoot::LoadSettings(options);
    const std::string host = "127.0.0.1:" + std::to_string(port_);
    Pomvex::GameBoot::UseServer(settings, host, host, true);
    Pomvex::GameBoot::Start(options);
    Engine::Application::NotifyLaunchResume();
}

void JourneyFixture::QuitFromWindow() {
    if (!runtime_) return;
    // What the window back end reports when the window closes.
    Engine::Application::NotifyPause(true);
    Engine::Application::NotifyQuit();
    // One frame with both reports delivered, so the game can react to them before EndLaunch takes
    // the runtime.
    runtime_->Frame();
    // What the desktop game does once its loop has stopped.
    TestSupport::EndLaunch(runtime_);
}

// Focus goes before the pause, with a frame after each, so the game meets them as separate events.
// Foreground undoes them in reverse order. Frames can still be run in between, as the journeys do
// with RunFor.
void JourneyFixture::Background() {
    Engine::Application::NotifyFocus(false);
    runtime_->Frame();
    Engine::Application::NotifyPause(true);
    runtime_->Frame();
}

void JourneyFixture::Foreground() {
    Engine::Application::NotifyPause(false);
    runtime_->Frame();
    Engine::Application::NotifyFocus(true);
    runtime_->Frame();
}

bool JourneyFixture::RunUntil(const std::function<bool()>& done, double realSeconds) {
    return TestSupport::RunFramesUntil(*runtime_, done, realSeconds);
}

void JourneyFixture::RunFor(double realSeconds) {
    // The condition never holds, so the full time passes and the false result is expected and
    // dropped.
    RunUntil([] { return false; }, realSeconds);
}

bool JourneyFixture::SplashUp() {
    Engine::World* world = Engine::World::CurrentOrNull();
    return world && world->GetSceneByName(SplashScene::kSceneName) != nullptr;
}

bool JourneyFixture::MainSceneUp() {
    Engine::World* world = Engine::World::CurrentOrNull();
    // While both scenes are loaded the splash still counts as up, so a journey does not start
    // tapping before the splash is gone.
    return world && world->GetSceneByName("MainScene") != nullptr && !SplashUp();
}

void JourneyFixture::WaitForMainScene(double realSeconds) {
    ASSERT_TRUE(RunUntil(MainSceneUp, realSeconds))
        << "the main scene never came; shown: " << ScreenTexts();
    // The scene's own start (its overlays fading in) settles.
    RunFor(0.5);
}

// ----- the player -------------------------------------------------------------------------------

void JourneyFixture::PressAt(Engine::Vec2 screen) {
    // The frame between press and release lets the game see them in different frames. The second
    // frame handles the release, so a click has been delivered by the time this returns and
    // PressWidget can count it.
    input_.PressAt(screen);
    runtime_->Frame();
    input_.Release();
    runtime_->Frame();
}

void JourneyFixture::Tap(const std::string& what) { PressWidget(what, true); }

void JourneyFixture::TapInert(const std::string& what) { PressWidget(what, false); }

void JourneyFixture::PressWidget(const std::string& what, bool mustClick) {
    Engine::GameObject* widget = Find(what);
    // A failed ASSERT leaves this function at once, so no press is sent when the widget is absent
    // or covered.
    ASSERT_NE(widget, nullptr) << "\"" << what << "\" is not on screen; shown: " << ScreenTexts();
    const Engine::Vec2 centre =
        widget->GetComponent<Engine::RectTransform>()->screenRect().center();
    Engine::GameObject* top = TopObjectAt(centre);
    ASSERT_NE(top, nullptr) << "nothing takes a press on \"" << what << "\" at " << Describe(centre);
    ASSERT_TRUE(Related(top, widget)) << "a press on \"" << what << "\" at " << Describe(centre)
                                      << " lands on \"" << PathOf(*top) << "\" instead";
    // The button that takes the press counts its click: a press that reaches the widget but does
    // nothing there fails as well.
    Engine::Ref<Engine::Button> button(top->GetComponentInParent<Engine::Button>());
    int clicks = 0;
    unsigned long id = 0;
    // The handler refers to a local counter, so it has to be removed before this function returns.
    // The button is tested again after the press because its own click may have destroyed it, for
    // instance by closing its dialog.
    if (button) id = button->onClick.Subscribe([&clicks] { ++clicks; });
    PressAt(centre);
    if (button) button->onClick.Unsubscribe(id);
    // Exactly one click is required, so a double click fails as well. When the pressed element has
    // no Button on itself or above it, there is nothing to count and landing on the widget is
    // enough.
    if (mustClick && button)
        EXPECT_EQ(clicks, 1) << "the press on \"" << what << "\" did not click it";
    if (!mustClick)
        EXPECT_EQ(clicks, 0) << "the press on \"" << what << "\" clicked it";
}

void JourneyFixture::TapWhenShown(const std::string& what, double realSeconds) {
    // Shown on top, and its button ready: a dialog's buttons may wait for its entrance to end,
    // and an ad that closes itself may cover it for a while.
    ASSERT_TRUE(RunUntil(
        [&what] {
            // The widget is looked up afresh on each check, because it may appear, be replaced or
            // be destroyed between frames.
            Engine::GameObject* widget = Find(what);
            if (!widget) return false;
            Engine::GameObject* top = TopObjectAt(
                widget->GetComponent<Engine::RectTransform>()->screenRect().center());
            if (!top || !Related(top, widget)) return false;
            Engine::Button* button = top->GetComponentInParent<Engine::Button>();
            // An element without a Button has no readiness to wait for and passes as soon as it is
            // on top.
            return !button || (button->isActiveAndEnabled() && button->IsInteractable());
        },
        realSeconds))
        << "\"" << what << "\" never showed ready for a press; shown: " << ScreenTexts();
    Tap(what);
}

void JourneyFixture::Type(const std::string& utf8) {
    // The text goes to whichever field has the focus, so tap the field first. HomeJourney taps it
    // again after pressing Send for this reason.
    Engine::EventSystem::Current().ProcessText(utf8);
    runtime_->Frame();
}

void JourneyFixture::PressOnBoard(float worldX) {
    MainSceneCenter* hub = MainSceneCenter::Instance();
    ASSERT_TRUE(hub && hub->GameWorldPresenter && hub->GameWorldPresenter->mainCamera);
    const Engine::Vec3 p =
        hub->GameWorldPresenter->mainCamera->WorldToScreenPoint({worldX, -1.0f, 0});
    Engine::GameObject* top = TopObjectAt({p.x, p.y});
    // The message dereferences top, which is fine because it is built when the assertion fails,
    // and then top is not null.
    ASSERT_EQ(top, nullptr) << "a press on the board at " << Describe({p.x, p.y}) << " lands on \""
                            << PathOf(*top) << "\"";
    PressAt({p.x, p.y});
}

// ----- what the player sees ---------------------------------------------------------------------

Engine::GameObject* JourneyFixture::Find(const std::string& what) {
    Engine::World* world = Engine::World::CurrentOrNull();
    if (!world) return nullptr;
    Engine::GameObject* first = nullptr;
    // Of several matches, the one a press reaches wins (a dialog's button over the same button
    // of a screen behind it).
    for (Engine::GameObject* object : world->Objects()) {
        if (!object || object->IsDestroyed()) continue;
        // A match by object name and a match by label text count equally, so one call can name
        // either.
        if (!Named(*object, what) && !ShownText(*object, what)) continue;
        if (!Visible(*object)) continue;
        const Engine::Vec2 centre =
            object->GetComponent<Engine::RectTransform>()->screenRect().center();
        Engine::GameObject* top = TopObjectAt(centre);
        if (top && Related(top, object)) return object;
        // A visible match that something covers is kept as a fallback. Shows therefore holds for
        // covered widgets, and PressWidget can report what lies on top instead of claiming that
        // the widget is missing.
        if (!first) first = object;
    }
    return first;
}

bool JourneyFixture::WaitUntilShown(const std::string& what, double realSeconds) {
    return RunUntil([&what] { return Find(what) != nullptr; }, realSeconds);
}

bool JourneyFixture::WaitUntilGone(const std::string& what, double realSeconds) {
    // A widget that was never there, or a missing world, counts as gone at once. Check that it was
    // shown first if the disappearance itself is the point.
    return RunUntil([&what] { return Find(what) == nullptr; }, realSeconds);
}

std::string JourneyFixture::TopAt(Engine::Vec2 screen) {
    Engine::GameObject* top = TopObjectAt(screen);
    return top ? top->name() : std::string();
}

std::vector<std::string> JourneyFixture::ShowingDialogs() {
    std::vector<std::string> showing;
    Engine::World* world = Engine::World::CurrentOrNull();
    if (!world) return showing;
    for (BaseDialog* dialog : world->FindObjectsOfType<BaseDialog>())
        if (dialog->IsShowing()) showing.push_back(dialog->gameObject().name());
    // Prompt dialogs are searched for separately from BaseDialog and listed under a fixed name
    // instead of their object's name.
    for (GameBase::Dialog::PromptDialog* dialog :
         world->FindObjectsOfType<GameBase::Dialog::PromptDialog>())
        if (dialog->IsShowing()) showing.push_back("PromptDialog");
    return showing;
}

std::string JourneyFixture::ScreenTexts() {
    std::string out;
    Engine::World* world = Engine::World::CurrentOrNull();
    if (!world) return out;
    for (Engine::Text* text : world->FindObjectsOfType<Engine::Text>()) {
        if (text->text().empty() || !Visible(text->gameObject())) continue;
        if (!out.empty()) out += " | ";
        out += text->text();
    }
    return out;
}

// ----- the end of every journey -----------------------------------------------------------------

std::vector<std::string> JourneyFixture::CrashReports() const {
    std::vector<std::string> reports;
    // This is the data folder that Launch hands to the game. If the file does not exist, the loop
    // reads no lines and the list is empty.
    std::ifstream in(folder_ / "data" / Sdk::AppPlatform::DesktopCrashReporting::kFile);
    for (std::string line; std::getline(in, line);) {
        // Parsing is asked not to throw. A broken line, such as one cut off in the middle of
        // writing, then yields no object and is skipped by the next test.
        Engine::Json record = Engine::Json::parse(line, nullptr, false);
        if (!record.is_object() || !record.contains("type")) continue;
        reports.push_back(record.value("type", std::string()) + ": " +
                          record.value("message", std::string()));
    }
    return reports;
}

void JourneyFixture::EndJourney(const std::string& nextPress,
                                const std::vector<std::string>& expectedReports) {
    // Dialogs finish their dismissal.
    RunFor(0.6);
    // The checks from here on are EXPECTs, so open dialogs and stray reports are all listed and
    // the final press is still tried.
    EXPECT_EQ(ShowingDialogs(), std::vector<std::string>{}) << "dialogs left open";
    for (const std::string& report : CrashReports()) {
        bool expected = false;
        // One matching part of the text is enough to accept a report. With an empty list every
        // report fails the journey, while an expected report that does not turn up is no failure.
        for (const std::string& part : expectedReports)
            expected = expected || report.find(part) != std::string::npos;
        EXPECT_TRUE(expected) << "unexpected crash report: " << report;
    }
    if (nextPress == "board")
        StartGameFromBoard();
    else
        Tap(nextPress);
}

void JourneyFixture::StartGameFromBoard() {
    MainSceneCenter* hub = MainSceneCenter::Instance();
    ASSERT_TRUE(hub && hub->GameWorldPresenter && hub->GameWorldPresenter->mainCamera);
    const Engine::Vec3 p =
        hub->GameWorldPresenter->mainCamera->WorldToScreenPoint({0.0f, -1.0f, 0});
    // TopAt gives an empty string when no interface element is hit, so the press goes through to
    // the board.
    ASSERT_EQ(TopAt({p.x, p.y}), "") << "an interface element takes the press on the board";
    PressAt({p.x, p.y});
    // The start may take some frames, hence the wait of up to five seconds. A game already running
    // would satisfy the condition at once, so call this between games.
    EXPECT_TRUE(RunUntil([hub] { return hub->GameWorldPresenter->IsPlaying; }, 5))
        << "a press on the board starts no game";
}

std::string JourneyFixture::OpenedPages() const {
    // Before the first page is opened there is no file and the result is empty. The opener script
    // writes on its own time, so poll this with RunUntil, as HomeJourney does, instead of reading
    // it once after a tap.
    std::ifstream in(folder_ / "opened.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace Journeys
