#pragma once
// Engine::Physics2D: the settings of the current runtime's 2D physics world. Gravity is in world
// units per second squared (default (0, -9.81)); the iteration counts trade accuracy for time
// (defaults 8 and 3). Main thread only; needs a running Runtime.
#include "engine/core/Math.h"

namespace Engine {

class Physics2D {
public:
    static Vec2 gravity();
    static void SetGravity(Vec2 gravity);
    static int velocityIterations();
    static void SetVelocityIterations(int iterations);
    static int positionIterations();
    static void SetPositionIterations(int iterations);
};

} // namespace Engine
