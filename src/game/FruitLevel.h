#pragma once
// FruitLevel: the level of a piece, Level1 = 0 up to Level11 = 10. The next level is level + 1.
namespace Game {

enum class FruitLevel : int {
    Level1 = 0,
    Level2,
    Level3,
    Level4,
    Level5,
    Level6,
    Level7,
    Level8,
    Level9,
    Level10,
    Level11,
};

constexpr int kFruitLevelCount = 11;

constexpr int ToIndex(FruitLevel level) { return static_cast<int>(level); }
constexpr FruitLevel FromIndex(int index) { return static_cast<FruitLevel>(index); }

} // namespace Game
