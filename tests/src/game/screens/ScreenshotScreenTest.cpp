// Offscreen pictures of every screen with the game's real content, in English and in Japanese:
// the home screen with its start overlay and without, the HUD in play, the revive dialog, the
// game-over dialog and the skin list. Each picture is checked for missing glyphs in its texts.
// tools/screenshots.sh runs this with POMVEX_SCREENSHOT_DIR set to keep the PNG files; otherwise
// they go to a temporary folder that is removed. Needs the generated content (data/manifest.json).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/audio/AudioAssets.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteAssets.h"
#include "engine/ui/Text.h"
#include "src/game/CatalogueLoader.h"
#include "src/game/ReviveDialog.h"
#include "src/game/SkinDialog.h"
#include "src/game/SkinGroup.h"
#include "src/ui/DialogManager.h"
#include "src/ui/SettingDialog.h"

using namespace ScreenTest;
namespace fs = std::filesystem;

namespace {

fs::path ContentFolder() {
    if (const char* env = std::getenv("POMVEX_DATA_DIR")) return env;
    return fs::path(POMVEX_SOURCE_DIR) / "data";
}

struct Language {
    const char* code;
    Lang lang;
};

class ScreenshotScreenTest : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        if (!fs::exists(ContentFolder() / "manifest.json"))
            GTEST_SKIP() << "no generated content under " << ContentFolder();
        const char* keep = std::getenv("POMVEX_SCREENSHOT_DIR");
        keepPictures = keep && *keep;
        outDir = keepPictures
                     ? fs::path(keep)
                     : fs::temp_directory_path() / ("pomvex-shots-" + std::to_string(::getpid()));
        fs::create_directories(outDir);
        prefsDir = fs::temp_directory_path() /
                   ("pomvex-shots-prefs-" + std::to_string(::getpid()) + GetParam().code);
        fs::create_directories(prefsDir);

        ResetProcessState();
        rt = std::make_unique<Engine::Runtime>();
        Render(false);
        Engine::PlayerPrefs::Open(prefsDir);
        Engine::DataFolder::Set(ContentFolder());
        Engine::RegisterSpriteAssets();
        Engine::RegisterAudioAssets();
        Game::CatalogueLoader::Register();
        Engine::Random::InitState(2024);

        // The start-up chain's steps that the main scene needs, in its order.
        using Pelk::Global::Localization::LocalizationManager;
        LocalizationManager::SetStoredLang(GetParam().lang);
        LocalizationManager::Instance()->LoadLocalizedText();
        Game::SOCenter::Instance().Init();
        Game::SkinLoader::Init();
        Game::Sound::SoundPresenter::Instance()->Init();
        MainScene::Register();
        Engine::World::Current().LoadScene(MainScene::kSceneName);
        rt->RunFrames(2);
        hub = MainSceneCenter::Instance();
        board = hub->GameWorldPresenter.Get();
    }
    void TearDown() override {
        rt.reset();
        ResetProcessState();
        Engine::PlayerPrefs::Close();
        fs::remove_all(prefsDir);
        if (!keepPictures) fs::remove_all(outDir);
    }

    // Only the frames of the pictures are drawn, offscreen; everything between runs headless.
    void Render(bool on) {
        Engine::GraphicsOptions graphics;
        graphics.backend =
            on ? Engine::GraphicsBackend::Offscreen : Engine::GraphicsBackend::Headless;
        graphics.width = 1080; // the reference resolution: one canvas unit per pixel
        graphics.height = 1920;
        std::string error;
        ASSERT_TRUE(rt->Service<Engine::Graphics>().Open(graphics, &error)) << error;
    }
    // Saves the last frame as <name>_<language>.png and checks that every text on screen could be drawn.
    void Shoot(const std::string& name) {
        Render(true);
        rt->RunFrames(1);
        fs::path file = outDir / (name + "_" + GetParam().code + ".png");
        std::string error;
        ASSERT_TRUE(rt->Service<Engine::Graphics>().SaveScreenshot(file.string(), &error)) << error;
        EXPECT_GT(fs::file_size(file), 20000u) << name << ": the picture is nearly empty";
        for (Engine::Text* text : Engine::World::Current().FindObjectsOfType<Engine::Text>())
            EXPECT_EQ(text->missingGlyphCount(), 0)
                << name << ": no font draws some of \"" << text->text() << "\"";
        Render(false);
    }
    void Tap(Engine::Vec2 screen) {
        input.PressAt(screen);
        rt->RunFrames(1);
        input.Release();
        rt->RunFrames(1);
    }
    void Tap(const Engine::Component& element) {
        Engine::Canvas::ForceUpdateCanvases();
        Engine::Rect r = Engine::RectTransform::Of(element.gameObject()).screenRect();
        Tap({r.x + r.width / 2, r.y + r.height / 2});
    }
    Engine::Vec2 Over(float worldX, float worldY = 0) {
        Engine::Vec3 p = board->mainCamera->WorldToScreenPoint({worldX, worldY, 0});
        return {p.x, p.y};
    }
    // Drops pieces across the board until the time is up or the game ends.
    void Play(double seconds) {
        std::uniform_real_distribution<float> x(-2.0f, 2.0f);
        bool pressed = false;
        const double end = Engine::Time::time() + seconds;
        while (board->IsPlaying && Engine::Time::time() < end) {
            if (pressed) {
                input.Release();
                pressed = false;
            } else if (board->hasFruitWaitingToThrowNow()) {
                input.PressAt(Over(x(aim)));
                pressed = true;
            }
            rt->RunFrames(1);
        }
        if (pressed) input.Release();
        rt->RunFrames(1);
    }

    // The second skin of the list, by its id in lower case.
    static std::string SecondSkinName(SkinGroup* row) {
        std::string id = row->skinItems.at(1)->curSkinMetaModel->skinId;
        for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return id;
    }

    bool keepPictures = false;
    fs::path outDir, prefsDir;
    std::unique_ptr<Engine::Runtime> rt;
    Engine::ScriptedInput input;
    std::mt19937 aim{11};
    MainSceneCenter* hub = nullptr;
    GameWorldPresenter* board = nullptr;
};

TEST_P(ScreenshotScreenTest, EveryScreen) {
    rt->RunFor(0.2);
    Shoot("1_home_start");
    Tap(Over(0)); // the start overlay goes
    rt->RunFor(0.6);
    Shoot("2_home");

    Tap(*hub->MainUIPresenter->skinBtn);
    rt->RunFor(0.3);
    Shoot("3_skin_list");
    DialogManager::GetDialog<SkinDialog>()->Dismiss();
    rt->RunFrames(1);

    input.PressAt(Over(0.8f));
    rt->RunFrames(3);
    input.Release();
    Play(25);
    rt->RunFor(0.8);
    Shoot("4_hud_in_play");

    Play(30 * 60);
    ASSERT_FALSE(board->IsPlaying) << "the game did not end";
    rt->RunFor(1.6);
    Shoot("5_revive");

    Tap(*DialogManager::GetDialog<ReviveDialog>()->giveUpBtn);
    rt->RunFor(0.8);
    Shoot("6_game_over");

    // Another skin: the board, the pieces, the chart and the screens' colours change with it.
    Tap(Over(0)); // home
    rt->RunFor(0.3);
    Tap(*hub->MainUIPresenter->skinBtn);
    rt->RunFor(0.3);
    SkinDialog* skins = DialogManager::GetDialog<SkinDialog>();
    ASSERT_GE(skins->data.at(0).size(), 2u);
    auto* row = static_cast<SkinGroup*>(skins->scroller->activeCells().at(0));
    const std::string skin = SecondSkinName(row);
    Tap(*row->skinItems.at(1)->chooseSkinBtn); // the list closes and is released
    rt->RunFor(0.6);
    Shoot("7_home_" + skin);
    input.PressAt(Over(-0.6f));
    rt->RunFrames(3);
    input.Release();
    Play(20);
    rt->RunFor(0.8);
    Shoot("8_hud_" + skin);
}

// The settings dialog opened from the home screen's button.
TEST_P(ScreenshotScreenTest, SettingsOpenedFromTheHomeScreen) {
    Tap(*hub->MainUIPresenter->startGameMask->GetComponent<Engine::Button>());
    rt->RunFor(0.3);
    Tap(*hub->MainUIPresenter->settingBtn);
    rt->RunFor(0.3);
    ASSERT_TRUE(DialogManager::IsDialogShowing<SettingDialog>());
    Shoot("8_settings");
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenshotScreenTest,
                         ::testing::Values(Language{"en", Lang::EN}, Language{"ja", Lang::JA}),
                         [](const auto& info) { return std::string(info.param.code); });

} // namespace
