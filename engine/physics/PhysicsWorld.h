#pragma once
// Engine::PhysicsWorld: the 2D physics of one runtime, a runtime service
// (Runtime::Service<PhysicsWorld>(), made on first use). It owns the Box2D world and steps it by
// Time::fixedDeltaTime in every fixed step of the player loop (Phase::FixedStep). One step:
//   1. bodies and colliders catch up with what happened since the last step: destroyed ones leave,
//      transforms moved by others move their bodies, changed outlines or scales rebuild fixtures;
//   2. the Box2D step (begin-contacts are only queued: the world is locked);
//   3. transforms of moving bodies follow them;
//   4. each queued begin-contact goes to the MonoBehaviours of both sides (OnCollisionEnter2D),
//      in the order Box2D reported them. A callback may create, move or destroy objects; a contact
//      whose collider has been destroyed, disabled or unsimulated by then is dropped.
// Rigidbody2D and Collider2D register themselves. Main thread only.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/PhysicsMaterial2D.h"

class b2World;

namespace Engine {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current runtime's physics world.
    static PhysicsWorld& Current();

    Vec2 gravity() const;
    void SetGravity(Vec2 gravity);
    int velocityIterations() const { return velocityIterations_; }
    void SetVelocityIterations(int iterations);
    int positionIterations() const { return positionIterations_; }
    void SetPositionIterations(int iterations);
    // The material of colliders without one of their own; a change reaches them at once.
    const PhysicsMaterial2D& defaultMaterial() const { return defaultMaterial_; }
    void SetDefaultMaterial(const PhysicsMaterial2D& material);
    // Contacts that meet slower than this (world units per second) do not bounce; at least 0.
    float bounceThreshold() const { return bounceThreshold_; }
    void SetBounceThreshold(float speed);

    // One step of dt seconds (the loop calls it; tests and benchmarks may too).
    void Step(float dt);

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    class ContactQueue;

    b2World& b2() { return *world_; }
    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);

    // Called when a physics component is marked destroyed: the next step releases it first.
    void NoteDestroyed() { releasePending_ = true; }
    // Registers that call for a component; the returned token must live as long as the component,
    // so that the call is skipped once the component itself is gone.
    std::shared_ptr<void> WatchDestruction(Object& component);
    void ReleaseDestroyed();
    void CatchUpBodies();
    void CatchUpColliders();
    void FollowBodies();
    void DeliverContacts();

    Runtime& runtime_;
    Runtime::HookId hook_ = 0;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactQueue> contacts_;
    std::vector<Rigidbody2D*> bodies_;   // enabled bodies, in order of enabling
    std::vector<Collider2D*> colliders_; // enabled colliders, likewise
    int velocityIterations_ = 8;
    int positionIterations_ = 3;
    PhysicsMaterial2D defaultMaterial_;
    float bounceThreshold_ = 1.0f;
    bool releasePending_ = false;
};

} // namespace Engine
