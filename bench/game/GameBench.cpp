// The game's own cost per frame on a full board, and the pace of a whole game played headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "engine/assets/Addressables.h"
#include "engine/assets/DataFolder.h"
#include "engine/audio/AudioAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/ScriptedInput.h"
#include "engine/loop/Runtime.h"
#include "engine/render/SpriteAssets.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/Singleton.h"
#include "src/game/BoardBuilder.h"
#include "src/game/CatalogueLoader.h"
#include "src/game/GameDataManager.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "src/game/SOCenter.h"
#include "src/game/SkinLoader.h"

namespace {

// A board made from the shipped catalogue, on the manual clock, without a window.
struct Board {
    std::filesystem::path prefs = std::filesystem::temp_directory_path() / "pomvex-bench";
    Engine::Runtime rt;
    MainSceneCenter* hub = nullptr;
    GameWorldPresenter* board = nullptr;

    explicit Board(uint32_t seed) {
        std::filesystem::remove_all(prefs);
        Engine::PlayerPrefs::Open(prefs);
        Pelk::Utility::SingletonRegistry::ResetAll();
        Game::GameDataManager::ResetCache();
        Engine::DataFolder::Set(POMVEX_SOURCE_DIR "/data");
        Engine::RegisterSpriteAssets();
        Engine::RegisterAudioAssets();
        Game::CatalogueLoader::Register();
        Game::SOCenter::Set(nullptr);
        Game::SOCenter::Instance();
        Game::SkinLoader::Init();
        Engine::Random::InitState(seed);
        hub = &Engine::GameObject::Create("MainSceneCenter").AddComponent<MainSceneCenter>();
        board = &Game::BoardBuilder::Build(nullptr, Game::CatalogueLoader::LoadBoardLayout());
        hub->GameWorldPresenter = board;
        hub->ChangedGameState(GameState::Gaming);
    }
    ~Board() {
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(prefs);
    }
};

void BM_FullBoardFrame(benchmark::State& state) {
    Board b(3);
    // About 60 pieces of the lower levels: rows dropped from above until the board holds 60 after
    // its merges, then left to settle.
    std::mt19937 rng(5);
    auto& all = b.board->FruitManager.AllFruits;
    for (int round = 0; round < 40 && all.size() < 60; ++round) {
        for (int col = 0; col < 8 && all.size() < 60; ++col) {
            Game::Fruit& f =
                b.board->FruitManager.GenFruit(Game::FromIndex(static_cast<int>(rng() % 3)));
            f.transform().SetPosition(
                {-1.75f + col * 0.5f, 1.0f + 0.3f * static_cast<float>(col % 2), 0});
            all.push_back(&f);
        }
        b.rt.RunFor(0.6);
    }
    b.rt.RunFor(5.0);
    state.counters["pieces"] = static_cast<double>(b.board->FruitManager.AllFruits.size());
    for (auto _ : state) b.rt.RunFrames(1);
}
BENCHMARK(BM_FullBoardFrame)->Unit(benchmark::kMicrosecond);

void BM_WholeGameHeadless(benchmark::State& state) {
    double simulated = 0, wall = 0;
    uint32_t seed = 11;
    for (auto _ : state) {
        Board b(seed++);
        Engine::ScriptedInput input;
        std::mt19937 aim(seed);
        std::uniform_real_distribution<float> x(-2.0f, 2.0f);
        bool pressed = false;
        auto start = std::chrono::steady_clock::now();
        double begin = Engine::Time::time();
        while (b.board->IsPlaying && Engine::Time::time() - begin < 3600) {
            if (pressed) {
                input.Release();
                pressed = false;
            } else if (b.board->hasFruitWaitingToThrowNow()) {
                Engine::Vec3 p = b.board->mainCamera->WorldToScreenPoint({x(aim), -1, 0});
                input.PressAt({p.x, p.y});
                pressed = true;
            }
            b.rt.RunFrames(1);
        }
        simulated += Engine::Time::time() - begin;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["simulated_s_per_wall_s"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_WholeGameHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
