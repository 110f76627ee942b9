#pragma once
// Engine::Collider2D: the base of the 2D colliders. A collider belongs to the nearest Rigidbody2D on
// its object or a parent (its attached rigidbody); without one it is a static body of its own at its
// object's place. Its outline follows its object's world scale: a scale change rebuilds the fixtures
// before the next physics step, and a zero scale means no fixture at all. A disabled collider (or one
// on an inactive object) takes part in nothing. Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsMaterial2D.h"

class b2Body;
class b2Fixture;

namespace Engine {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    // Local-space shift of the outline from the object's origin.
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);

    // The collider's own friction and bounciness, or none to take the physics world's default
    // material (Physics2D::defaultMaterial). A change reaches contacts that begin after it.
    const std::optional<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::optional<PhysicsMaterial2D> material);
    // The material the collider's contacts use: its own, else the world's default.
    PhysicsMaterial2D material() const;

    // The nearest Rigidbody2D on this object or a parent that is active; nullptr for a static collider.
    Rigidbody2D* attachedRigidbody() const;

    // Whether a world point lies inside the outline as the object is placed now (false while the
    // collider is disabled or its object inactive or collapsed to zero scale).
    bool OverlapPoint(Vec2 worldPoint) const;

protected:
    // The outline in the object's local space, offset included.
    virtual std::vector<ColliderShape> LocalShapes() const = 0;
    // Point test in world space for an enabled collider on an active object.
    virtual bool ContainsWorldPoint(Vec2 worldPoint) const = 0;
    // Subclasses call this when a setter changed the outline.
    void OutlineChanged() { ++outlineVersion_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    // Where the collider's local space lands in its body's space: origin and the images of the axes.
    struct Frame {
        Vec2 origin, axisX, axisY;
        bool Near(const Frame& other) const;
        Vec2 Apply(Vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
    };

    // Before a step: attach to the right body and bring the fixtures up to date.
    void Refresh();
    Rigidbody2D* FindOwner() const;
    b2Body* CurrentBody() const;
    Frame ComputeFrame(b2Body& body) const;
    void RebuildFixtures(b2Body& body, const Frame& frame);
    // Removes the fixtures from the body (the body stays).
    void DropFixtures();
    // Gives the fixtures the material in effect and the world's bounce threshold.
    void ApplyMaterial();
    // Leaves the physics world: fixtures, attachment, own static body, registration.
    void Leave();
    void MarkDirty() { dirty_ = true; }

    Vec2 offset_;
    std::optional<PhysicsMaterial2D> material_;
    PhysicsWorld* world_ = nullptr;
    Transform* transform_ = nullptr; // own transform, kept for the per-step loops
    Rigidbody2D* attached_ = nullptr;
    bool onBodyObject_ = false; // attached to a rigidbody on this very object
    b2Body* ownBody_ = nullptr; // the static body of a collider without a rigidbody
    std::vector<b2Fixture*> fixtures_;
    std::shared_ptr<void> destroyWatch_;
    Frame builtFrame_{};
    unsigned long outlineVersion_ = 1;
    unsigned long builtOutlineVersion_ = 0;
    unsigned long syncedVersion_ = 0; // transform version the fixtures were last checked against
    bool dirty_ = true;
    bool registered_ = false;
};

} // namespace Engine
