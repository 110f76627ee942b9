#pragma once
// Engine::InputEvent: one raw pointer event as the window back end (or ScriptedInput) reports it.
// Positions are screen pixels of the logical surface, origin at the bottom-left, y up (the
// convention of Camera::ScreenToWorldPoint); a back end whose events count from the top flips y.
// Plain value.
#include "engine/core/Math.h"

namespace Engine {

struct InputEvent {
    enum class Kind { Down, Move, Up, Cancel };
    enum class Device { Mouse, Touch };

    Kind kind = Kind::Move;
    Device device = Device::Mouse;
    int id =
        0; // mouse: the button (0 left, 1 right, 2 middle; ignored for Move); touch: the finger id
    Vec2 position;

    static InputEvent Mouse(Kind kind, Vec2 position, int button = 0) {
        return {kind, Device::Mouse, button, position};
    }
    static InputEvent Touch(Kind kind, int finger, Vec2 position) {
        return {kind, Device::Touch, finger, position};
    }
};

} // namespace Engine
