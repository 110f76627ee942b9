// Offscreen pictures of the settings dialog opened from the home screen with the game's real
// content, in English and in Japanese, checked for missing glyphs. tools/screenshots.sh keeps the
// PNG files when POMVEX_SCREENSHOT_DIR is set; otherwise they go to a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScreenFixture.h"
#include "engine/audio/AudioAssets.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Text.h"
#include "src/game/CatalogueLoader.h"
#include "src/ui/DialogManager.h"
#include "src/ui/SettingDialog.h"

using namespace ScreenTest;
namespace fs = std::filesystem;

namespace {

// Starts the main scene on the generated content with offscreen graphics, opens the settings
// dialog by taps, and saves and checks one picture per language. ContentFolder picks the content,
// with the environment variable taking precedence over the source tree, and SetUp skips the test
// if no manifest is there. SetUp prepares graphics, preferences, assets, language, catalogue, skin
// and sound before it loads the scene, and TearDown takes the runtime down before the state and
// folders it used.
fs::path ContentFolder() {
    if (const char* env = std::getenv("POMVEX_DATA_DIR")) return env;
    return fs::path(POMVEX_SOURCE_DIR) / "data";
}

// The code ends up in file, folder and test names, so it must be unique and made of letters,
// digits or underscores.
struct Language {
    const char* code;
    Lang lang;
};

class SettingDialogScreenshotTest : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        // TearDown still runs after a skip, with rt null and both paths empty.
        if (!fs::exists(ContentFolder() / "manifest.json"))
            GTEST_SKIP() << "no generated content under " << ContentFolder();
        const char* keep = std::getenv("POMVEX_SCREENSHOT_DIR");
        // A variable that is set but empty counts as not set, so the pictures are then temporary.
        keepPictures = keep && *keep;
        outDir = keepPictures ? fs::path(keep)
                              : fs::temp_directory_path() /
                                    ("pomvex-setting-shots-" + std::to_string(::getpid()));
        fs::create_directories(outDir);
        // The process id and language code keep parallel runs and the two languages from sharing
        // preferences.
        prefsDir = fs::temp_directory_path() /
                   ("pomvex-setting-prefs-" + std::to_string(::getpid()) + GetParam().code);
        fs::create_directories(prefsDir);
        ResetProcessState();
        rt = std::make_unique<Engine::Runtime>();
        Engine::GraphicsOptions graphics;
        graphics.backend = Engine::GraphicsBackend::Offscreen;
        graphics.width = 1080;
        graphics.height = 1920;
        std::string error;
        ASSERT_TRUE(rt->Service<Engine::Graphics>().Open(graphics, &error)) << error;
        Engine::PlayerPrefs::Open(prefsDir);
        Engine::DataFolder::Set(ContentFolder());
        Engine::RegisterSpriteAssets();
        Engine::RegisterAudioAssets();
        Game::CatalogueLoader::Register();
        using Pelk::Global::Localization::LocalizationManager;
        // LoadLocalizedText is given no language here, so the wanted one has to be stored first.
        LocalizationManager::SetStoredLang(GetParam().lang);
        LocalizationManager::Instance()->LoadLocalizedText();
        Game::SOCenter::Instance().Init();
        Game::SkinLoader::Init();
        Game::Sound::SoundPresenter::Instance()->Init();
        MainScene::Register();
        Engine::World::Current().LoadScene(MainScene::kSceneName);
        rt->RunFrames(2);
        hub = MainSceneCenter::Instance();
    }
    void TearDown() override {
        rt.reset();
        ResetProcessState();
        // The store is closed before its folder is deleted.
        Engine::PlayerPrefs::Close();
        fs::remove_all(prefsDir);
        if (!keepPictures) fs::remove_all(outDir);
    }
    void Tap(const Engine::Component& element) {
        // Layout is brought up to date first, so that the rectangle matches what the next frame
        // shows. The press lands in its middle: x 100 and width 80 give 140.
        Engine::Canvas::ForceUpdateCanvases();
        Engine::Rect r = Engine::RectTransform::Of(element.gameObject()).screenRect();
        input.PressAt({r.x + r.width / 2, r.y + r.height / 2});
        rt->RunFrames(1);
        input.Release();
        rt->RunFrames(1);
    }

    bool keepPictures = false;
    fs::path outDir, prefsDir;
    std::unique_ptr<Engine::Runtime> rt;
    Engine::ScriptedInput input;
    MainSceneCenter* hub = nullptr;
};

TEST_P(SettingDialogScreenshotTest, SettingsOpenedFromTheHomeScreen) {
    // The start overlay goes first, so that the next tap can reach the settings button.
    Tap(*hub->MainUIPresenter->startGameMask->GetComponent<Engine::Button>());
    rt->RunFor(0.3);
    Tap(*hub->MainUIPresenter->settingBtn);
    rt->RunFor(0.3);
    ASSERT_TRUE(DialogManager::IsDialogShowing<SettingDialog>());
    rt->RunFrames(1);
    const fs::path file = outDir / (std::string("8_settings_") + GetParam().code + ".png");
    std::string error;
    ASSERT_TRUE(rt->Service<Engine::Graphics>().SaveScreenshot(file.string(), &error)) << error;
    // A nearly uniform picture compresses to very little, so this floor catches a blank frame.
    EXPECT_GT(fs::file_size(file), 20000u);
    // Inactive texts are not in the picture, so only those active in the hierarchy must have all
    // their glyphs.
    for (Engine::Text* text : Engine::World::Current().FindObjectsOfType<Engine::Text>())
        if (text->gameObject().activeInHierarchy())
            EXPECT_EQ(text->missingGlyphCount(), 0)
                << "no font draws some of \"" << text->text() << "\"";
}

// The last argument names each run by its language code, so the test names end in /en and /ja
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Languages, SettingDialogScreenshotTest,
                         ::testing::Values(Language{"en", Lang::EN}, Language{"ja", Lang::JA}),
                         [](const auto& info) { return std::string(info.param.code); });

} // namespace
