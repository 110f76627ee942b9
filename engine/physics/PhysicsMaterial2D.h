#pragma once
// Engine::PhysicsMaterial2D: the surface of a collider. Friction of two touching colliders mixes as
// the square root of their product; bounciness takes the larger of the two. Plain value.
namespace Engine {

struct PhysicsMaterial2D {
    float friction = 0.4f;   // 0 = ice; usually 0..1
    float bounciness = 0.0f; // 0 = no bounce, 1 = keeps all its speed
};

} // namespace Engine
