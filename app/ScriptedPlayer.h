#pragma once
// ScriptedPlayer: a seeded player for unattended runs. It presses on the board to start a game,
// then aims at random and drops whenever a drop is allowed, until the game ends. Everything goes
// through the same pointer input as a person's presses. Main thread only.
#include <cstdint>
#include <functional>
#include <random>

#include "engine/core/Behaviour.h"
#include "engine/input/ScriptedInput.h"

namespace Pomvex {

class ScriptedPlayer : public Engine::MonoBehaviour {
public:
    explicit ScriptedPlayer(uint32_t seed) : aim_(seed) {}

    bool finished() const { return finished_; }
    // Runs once, when the game the player started has ended.
    std::function<void()> onFinished;

    void Update() override;

private:
    void PressOnBoard(float worldX);

    std::mt19937 aim_;
    Engine::ScriptedInput input_;
    bool pressed_ = false;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace Pomvex
