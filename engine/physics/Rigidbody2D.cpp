#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {

b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

// The world z of a transform, summed from the root down as Transform::position() sums it, without
// the world matrices that position() computes for x and y (the body only moves in x and y).
float WorldZ(const Transform& t) {
    constexpr int kMaxDepth = 32;
    const Transform* chain[kMaxDepth];
    int depth = 0;
    for (const Transform* at = &t; at; at = at->parent()) {
        if (depth == kMaxDepth) return t.position().z;
        chain[depth++] = at;
    }
    float z = chain[depth - 1]->localPosition().z;
    for (int i = depth - 2; i >= 0; --i) z = z + chain[i]->localPosition().z;
    return z;
}

} // namespace

Rigidbody2D::~Rigidbody2D() { ReleaseBody(); }

void Rigidbody2D::Awake() { CreateBody(); }

void Rigidbody2D::OnEnable() {
    if (!body_) CreateBody();
    world_->Register(*this);
    PullTransform(); // the object may have been moved while it was inactive
    body_->SetEnabled(simulated_);
    MarkCollidersBelowDirty();
}

void Rigidbody2D::OnDisable() {
    if (body_) body_->SetEnabled(false);
    if (world_) world_->Unregister(*this);
}

void Rigidbody2D::OnDestroy() { ReleaseBody(); }

bool Rigidbody2D::Participates() const { return body_ && registered_ && simulated_; }

void Rigidbody2D::CreateBody() {
    world_ = &PhysicsWorld::Current();
    transform_ = &transform();
    if (!destroyWatch_) destroyWatch_ = world_->WatchDestruction(*this);
    Vec3 p = transform().position();
    b2BodyDef def;
    def.type = ToBox2D(bodyType_);
    def.position.Set(p.x, p.y);
    def.angle = transform().rotationZ() * Mathf::Deg2Rad;
    def.linearVelocity.Set(velocity_.x, velocity_.y);
    def.angularVelocity = angularVelocity_;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.fixedRotation = freezeRotation_;
    def.gravityScale = gravityScale_;
    def.bullet = collisionDetectionMode_ == CollisionDetectionMode2D::Continuous;
    def.enabled = false; // OnEnable switches it on
    body_ = world_->b2().CreateBody(&def);
    ApplyMass();
    syncedVersion_ = transform().version();
    agreedPosition_ = {p.x, p.y};
    agreedAngle_ = def.angle;
}

void Rigidbody2D::ReleaseBody() {
    if (!world_) return;
    // The colliders go first: destroying the body would free their fixtures under them.
    auto colliders = colliders_;
    for (Collider2D* collider : colliders) {
        collider->DropFixtures();
        collider->attached_ = nullptr;
        collider->onBodyObject_ = false;
        collider->MarkDirty();
    }
    colliders_.clear();
    world_->Unregister(*this);
    if (body_) world_->b2().DestroyBody(body_);
    body_ = nullptr;
    world_ = nullptr;
}

void Rigidbody2D::PullTransform() {
    if (!body_) return;
    Vec3 p = transform().position();
    float angle = transform().rotationZ() * Mathf::Deg2Rad;
    body_->SetTransform(b2Vec2(p.x, p.y), angle);
    body_->SetAwake(true);
    syncedVersion_ = transform().version();
    agreedPosition_ = {p.x, p.y};
    agreedAngle_ = angle;
}

void Rigidbody2D::PushTransform() {
    if (!body_ || bodyType_ == RigidbodyType2D::Static || !body_->IsEnabled()) return;
    // Compared rather than asked whether it is awake: a body still moves in the step that puts it to sleep.
    const b2Vec2& p = body_->GetPosition();
    float angle = body_->GetAngle();
    if (p.x == agreedPosition_.x && p.y == agreedPosition_.y && angle == agreedAngle_) return;
    Transform& t = *transform_;
    t.SetPosition({p.x, p.y, WorldZ(t)});
    if (angle != agreedAngle_) t.SetRotationZ(angle * Mathf::Rad2Deg);
    agreedPosition_ = {p.x, p.y};
    agreedAngle_ = angle;
    RememberTransformVersions();
}

void Rigidbody2D::RememberTransformVersions() {
    // Writing the transform moved the colliders' objects too, but not relative to the body.
    syncedVersion_ = transform_->version();
    for (Collider2D* collider : colliders_)
        collider->syncedVersion_ =
            collider->onBodyObject_ ? syncedVersion_ : collider->transform_->version();
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    if (useAutoMass_) {
        body_->ResetMassData();
        return;
    }
    // The fixtures (density 1) give the centre and the shape of the inertia; the hand-set mass
    // scales them, so that the mass stays what was set whatever the size of the outline.
    float area = 0, inertia = 0;
    b2Vec2 weighted(0, 0);
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData part;
        f->GetMassData(&part);
        area += part.mass;
        weighted += part.mass * part.center;
        inertia += part.I;
    }
    b2MassData data;
    data.mass = mass_;
    data.center.SetZero();
    data.I = 0;
    if (area > 0) {
        b2Vec2 center = (1.0f / area) * weighted;
        float aroundCenter = inertia - area * b2Dot(center, center);
        data.center = center;
        float I = aroundCenter * (mass_ / area) + mass_ * b2Dot(center, center);
        // Box2D takes the centre's share off again and asserts that something is left; a tiny outline
        // far from the body's origin can round to nothing, and then the body simply does not turn.
        if (aroundCenter > 0 && I - mass_ * b2Dot(center, center) > 0) data.I = I;
    }
    body_->SetMassData(&data);
}

void Rigidbody2D::Attach(Collider2D& collider) {
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end())
        colliders_.push_back(&collider);
}

void Rigidbody2D::Detach(Collider2D& collider) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider),
                     colliders_.end());
}

void Rigidbody2D::MarkCollidersBelowDirty() {
    // A collider below that belonged to a farther body, or to none, belongs to this one now.
    for (Collider2D* collider : GetComponentsInChildren<Collider2D>()) collider->MarkDirty();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    if (!body_) return;
    body_->SetType(ToBox2D(type));
    ApplyMass();
}

void Rigidbody2D::SetSimulated(bool value) {
    simulated_ = value;
    if (body_ && registered_) body_->SetEnabled(value);
}

void Rigidbody2D::SetUseAutoMass(bool value) {
    useAutoMass_ = value;
    ApplyMass();
}

float Rigidbody2D::mass() const {
    if (useAutoMass_) return body_ ? body_->GetMass() : 0.0f;
    return mass_;
}

void Rigidbody2D::SetMass(float mass) {
    if (mass <= 0 || useAutoMass_) return;
    mass_ = mass;
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = std::max(0.0f, drag);
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.0f, drag);
    if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool value) {
    freezeRotation_ = value;
    if (!body_) return;
    body_->SetFixedRotation(value);
    ApplyMass();
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
    collisionDetectionMode_ = mode;
    if (body_) body_->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    const b2Vec2& v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    velocity_ = velocity;
    if (body_) body_->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : angularVelocity_) * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond * Mathf::Deg2Rad;
    if (body_) body_->SetAngularVelocity(angularVelocity_);
}

Vec2 Rigidbody2D::position() const {
    if (!body_) return transform().position().xy();
    const b2Vec2& p = body_->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * Mathf::Rad2Deg : transform().rotationZ();
}

void Rigidbody2D::SetPosition(Vec2 position) {
    Transform& t = transform();
    t.SetPosition({position.x, position.y, t.position().z});
    if (!body_) return;
    body_->SetTransform(b2Vec2(position.x, position.y), body_->GetAngle());
    body_->SetAwake(true);
    // Only the body's own version: a collider below may have changed in other ways since the last step.
    syncedVersion_ = t.version();
    agreedPosition_ = position;
}

void Rigidbody2D::SetRotation(float degrees) {
    Transform& t = transform();
    t.SetRotationZ(degrees);
    if (!body_) return;
    body_->SetTransform(body_->GetPosition(), degrees * Mathf::Deg2Rad);
    body_->SetAwake(true);
    syncedVersion_ = t.version();
    agreedAngle_ = degrees * Mathf::Deg2Rad;
}

void Rigidbody2D::MovePosition(Vec2 position) { pendingMove_ = position; }

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!Participates() || bodyType_ != RigidbodyType2D::Dynamic) return;
    b2Vec2 f(force.x, force.y);
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(f, true);
    else
        body_->ApplyForceToCenter(f, true);
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }

} // namespace Engine
