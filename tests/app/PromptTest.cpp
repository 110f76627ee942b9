// The server prompt over whole launches: the game server hands a prompt out, the start-up's check
// shows it, and the stored pair decides what later launches show, online and offline. The dialog's
// looks, buttons and banner are checked on prompts shown the same way.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundleWriter.h"
#include "engine/json/JsonDocument.h"
#include "engine/ui/RectTransform.h"
#include "server/BundleFiles.h"
#include "src/foundation/MD5Helper.h"
#include "src/game/MainSceneCenter.h"
#include "src/platform/CrashReportHelper.h"
#include "src/platform/OpenUrlManager.h"
#include "src/startup/PromptDialog.h"
#include "src/startup/PromptManager.h"
#include "tests/app/StartUpFixture.h"
#include "tests/support/TinyPng.h"

namespace StartUpTest {
namespace {

using Game::Manager::PromptManager;
using GameBase::Dialog::PromptDialog;
using PomvexServer::ScriptedReply;

PromptDialog* ShownPrompt() {
    for (PromptDialog* dialog : Engine::World::Current().FindObjectsOfType<PromptDialog>())
        if (dialog->IsShowing()) return dialog;
    return nullptr;
}

std::string Stored(const char* key) { return Engine::PlayerPrefs::GetString(key); }

class Prompt : public StartUpFixture {
protected:
    // One launch to the end of the start-up and of the prompt check.
    void Launch() {
        Stop();
        Boot();
        ASSERT_TRUE(RunUntil(
            [] {
                MainSceneCenter* hub = Engine::World::Current().FindObjectOfType<MainSceneCenter>();
                return !SplashUp() && hub;
            },
            10));
        ASSERT_TRUE(RunUntil(
            [this] { return server().Requests("/common/prompt").size() > promptChecks_; }, 5));
        promptChecks_ = server().Requests("/common/prompt").size();
        RunFor(0.5); // the reply's dialog fades in
    }
    size_t promptChecks_ = 0;
};

TEST_F(Prompt, AnIdShowsOnceUnlessItRepeatsAndTheStoredCopyFollowsTheServer) {
    server().prompts().Set(R"({"id":"p1","title":"Hello","style":0,"content":"Welcome"})");
    Launch();
    PromptDialog* shown = ShownPrompt();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title->text(), "Hello");
    EXPECT_EQ(shown->descriptionLong->text(), "Welcome");
    EXPECT_EQ(Stored(PromptManager::Keys::LATEST_ALERT_ID), "p1");
    EXPECT_NE(Stored(PromptManager::Keys::LATEST_SERVER_ALERT_MODEL).find("\"p1\""),
              std::string::npos);

    Launch(); // the same id again: not shown, the copy cleared, the id kept
    EXPECT_FALSE(ShownPrompt());
    EXPECT_EQ(Stored(PromptManager::Keys::LATEST_SERVER_ALERT_MODEL), "");
    EXPECT_EQ(Stored(PromptManager::Keys::LATEST_ALERT_ID), "p1");

    server().prompts().Set(R"({"id":"p1","title":"Again","is_repeat":true})");
    Launch();
    ASSERT_TRUE(ShownPrompt());
    EXPECT_EQ(ShownPrompt()->title->text(), "Again");
}

TEST_F(Prompt, ARepeatingPromptShowsFromTheStoredCopyOfflineUntilTheServerClearsIt) {
    server().prompts().Set(R"({"id":"r1","title":"Sale","type":1})");
    Launch();
    ASSERT_TRUE(ShownPrompt());

    server().Script("/common/prompt", ScriptedReply::ServerError(), 3);
    Launch();
    ASSERT_TRUE(ShownPrompt()) << "the stored copy of a NeedRepeat prompt shows offline";
    EXPECT_EQ(ShownPrompt()->title->text(), "Sale");

    server().prompts().Clear();
    Launch();
    EXPECT_FALSE(ShownPrompt());
    EXPECT_EQ(Stored(PromptManager::Keys::LATEST_SERVER_ALERT_MODEL), "");
    server().Script("/common/prompt", ScriptedReply::ServerError(), 3);
    Launch();
    EXPECT_FALSE(ShownPrompt());
}

TEST_F(Prompt, APromptWhoseDialogCannotBeMadeIsNotCountedAsShown) {
    // A template asset that cannot be had: nothing shows, and the id is not spent.
    server().prompts().Set(
        R"({"id":"a1","style":2,"resource":{"url":"http://127.0.0.1:9/android_a1_1.bundle","size":1,"md5":"00"}})");
    Launch();
    RunFor(1);
    EXPECT_FALSE(ShownPrompt());
    EXPECT_EQ(Stored(PromptManager::Keys::LATEST_ALERT_ID), "");

    server().prompts().Set(R"({"id":"a1","title":"Plain now"})");
    Launch();
    EXPECT_TRUE(ShownPrompt());
    EXPECT_EQ(Stored(PromptManager::Keys::LATEST_ALERT_ID), "a1");
}

TEST_F(Prompt, TheDialogShowsItsButtonsTextsAndCloseButtonAsTheServerSays) {
    server().prompts().Set(R"({"id":"b1","title":"T","content":"_$$0$$_ and _$$1$$_",
        "content_params":["one","two"],"force":true,"params":["extra"],
        "buttons":[{"type":0,"name":"Ok"},{"type":7,"name":"Odd"},{"type":1,"name":"Go",
        "open_url":"https://example.org/","local_open_url":"pomvex://skins?need_close=true"},
        {"type":2,"name":"Quit"},{"type":0,"name":"Fifth"}]})");
    Launch();
    PromptDialog* shown = ShownPrompt();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->descriptionLong->text(), "one and two");
    EXPECT_FALSE(shown->closeBtn->gameObject().activeSelf()) << "force hides the close button";
    EXPECT_EQ(shown->textList[0]->text(), "extra");
    // Three buttons on the template: the first three items; an unknown type leaves its button off.
    ASSERT_EQ(shown->buttons.size(), 3u);
    EXPECT_TRUE(shown->buttons[0]->gameObject().activeSelf());
    EXPECT_EQ(shown->buttons[0]->buttonText->text(), "Ok");
    EXPECT_FALSE(shown->buttons[1]->gameObject().activeSelf());
    EXPECT_TRUE(shown->buttons[2]->gameObject().activeSelf());
    EXPECT_EQ(shown->buttons[2]->buttonText->text(), "Go");

    // The deep link wins over the browser and, asking for it, closes the prompt.
    OpenUrlManager::ClearSentLinks();
    shown->buttons[2]->button->onClick.Raise();
    EXPECT_FALSE(shown->IsShowing());
    ASSERT_EQ(OpenUrlManager::SentLinks().size(), 1u);
    EXPECT_EQ(OpenUrlManager::SentLinks()[0], "pomvex://skins?need_close=true");
}

// However many buttons a prompt shows, they stand side by side centred under the panel's middle.
TEST_F(Prompt, TheButtonsShownAreCentredInThePanel) {
    const struct {
        const char* buttons;
        size_t shown;
    } cases[] = {
        {R"([{"type":0,"name":"Ok"}])", 1},
        {R"([{"type":0,"name":"Ok"},{"type":7,"name":"Odd"},{"type":2,"name":"Quit"}])", 2},
        {R"([{"type":0,"name":"A"},{"type":0,"name":"B"},{"type":0,"name":"C"}])", 3},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        server().prompts().Set(std::string(R"({"id":"row)") + std::to_string(++id) +
                               R"(","title":"T","content":"C","buttons":)" + c.buttons + "}");
        Launch();
        PromptDialog* shown = ShownPrompt();
        ASSERT_TRUE(shown);
        auto centreX = [](Engine::GameObject& object) {
            const auto corners = Engine::RectTransform::Of(object).GetWorldCorners();
            return (corners[0].x + corners[2].x) / 2;
        };
        const float middle = centreX(shown->title->transform().parent()->gameObject());
        std::vector<float> offsets;
        for (const auto& button : shown->buttons)
            if (button->gameObject().activeInHierarchy())
                offsets.push_back(centreX(button->gameObject()) - middle);
        ASSERT_EQ(offsets.size(), c.shown);
        for (size_t i = 0; i < offsets.size(); ++i) {
            // Mirror images about the middle, in order from left to right.
            EXPECT_NEAR(offsets[i], -offsets[offsets.size() - 1 - i], 0.5f) << i;
            if (i > 0) EXPECT_GT(offsets[i], offsets[i - 1] + 1);
        }
    }
}

TEST_F(Prompt, AMalformedDeepLinkIsReportedAndThePressDoesNothingElse) {
    server().prompts().Set(R"({"id":"m1","title":"T","buttons":[{"type":1,"name":"Go",
        "open_url":"https://example.org/","local_open_url":"not a link"}]})");
    Launch();
    PromptDialog* shown = ShownPrompt();
    ASSERT_TRUE(shown);
    OpenUrlManager::ClearSentLinks();
    // The launch's A/B start found the app platform available and switched crash reporting on.
    EXPECT_TRUE(CrashReportHelper::isAvailable);
    shown->buttons[0]->button->onClick.Raise();
    EXPECT_TRUE(shown->IsShowing());
    EXPECT_TRUE(OpenUrlManager::SentLinks().empty());
    std::ifstream reports(folder_ / "data" / "crash_reports.jsonl");
    const std::string text((std::istreambuf_iterator<char>(reports)), {});
    EXPECT_NE(text.find("prompt deep link is not an address"), std::string::npos) << text;
}

TEST_F(Prompt, ATemplateFromADownloadedBundleIsCheckedKeptByItsVersionAndReused) {
    using PomvexServer::BundleFiles;
    // Newer than the shipped catalogue's copy of "prompt" (version 1), so it must be downloaded.
    const std::string name = "linux-prompt-2-tail";
    Engine::AssetBundleWriter writer;
    writer.AddText("Prompt", R"({"version":2,"promptDialogPrefab":"PromptDialog"})",
                   "PromptDialogAssetSO");
    const std::vector<std::uint8_t> written = writer.Bytes();
    const std::string bytes(written.begin(), written.end());
    server().bundles().Put(name, bytes);
    server().prompts().Set(
        R"({"id":"d1","title":"From a bundle","style":2,"is_repeat":true,"resource":{"url":"http://)" +
        server().endpoint() + BundleFiles::PathOf(name) + R"(","size":)" +
        std::to_string(bytes.size()) + R"(,"md5":")" +
        Pelk::Module::Common::Utility::MD5Helper::GetMD5Hash(std::string_view(bytes)) + R"("}})");
    const auto downloads = [&] { return server().Requests(BundleFiles::PathOf(name)).size(); };
    const std::filesystem::path kept = folder_ / "data" / "AssetBundles" / "prompt";

    // Every attempt of the first launch brings bytes that fail the check: nothing shows, nothing
    // is kept, the id is not spent.
    server().Script(BundleFiles::PathOf(name), BundleFiles::WrongBytes(bytes.size()), 4);
    Launch();
    RunFor(1);
    EXPECT_FALSE(ShownPrompt());
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_EQ(Stored(PromptManager::Keys::LATEST_ALERT_ID), "");
    const size_t refused = downloads();
    EXPECT_EQ(refused, 4u);

    Launch();
    ASSERT_TRUE(RunUntil([] { return ShownPrompt() != nullptr; }, 5));
    EXPECT_EQ(ShownPrompt()->title->text(), "From a bundle");
    EXPECT_EQ(downloads(), refused + 1);
    EXPECT_TRUE(std::filesystem::exists(kept));

    // The next launch finds the kept file of that version and downloads nothing.
    Launch();
    ASSERT_TRUE(RunUntil([] { return ShownPrompt() != nullptr; }, 5));
    EXPECT_EQ(downloads(), refused + 1);
}

TEST_F(Prompt, ABannerThatFailsStallsIsTooLargeOrIsNoWebAddressShowsAnErrorOverThePrompt) {
    PromptDialog::bannerTimeoutSeconds = 1;
    // A picture that decodes, one byte per pixel channel uncompressed: just past the banner limit.
    ScriptedReply large;
    large.contentType = "image/png";
    large.body = TestSupport::TinyPng(1024, 1025);
    ASSERT_GT(large.body.size(), PromptDialog::kMaxBannerBytes);
    const std::filesystem::path local = folder_ / "banner.png";
    std::ofstream(local, std::ios::binary) << TestSupport::TinyPng(4, 4);
    const std::string web = "http://" + server().endpoint() + "/files/banner.png";
    const struct {
        const char* name;
        std::string address;
        std::optional<ScriptedReply> reply;
    } cases[] = {
        {"stalls", web, ScriptedReply::Stall()},
        {"too large", web, large},
        {"a file of this machine", "file://" + local.string(), std::nullopt},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().ClearScripts();
        if (c.reply) server().Script("/files/banner.png", *c.reply);
        server().prompts().Set(R"({"id":"i)" + std::to_string(++id) +
                               R"(","title":"Banner","style":1,"content":"short","image":")" +
                               c.address + R"("})");
        Launch();
        PromptDialog* shown = ShownPrompt();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->descriptionShort->text(), "short");
        EXPECT_TRUE(shown->withBannerView->activeSelf());
        EXPECT_FALSE(shown->normalView->activeSelf());
        EXPECT_TRUE(RunUntil(RetryDialogShowing, 5)) << "the banner never failed";
        EXPECT_TRUE(shown->IsShowing());
    }
    PromptDialog::bannerTimeoutSeconds = 15;
}

} // namespace
} // namespace StartUpTest
