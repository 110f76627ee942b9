#pragma once
// The main scene on the manual clock, over a catalogue made in code: one skin "Pomvex" with eleven
// circle pieces, preview pictures, an evolution chart and a container; the common track "Bgm"; the
// English string tables; the preference store in a fresh folder. Presses go through scripted input
// and the interface's event system, as a player's touches would.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Addressables.h"
#include "engine/assets/DataFolder.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/ads/ADHelper.h"
#include "src/foundation/Singleton.h"
#include "src/game/GameDataManager.h"
#include "src/game/GameUIPresenter.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainScene.h"
#include "src/game/MainSceneCenter.h"
#include "src/game/MainUIPresenter.h"
#include "src/game/SOCenter.h"
#include "src/game/SkinColorScheme.h"
#include "src/game/SkinLoader.h"
#include "src/game/SoundPresenter.h"
#include "src/platform/ServerLogManager.h"
#include "src/ui/LocalizationManager.h"
#include "src/ui/SettingManager.h"
#include "tests/src/ads/AdTestKit.h"
#include "tests/src/game/TestPieces.h"

namespace ScreenTest {

using Lang = Pelk::Global::Localization::LocalizationManager::Lang;

// A w x h picture of one colour.
inline std::shared_ptr<Engine::Sprite> SolidSprite(int w, int h, Engine::Color c,
                                                   const std::string& name) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<std::uint8_t>(c.r * 255);
        px[i + 1] = static_cast<std::uint8_t>(c.g * 255);
        px[i + 2] = static_cast<std::uint8_t>(c.b * 255);
        px[i + 3] = static_cast<std::uint8_t>(c.a * 255);
    }
    auto sprite =
        Engine::Sprite::Create(Engine::Texture::FromPixels(w, h, std::move(px), name), 100.0f);
    sprite->SetName(name);
    return sprite;
}

using TestPieces::Container;
using TestPieces::PieceBody;
using TestPieces::Radius;

// A skin with the given levels, each with a preview picture of its own.
inline std::shared_ptr<Game::SkinAssetSO> MakeSkin(
    const std::string& id, int levels = 11, std::shared_ptr<Engine::AudioClip> bgm = nullptr) {
    auto skin = std::make_shared<Game::SkinAssetSO>();
    skin->cupPrefab = Container();
    for (int i = 0; i < levels; ++i) {
        auto& look = skin->Fruits[Game::FromIndex(i)];
        look.prefab = PieceBody(i);
        look.sprite = SolidSprite(8 + i, 8 + i, {0.1f * i, 0.5f, 0.5f, 1},
                                  id + "/Preview" + std::to_string(i));
    }
    skin->wheelOfEvolutionSprite = SolidSprite(40, 40, {0.9f, 0.6f, 0.2f, 1}, id + "/Wheel");
    skin->bgm = std::move(bgm);
    return skin;
}

inline std::shared_ptr<Engine::AudioClip> Track(const std::string& name) {
    return Engine::AudioClip::Create(name, 44100 * 20, 1, 44100);
}

inline Game::SingleSkinMetaModel SkinEntry(const std::string& id,
                                           std::shared_ptr<Game::SkinAssetSO> asset,
                                           bool isWqNotEnable = false) {
    return {id, "skin_pomvex_des", SolidSprite(200, 200, {0.3f, 0.3f, 0.9f, 1}, id + "/Icon"),
            std::move(asset), isWqNotEnable};
}

inline std::shared_ptr<Game::SOCenter> MakeCatalogue(std::vector<Game::SingleSkinMetaModel> skins) {
    const int* kScores = TestPieces::kScores;
    auto catalogue = std::make_shared<Game::SOCenter>();
    catalogue->GameConfigSo = std::make_shared<Game::GameConfigSO>();
    for (int i = 0; i < 11; ++i)
        catalogue->GameConfigSo->FruitConfigs[Game::FromIndex(i)] = {kScores[i], 1, 0};
    catalogue->SkinConfigSo = std::make_shared<Game::SkinConfigSO>();
    catalogue->SkinConfigSo->allSkins = std::move(skins);
    return catalogue;
}

// Clears what the game keeps in static state between runs of one test program.
inline void ResetProcessState() {
    Pelk::Utility::SingletonRegistry::ResetAll();
    Game::GameDataManager::ResetCache();
    Game::Manager::SettingManager::ResetCache();
    Game::SkinLoader::OnSkinChanged.Clear();
    Game::SkinLoader::CurSkinAssetSo.reset();
    Game::SOCenter::Set(nullptr);
    ServerLogManager::ResetState();
}

class ScreenFixture : public ::testing::Test {
protected:
    // Tests change these before SetUp runs (in their constructor) to shape the catalogue.
    std::vector<Game::SingleSkinMetaModel> skins;
    bool withCommonTrack = true;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("pomvex-screens-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        ResetProcessState();
        rt = std::make_unique<Engine::Runtime>();
        ads = std::make_unique<AdTest::AdTestKit>();
        Engine::PlayerPrefs::Open(dir);
        // The string tables of the game, and no content manifest: the assets are the ones made here.
        std::filesystem::create_directory_symlink(
            std::filesystem::path(POMVEX_SOURCE_DIR) / "data" / "Resources", dir / "Resources");
        Engine::DataFolder::Set(dir);
        Engine::Random::InitState(4321);
        Pelk::Global::Localization::LocalizationManager::Instance()->LoadLocalizedText(Lang::EN);

        if (skins.empty()) skins.push_back(SkinEntry("Pomvex", MakeSkin("Pomvex")));
        Game::SOCenter::Set(MakeCatalogue(skins));
        Game::SkinLoader::Init();
        if (withCommonTrack) {
            commonTrack = Track("Bgm");
            Engine::Addressables::RegisterAsset<Engine::AudioClip>("Bgm", commonTrack);
        }
        music = Game::Sound::SoundPresenter::Instance();
        music->Init();

        MainScene::Register();
        Engine::World::Current().LoadScene(MainScene::kSceneName);
        rt->RunFrames(1);
        hub = MainSceneCenter::Instance();
        board = hub->GameWorldPresenter.Get();
        hud = hub->GameUIPresenter.Get();
        home = hub->MainUIPresenter.Get();
    }

    void TearDown() override {
        ads.reset();
        rt.reset();
        ResetProcessState();
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }

    // The screen pixel at the centre of an interface element.
    static Engine::Vec2 CentreOf(const Engine::Component& element) {
        Engine::Canvas::ForceUpdateCanvases();
        Engine::Rect r = Engine::RectTransform::Of(element.gameObject()).screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A touch that goes down and comes up at one place, one frame each.
    void Tap(Engine::Vec2 screen) {
        input.PressAt(screen);
        rt->RunFrames(1);
        input.Release();
        rt->RunFrames(1);
    }
    void Tap(const Engine::Component& element) { Tap(CentreOf(element)); }
    // A point of the board well inside the container, clear of every interface element.
    static Engine::Vec2 BoardPoint() { return {270, 330}; }

    static inline int counter = 0;
    std::filesystem::path dir;
    std::unique_ptr<Engine::Runtime> rt;
    // The recording ad SDK; a test that wants ads ready calls ads->Start(*rt).
    std::unique_ptr<AdTest::AdTestKit> ads;
    Engine::ScriptedInput input;
    std::shared_ptr<Engine::AudioClip> commonTrack;
    Game::Sound::SoundPresenter* music = nullptr;
    MainSceneCenter* hub = nullptr;
    GameWorldPresenter* board = nullptr;
    GameUIPresenter* hud = nullptr;
    MainUIPresenter* home = nullptr;
};

} // namespace ScreenTest
