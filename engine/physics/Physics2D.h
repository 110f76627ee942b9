#pragma once
// Engine::Physics2D: the settings of the current runtime's 2D physics world. Gravity is in world
// units per second squared (default (0, -9.81)); the iteration counts trade accuracy for time
// (defaults 8 and 3). Colliders without a material of their own take the default material
// (friction 0.4, bounciness 0); contacts slower than the bounce threshold (default 1 world unit
// per second) do not bounce. Main thread only; needs a running Runtime.
#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial2D.h"

namespace Engine {

class Physics2D {
public:
    static Vec2 gravity();
    static void SetGravity(Vec2 gravity);
    static int velocityIterations();
    static void SetVelocityIterations(int iterations);
    static int positionIterations();
    static void SetPositionIterations(int iterations);
    static PhysicsMaterial2D defaultMaterial();
    static void SetDefaultMaterial(const PhysicsMaterial2D& material);
    static float bounceThreshold();
    static void SetBounceThreshold(float speed);
};

} // namespace Engine
