#pragma once
// Timing constants of the play loop, in seconds of game time.
namespace Game {

struct GameConstant {
    static constexpr float THROW_FRUIT_INTERVAL = 0.7f; // between two drops
    static constexpr float GAME_OVER_TIMER =
        3.0f; // a board piece above the danger line this long ends the game
};

} // namespace Game
