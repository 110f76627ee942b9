/*
 * Gives a piece its body from the current skin, measures it, and hands a touching pair of equal
 * level to the board's piece keeper. Create has to run first, because it finds the collider that
 * the half width and the physics switch work on.
 */
#include "src/game/Fruit.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/tween/Tweening.h"
#include "src/game/FruitManager.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "src/game/SkinLoader.h"

namespace Game {

void Fruit::Create(Game::FruitLevel fruitLevel) {
    // A level the skin has no look for gets no body (the half width stays 0), as an out-of-range
    // level does; looking it up by key keeps a sparse skin from failing in the middle of a merge.
    const SingleFruitAssetModel* look =
        SkinLoader::CurSkinAssetSo ? SkinLoader::CurSkinAssetSo->FindFruit(fruitLevel) : nullptr;
    int index = ToIndex(fruitLevel);
    if (index >= 0 && look && look->prefab.build) {
        FruitLevel = fruitLevel;
        Engine::Transform* parent = fruitParent ? fruitParent.Get() : &transform();
        Engine::GameObject& body = Engine::Instantiate(look->prefab, parent);
        // A body without a collider leaves this empty, and the half width becomes the fallback
        // 0.3.
        collider2D = body.GetComponentInChildren<Engine::Collider2D>(true);
        HalfWidth = MeasureHalfWidth(collider2D.Get());
    }
    SetMass();
}

float Fruit::MeasureHalfWidth(Engine::Collider2D* collider) {
    // Both extremes start at 0, so the span takes in the local origin: points from x = -0.4 to 0.6
    // at scale 2 give 1.0 * 0.5 * 2 = 1.0.
    if (auto* polygon = dynamic_cast<Engine::PolygonCollider2D*>(collider)) {
        float largest = 0, smallest = 0;
        for (Engine::Vec2 p : polygon->points()) {
            largest = std::max(largest, p.x);
            smallest = std::min(smallest, p.x);
        }
        return (largest - smallest) * 0.5f * polygon->transform().localScale().x;
    }
    if (auto* circle = dynamic_cast<Engine::CircleCollider2D*>(collider)) return circle->radius();
    return 0.3f;
}

void Fruit::SetMass() {
    if (rigidbody2D) rigidbody2D->SetMass(1.0f);
}

void Fruit::SetPhysicalEnable(bool isEnable) {
    if (rigidbody2D) rigidbody2D->SetSimulated(isEnable);
    if (collider2D) collider2D->SetEnabled(isEnable);
}

// Multiplying by the mass cancels the body's own division by it, so an impulse of 8 changes the
// speed by 8 whatever the mass. The z part is dropped.
void Fruit::AddForce(Engine::Vec3 force, Engine::ForceMode2D mode) {
    if (!rigidbody2D) return;
    float mass = rigidbody2D->mass();
    rigidbody2D->AddForce({force.x * mass, force.y * mass}, mode);
}

void Fruit::PlayAppearAnim() {
    transform().SetLocalScale({0, 0, 0});
    // Linked to the object because a merge can destroy the piece before the 0.2 seconds are over.
    Engine::DOScale(transform(), Engine::Vec3{1, 1, 1}, 0.2f)
        .SetEase(Engine::Ease::Linear)
        .SetLink(gameObject());
}

void Fruit::OnCollisionEnter2D(Engine::Collider2D& other) {
    Fruit* otherFruit = other.gameObject().GetComponentInParent<Fruit>(true);
    if (!otherFruit || otherFruit == this) return;
    if (otherFruit->FruitLevel != FruitLevel || hasBeMerged || otherFruit->hasBeMerged) return;
    // Both flags are set before the merge, so a callback on the other piece, or a third equal
    // piece touching either one, stops at the check above.
    hasBeMerged = true;
    otherFruit->hasBeMerged = true;
    MainSceneCenter* hub = MainSceneCenter::Instance();
    if (!hub || !hub->GameWorldPresenter) return;
    hub->GameWorldPresenter->FruitManager.MergeFruit(this, otherFruit);
}

} // namespace Game
