#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine {

namespace {

Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Whether a queued contact still counts: its collider lives, is enabled on an active object and its
// body (if any) is simulated.
bool TakesPart(const Ref<Collider2D>& collider) {
    if (!collider || !collider->isActiveAndEnabled()) return false;
    Rigidbody2D* body = collider->attachedRigidbody();
    return !body || body->simulated();
}

} // namespace

// Box2D calls this listener inside the step, while the world is locked: it only queues. A collider
// pair counts as touching while any of their fixture pairs touch, so that a polygon split into
// several fixtures begins a contact once.
class PhysicsWorld::ContactQueue final : public b2ContactListener {
public:
    struct Begun {
        Ref<Collider2D> a, b;
    };

    void BeginContact(b2Contact* contact) override {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b || a == b) return;
        if (++touching_[Key(a, b)] == 1) begun_.push_back({Ref<Collider2D>(a), Ref<Collider2D>(b)});
    }

    void EndContact(b2Contact* contact) override {
        auto it = touching_.find(
            Key(ColliderOf(contact->GetFixtureA()), ColliderOf(contact->GetFixtureB())));
        if (it != touching_.end() && --it->second <= 0) touching_.erase(it);
    }

    std::vector<Begun> TakeBegun() { return std::exchange(begun_, {}); }

private:
    using Pair = std::pair<const Collider2D*, const Collider2D*>;
    struct PairHash {
        size_t operator()(const Pair& p) const {
            size_t h = std::hash<const void*>()(p.first);
            return h ^ (std::hash<const void*>()(p.second) + 0x9e3779b97f4a7c15ull + (h << 6) +
                        (h >> 2));
        }
    };
    static Pair Key(const Collider2D* a, const Collider2D* b) {
        return std::less<const Collider2D*>()(a, b) ? Pair{a, b} : Pair{b, a};
    }

    std::unordered_map<Pair, int, PairHash> touching_;
    std::vector<Begun> begun_;
};

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime),
      world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      contacts_(std::make_unique<ContactQueue>()) {
    world_->SetContactListener(contacts_.get());
    hook_ = runtime_.AddHook(Phase::FixedStep,
                             [this] { Step(static_cast<float>(runtime_.time().fixedDeltaTime)); });
}

PhysicsWorld::~PhysicsWorld() {
    runtime_.RemoveHook(hook_);
    world_->SetContactListener(nullptr);
}

PhysicsWorld& PhysicsWorld::Current() { return Runtime::Current().Service<PhysicsWorld>(); }

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 gravity) { world_->SetGravity(b2Vec2(gravity.x, gravity.y)); }

void PhysicsWorld::SetVelocityIterations(int iterations) {
    velocityIterations_ = std::max(1, iterations);
}

void PhysicsWorld::SetPositionIterations(int iterations) {
    positionIterations_ = std::max(1, iterations);
}

void PhysicsWorld::SetDefaultMaterial(const PhysicsMaterial2D& material) {
    defaultMaterial_ = material;
    for (Collider2D* collider : colliders_)
        if (!collider->sharedMaterial()) collider->ApplyMaterial();
}

void PhysicsWorld::SetBounceThreshold(float speed) {
    bounceThreshold_ = std::max(0.0f, speed);
    for (Collider2D* collider : colliders_) collider->ApplyMaterial();
}

void PhysicsWorld::Register(Rigidbody2D& body) {
    if (body.registered_) return;
    body.registered_ = true;
    bodies_.push_back(&body);
}

void PhysicsWorld::Unregister(Rigidbody2D& body) {
    if (!body.registered_) return;
    body.registered_ = false;
    bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &body));
}

void PhysicsWorld::Register(Collider2D& collider) {
    if (collider.registered_) return;
    collider.registered_ = true;
    colliders_.push_back(&collider);
}

void PhysicsWorld::Unregister(Collider2D& collider) {
    if (!collider.registered_) return;
    collider.registered_ = false;
    colliders_.erase(std::find(colliders_.begin(), colliders_.end(), &collider));
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0) return;
    CatchUpBodies();
    CatchUpColliders();
    world_->Step(dt, velocityIterations_, positionIterations_);
    FollowBodies();
    DeliverContacts();
}

std::shared_ptr<void> PhysicsWorld::WatchDestruction(Object& component) {
    auto token = std::make_shared<char>();
    component.OnDestroyed([this, weak = std::weak_ptr<char>(token)] {
        if (!weak.expired()) NoteDestroyed();
    });
    return token;
}

void PhysicsWorld::ReleaseDestroyed() {
    // Destroy is deferred to the end of the frame, but a destroyed body must not touch anything in
    // the steps left in this frame. Releasing unregisters, so the index stays put then.
    releasePending_ = false;
    for (size_t i = 0; i < bodies_.size();) {
        if (bodies_[i]->IsDestroyed())
            bodies_[i]->ReleaseBody();
        else
            ++i;
    }
    for (size_t i = 0; i < colliders_.size();) {
        if (colliders_[i]->IsDestroyed())
            colliders_[i]->Leave();
        else
            ++i;
    }
}

void PhysicsWorld::CatchUpBodies() {
    if (releasePending_) ReleaseDestroyed();
    for (Rigidbody2D* body : bodies_) {
        if (body->pendingMove_) {
            Vec2 target = *body->pendingMove_;
            body->pendingMove_.reset();
            body->SetPosition(target);
        }
        body->seenVersion_ = body->transform_->version();
        if (body->syncedVersion_ != body->seenVersion_) body->PullTransform();
    }
}

void PhysicsWorld::CatchUpColliders() {
    for (Collider2D* collider : colliders_) {
        // A collider on its body's own object has the version just read for the body.
        unsigned long version = collider->onBodyObject_ ? collider->attached_->seenVersion_
                                                        : collider->transform_->version();
        if (collider->dirty_ || collider->outlineVersion_ != collider->builtOutlineVersion_ ||
            collider->syncedVersion_ != version)
            collider->Refresh();
    }
}

void PhysicsWorld::FollowBodies() {
    for (Rigidbody2D* body : bodies_) body->PushTransform();
}

void PhysicsWorld::DeliverContacts() {
    auto deliver = [](const Ref<Collider2D>& self, const Ref<Collider2D>& other) {
        // The collider's own object hears of it, and the rigidbody's object when that is another one
        // (a body whose outline sits on a child).
        std::vector<Ref<GameObject>> receivers{Ref<GameObject>(&self->gameObject())};
        if (Rigidbody2D* body = self->attachedRigidbody();
            body && &body->gameObject() != &self->gameObject())
            receivers.emplace_back(&body->gameObject());
        for (const Ref<GameObject>& receiver : receivers) {
            if (!receiver) continue;
            std::vector<Ref<MonoBehaviour>> behaviours;
            for (MonoBehaviour* b : receiver->GetComponents<MonoBehaviour>())
                behaviours.emplace_back(b);
            for (const Ref<MonoBehaviour>& behaviour : behaviours) {
                // An earlier callback may have ended either side.
                if (!TakesPart(self) || !TakesPart(other)) return;
                if (behaviour && behaviour->isActiveAndEnabled())
                    behaviour->OnCollisionEnter2D(*other);
            }
        }
    };
    for (const ContactQueue::Begun& contact : contacts_->TakeBegun()) {
        if (!TakesPart(contact.a) || !TakesPart(contact.b)) continue;
        deliver(contact.a, contact.b);
        if (!TakesPart(contact.a) || !TakesPart(contact.b)) continue;
        deliver(contact.b, contact.a);
    }
}

} // namespace Engine
