#pragma once
// Engine::Rigidbody2D: puts its object under 2D physics. The body follows the object's transform when
// something else moves it (noticed through Transform::version() before each step), and the transform
// follows the body after each step. Colliders on the object and its children belong to it.
// Units: world units, seconds, degrees for angles. Main thread only.
//
// Mass: with useAutoMass off (the default) the body has the hand-set mass whatever the size of its
// colliders, and keeps it when they are rebuilt (an object growing from zero scale); with it on, the
// mass is the colliders' area at density 1.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace Engine {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D {
    Dynamic,   // moved by forces, gravity and contacts
    Kinematic, // moved only by its velocity; pushes dynamic bodies, is never pushed
    Static,    // never moves
};

enum class ForceMode2D {
    Force,   // applied over the next step: velocity changes by force / mass * step
    Impulse, // applied at once: velocity changes by impulse / mass
};

enum class CollisionDetectionMode2D {
    Discrete,   // sweeps only against static bodies: a fast body may pass through a thin moving one
    Continuous, // sweeps against moving bodies too (costs time in every step that it moves)
};

class Rigidbody2D final : public Component {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);

    // An unsimulated body neither moves nor touches anything; its colliders are idle too.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool value);

    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool value);
    float mass() const;
    // Ignored while useAutoMass is on; a mass of zero or less counts as 1.
    void SetMass(float mass);

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool value);
    CollisionDetectionMode2D collisionDetectionMode() const { return collisionDetectionMode_; }
    void SetCollisionDetectionMode(CollisionDetectionMode2D mode);

    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    float angularVelocity() const; // degrees per second, counter-clockwise
    void SetAngularVelocity(float degreesPerSecond);

    // World position and rotation of the body.
    Vec2 position() const;
    float rotation() const;
    // Teleports the body and its object now.
    void SetPosition(Vec2 position);
    void SetRotation(float degrees);
    // Moves the body to the position at the start of the next step; the object follows after it.
    void MovePosition(Vec2 position);

    // No effect on an unsimulated or non-dynamic body.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);

    bool IsAwake() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;

    bool Participates() const;
    void CreateBody();
    void ReleaseBody();
    // Transform -> body when the transform was moved by someone else.
    void PullTransform();
    // Body -> transform after a step.
    void PushTransform();
    void ApplyMass();
    void Attach(Collider2D& collider);
    void Detach(Collider2D& collider);
    void MarkCollidersBelowDirty();
    void RememberTransformVersions();

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    bool useAutoMass_ = false;
    float mass_ = 1;
    float gravityScale_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    CollisionDetectionMode2D collisionDetectionMode_ = CollisionDetectionMode2D::Discrete;
    Vec2 velocity_;             // kept while there is no body yet
    float angularVelocity_ = 0; // radians per second, likewise

    PhysicsWorld* world_ = nullptr;
    Transform* transform_ = nullptr; // own transform, kept for the per-step loops
    b2Body* body_ = nullptr;
    std::vector<Collider2D*> colliders_;
    std::shared_ptr<void> destroyWatch_;
    std::optional<Vec2> pendingMove_;
    unsigned long syncedVersion_ = 0; // transform version the body last agreed with
    unsigned long seenVersion_ = 0;   // transform version read at the start of this step
    Vec2 agreedPosition_;             // where body and transform last agreed
    float agreedAngle_ = 0;           // radians
    bool registered_ = false;
};

} // namespace Engine
