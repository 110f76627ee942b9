// The game's own cost per frame on a full board, settled and while pieces fall and merge, and the
// pace of a whole game played headless.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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
    std::filesystem::path prefs =
        std::filesystem::temp_directory_path() / ("pomvex-bench-" + std::to_string(::getpid()));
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

// The highest world y of a piece on the board.
float PileTop(const Game::FruitManager& pieces) {
    float top = -10;
    for (const auto& f : pieces.AllFruits)
        if (f) top = std::max(top, f->transform().position().y);
    return top;
}

void BM_FullBoardFrame(benchmark::State& state) {
    Board b(3);
    // Up to 60 pieces of the two lowest levels: rows dropped from above while the pile stays well
    // under the danger line (a pile above it ends the game and freezes the board), then left to
    // settle.
    std::mt19937 rng(5);
    Game::FruitManager& pieces = b.board->FruitManager;
    auto& all = pieces.AllFruits;
    for (int round = 0; round < 60 && all.size() < 60 && PileTop(pieces) < 1.0f; ++round) {
        for (int col = 0; col < 8 && all.size() < 60; ++col) {
            Game::Fruit& f = pieces.GenFruit(Game::FromIndex(static_cast<int>(rng() % 2)));
            f.transform().SetPosition(
                {-1.75f + col * 0.5f, 1.0f + 0.3f * static_cast<float>(col % 2), 0});
            all.push_back(&f);
        }
        b.rt.RunFor(1.0);
    }
    b.rt.RunFor(5.0);
    if (!b.board->IsPlaying) state.SkipWithError("the game ended: the pieces froze");
    for (auto _ : state) b.rt.RunFrames(1);
    int awake = 0;
    for (const auto& f : all) awake += f && f->rigidbody2D->IsAwake();
    state.counters["pieces"] = static_cast<double>(all.size());
    state.counters["awake"] = awake;
}
BENCHMARK(BM_FullBoardFrame)->Unit(benchmark::kMicrosecond);

// Frames of a board while waves of pieces fall into it and merge: 63 pieces of the two lowest
// levels are let go over the whole container at once, and after a second of frames the board is
// cleared for the next wave (outside the timing). Beside BM_FullBoardFrame, its settled anchor.
void BM_BoardFrameWhilePiecesFallAndMerge(benchmark::State& state) {
    Board b(3);
    std::mt19937 rng(5);
    Game::FruitManager& pieces = b.board->FruitManager;
    constexpr int kFramesPerWave = 60;
    auto wave = [&] {
        pieces.ClearAllFruit();
        b.rt.RunFrames(1); // the cleared pieces go; no piece over the line resets the end timer
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 7; ++col) {
                Game::Fruit& f = pieces.GenFruit(Game::FromIndex(static_cast<int>(rng() % 2)));
                f.transform().SetPosition({-1.8f + 0.6f * static_cast<float>(col),
                                           -3.45f + 0.65f * static_cast<float>(row), 0});
                pieces.AllFruits.push_back(&f);
            }
    };
    long frames = 0, waves = 0;
    int merges = 0, awake = 0;
    for (auto _ : state) {
        if (frames++ % kFramesPerWave == 0) {
            state.PauseTiming();
            merges += pieces.mergeCount();
            wave();
            merges -= pieces.mergeCount();
            ++waves;
            state.ResumeTiming();
        }
        b.rt.RunFrames(1);
        if (frames % kFramesPerWave == kFramesPerWave / 2) {
            state.PauseTiming();
            for (const auto& f : pieces.AllFruits) awake += f && f->rigidbody2D->IsAwake();
            state.ResumeTiming();
        }
    }
    if (!b.board->IsPlaying) state.SkipWithError("the game ended: the pieces froze");
    merges += pieces.mergeCount();
    state.counters["merges_per_wave"] = static_cast<double>(merges) / static_cast<double>(waves);
    state.counters["awake_mid_wave"] =
        static_cast<double>(awake) / static_cast<double>(std::max(1L, frames / kFramesPerWave));
}
BENCHMARK(BM_BoardFrameWhilePiecesFallAndMerge)->Unit(benchmark::kMicrosecond);

// The process's processor time in seconds: on a machine shared with other work the wall clock
// counts the time the game waited for a core, this does not.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_WholeGameHeadless(benchmark::State& state) {
    double simulated = 0, wall = 0, cpu = 0;
    uint32_t seed = 11;
    for (auto _ : state) {
        Board b(seed++);
        Engine::ScriptedInput input;
        std::mt19937 aim(seed);
        std::uniform_real_distribution<float> x(-2.0f, 2.0f);
        bool pressed = false;
        auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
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
        cpu += CpuSeconds() - cpuStart;
    }
    state.counters["simulated_s_per_wall_s"] = wall > 0 ? simulated / wall : 0;
    state.counters["simulated_s_per_cpu_s"] = cpu > 0 ? simulated / cpu : 0;
}
BENCHMARK(BM_WholeGameHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
