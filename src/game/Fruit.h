#pragma once
// Fruit: a piece of the board — its level, its visible body for the current skin, its half width
// (for the dropper's clamp) and its physics switch. Two touching pieces of one level that are not
// yet merging are merged by the board's piece keeper. Main thread only.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "src/game/FruitLevel.h"

namespace Game {

class Fruit : public Engine::MonoBehaviour {
public:
    Engine::Ref<Engine::Transform> fruitParent; // where the skin's body for the level is made
    Engine::Ref<Engine::Rigidbody2D> rigidbody2D;
    Engine::Ref<Engine::Collider2D> collider2D; // the first collider of the made body
    bool hasBeMerged = false;
    Game::FruitLevel FruitLevel = Game::FruitLevel::Level1;
    float HalfWidth = 0;

    void Create(Game::FruitLevel fruitLevel);
    void SetMass();
    void SetPhysicalEnable(bool isEnable);
    void AddForce(Engine::Vec3 force, Engine::ForceMode2D mode);
    void PlayAppearAnim();

    void OnCollisionEnter2D(Engine::Collider2D& other) override;

    // Half width of a collider as the dropper's clamp measures it.
    static float MeasureHalfWidth(Engine::Collider2D* collider);
};

} // namespace Game
