#pragma once
// FruitManager: the piece keeper of one board — the current piece under the dropper, the hidden
// next piece and the pieces on the board; drop, merge, clearing, the revive regrouping and the
// shake kicks. Owned by the board presenter. Main thread only.
#include <array>
#include <map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "src/game/Fruit.h"
#include "src/game/FruitLevel.h"

class GameWorldPresenter;

namespace Game {

class FruitManager {
public:
    explicit FruitManager(GameWorldPresenter& presenter) : presenter_(presenter) {}

    Engine::Ref<Fruit> CurFruit;
    Engine::Ref<Fruit> NextFruit;
    Engine::Event<FruitLevel> OnNextFruitChanged;
    std::vector<Engine::Ref<Fruit>> AllFruits;

    Fruit& GenFruit(FruitLevel fruitLevel);
    void PrepareGame();
    void ThrowFruit();
    void MergeFruit(Fruit* fruit1, Fruit* fruit2);
    void ClearAllFruit();
    void OnRevive();
    void OnGameDead();
    void ShakeAllActiveFruit();
    void OnStartNewGame() {}

    // Drops and merges since the board was made, merges in total and by the level of the merging
    // pieces (for the scripted player's report and the tests' score check).
    int dropCount() const { return dropCount_; }
    int mergeCount() const;
    const std::array<int, kFruitLevelCount>& mergesByLevel() const { return mergesByLevel_; }

private:
    void RemoveFromBoard(Fruit* fruit);
    static FruitLevel RandomStartLevel();

    GameWorldPresenter& presenter_;
    std::map<FruitLevel, Engine::Ref<Fruit>> fruitPool; // cleared with the board; nothing fills it
    std::vector<std::pair<FruitLevel, std::vector<Engine::Ref<Fruit>>>> tmpFruitDict;
    std::array<int, kFruitLevelCount> mergesByLevel_{};
    int dropCount_ = 0;
};

} // namespace Game
