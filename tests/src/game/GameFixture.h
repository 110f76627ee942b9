/*
 * Gives each game test a freshly built board that shares no state with the test before it. SetUp
 * opens an empty preference store, drops singletons and the cached record, seeds the random
 * generator, installs the catalogue and only then builds the hub and the board. The game is not
 * running at that point: a test calls StartGame itself, or places pieces directly and advances the
 * runtime. Values that shape the build, the layout and the number of skin levels, must be set
 * before SetUp runs.
 */
#pragma once
// A board on the manual clock with a small catalogue made in code: eleven circle pieces, a
// container of static boxes, merge scores 1, 3, 6, ... and a preference store in a fresh folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "TestPieces.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/Singleton.h"
#include "src/game/BoardBuilder.h"
#include "src/game/GameDataManager.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "src/game/SOCenter.h"
#include "src/game/SkinLoader.h"

namespace GameTest {

using TestPieces::Container;
using TestPieces::kScores;
using TestPieces::PieceBody;
using TestPieces::Radius;

// A smaller skinLevels leaves the upper levels without a prefab, while all eleven keep their
// scores. That is how a skin with gaps is simulated.
inline std::shared_ptr<Game::SOCenter> MakeCatalogue(int skinLevels = 11) {
    auto catalogue = std::make_shared<Game::SOCenter>();
    catalogue->GameConfigSo = std::make_shared<Game::GameConfigSO>();
    for (int i = 0; i < 11; ++i)
        catalogue->GameConfigSo->FruitConfigs[Game::FromIndex(i)] = {kScores[i], 1, 0};
    auto skin = std::make_shared<Game::SkinAssetSO>();
    skin->cupPrefab = Container();
    for (int i = 0; i < skinLevels; ++i) skin->Fruits[Game::FromIndex(i)].prefab = PieceBody(i);
    catalogue->SkinConfigSo = std::make_shared<Game::SkinConfigSO>();
    catalogue->SkinConfigSo->allSkins.push_back(
        {"Pomvex", "skin_pomvex_des", nullptr, skin, false});
    return catalogue;
}

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test processes running side by side, and the counter separates
        // the tests within one process.
        dir = std::filesystem::temp_directory_path() /
              ("pomvex-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        Engine::PlayerPrefs::Open(dir);
        // Singletons and the record cache outlive a test, so without these two resets a score from
        // the previous one would show up here.
        Pelk::Utility::SingletonRegistry::ResetAll();
        Game::GameDataManager::ResetCache();
        Engine::Random::InitState(1234);
        Game::SOCenter::Set(MakeCatalogue(skinLevels));
        Game::SkinLoader::Init();
        Engine::GameObject& hubObject = Engine::GameObject::Create("MainSceneCenter");
        hub = &hubObject.AddComponent<MainSceneCenter>();
        // The layout is read here; later changes to it do not reach this board.
        board = &Game::BoardBuilder::Build(nullptr, layout);
        hub->GameWorldPresenter = board;
    }
    void TearDown() override {
        // The store is closed before its folder is deleted.
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }
    void StartGame() { hub->ChangedGameState(GameState::Gaming); }
    Game::FruitManager& pieces() { return board->FruitManager; }
    // A board piece of the level at a world position, physics on.
    Game::Fruit& Place(int level, Engine::Vec2 at) {
        Game::Fruit& f = pieces().GenFruit(Game::FromIndex(level));
        f.transform().SetPosition({at.x, at.y, 0});
        // The piece is added to the list by hand, so that it counts as one of the board's pieces.
        pieces().AllFruits.push_back(&f);
        return f;
    }

    int skinLevels = 11;
    static inline int counter = 0;
    std::filesystem::path dir;
    // As a member it exists before SetUp creates game objects and is still there during TearDown.
    Engine::Runtime rt;
    Game::BoardLayout layout; // the board's settings: a derived fixture may set them when made
    // Both pointers are set in SetUp and own nothing.
    MainSceneCenter* hub = nullptr;
    GameWorldPresenter* board = nullptr;
};

} // namespace GameTest
