/*
 * Keeps Box2D fixtures in step with a collider's outline, transform and owning rigidbody. Changes
 * merely mark or version the state; Refresh later picks the body, expresses the outline in that
 * body's space as a Frame, and rebuilds only if the frame or outline version differs from what was
 * last built. Fixtures hang either on the attached rigidbody's body or on a static body owned
 * here, not on both. Leave undoes everything, and enabling again starts from a dirty state.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "engine/core/GameObject.h"
#include "engine/physics/ConvexPieces.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine {

namespace {

Vec2 FromBox2D(const b2Vec2& v) { return {v.x, v.y}; }

bool NearlyEqual(Vec2 a, Vec2 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

using BodyShape = std::variant<b2CircleShape, b2PolygonShape>;

} // namespace

bool Collider2D::Frame::Near(const Frame& other) const {
    const float axisTolerance = 1e-5f;
    // The tolerance grows with distance because float precision shrinks: at an origin of 100 it is
    // about 0.001, so rounding noise does not cause rebuilds.
    const float originTolerance =
        1e-5f * (1.0f + std::max(std::fabs(origin.x), std::fabs(origin.y)));
    return NearlyEqual(origin, other.origin, originTolerance) &&
           NearlyEqual(axisX, other.axisX, axisTolerance) &&
           NearlyEqual(axisY, other.axisY, axisTolerance);
}

Collider2D::~Collider2D() { Leave(); }

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    OutlineChanged();
}

void Collider2D::SetSharedMaterial(std::optional<PhysicsMaterial2D> material) {
    material_ = material;
    ApplyMaterial();
}

PhysicsMaterial2D Collider2D::material() const {
    if (material_) return *material_;
    return (world_ ? *world_ : PhysicsWorld::Current()).defaultMaterial();
}

void Collider2D::ApplyMaterial() {
    // Having fixtures implies being in a world, since Leave drops them before clearing world_;
    // this check therefore also guards the dereference below.
    if (fixtures_.empty()) return;
    const PhysicsMaterial2D m = material();
    const float threshold = world_->bounceThreshold();
    for (b2Fixture* f : fixtures_) {
        f->SetFriction(m.friction);
        f->SetRestitution(m.bounciness);
        f->SetRestitutionThreshold(threshold);
    }
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (IsDestroyed()) return nullptr;
    return GetComponentInParent<Rigidbody2D>();
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    // Works from the current transform and not the fixtures, so a move since the last step already
    // counts.
    return isActiveAndEnabled() && ContainsWorldPoint(worldPoint);
}

void Collider2D::OnEnable() {
    world_ = &PhysicsWorld::Current();
    transform_ = &transform();
    // The watch is kept across disabling, so enabling again does not add a second one.
    if (!destroyWatch_) destroyWatch_ = world_->WatchDestruction(*this);
    world_->Register(*this);
    dirty_ = true;
}

void Collider2D::OnDisable() { Leave(); }

// Runs from both OnDisable and the destructor; the second run finds the pointers null and the
// fixture list empty. Fixtures go first because destroying a body frees its fixtures and would
// leave dangling pointers in the list.
void Collider2D::Leave() {
    DropFixtures();
    if (attached_) {
        Rigidbody2D* body = attached_;
        attached_ = nullptr;
        onBodyObject_ = false;
        body->Detach(*this);
        body->ApplyMass(); // Box2D recomputed it from the fixtures that are left
    }
    if (ownBody_) {
        ownBody_->GetWorld()->DestroyBody(ownBody_);
        ownBody_ = nullptr;
    }
    if (world_) world_->Unregister(*this);
    world_ = nullptr;
    dirty_ = true;
}

void Collider2D::DropFixtures() {
    for (b2Fixture* f : fixtures_) f->GetBody()->DestroyFixture(f);
    fixtures_.clear();
    // Outline versions start at 1, so 0 matches none and forces the next Refresh to build.
    builtOutlineVersion_ = 0;
}

Rigidbody2D* Collider2D::FindOwner() const {
    Rigidbody2D* body = GetComponentInParent<Rigidbody2D>();
    // A rigidbody without a body, or not registered, is passed over, and the collider stands on
    // its own static body meanwhile.
    return body && body->body_ && body->registered_ ? body : nullptr;
}

b2Body* Collider2D::CurrentBody() const { return attached_ ? attached_->body_ : ownBody_; }

void Collider2D::Refresh() {
    dirty_ = false;
    syncedVersion_ = transform().version();

    Rigidbody2D* owner = FindOwner();
    if (owner != attached_) {
        // The fixtures belong to the old body, so they are removed before the attachment changes
        // and the old owner's mass is computed again without them.
        DropFixtures();
        if (attached_) {
            attached_->Detach(*this);
            attached_->ApplyMass();
        }
        attached_ = owner;
        onBodyObject_ = owner && &owner->gameObject() == &gameObject();
        if (owner) {
            owner->Attach(*this);
            if (ownBody_) {
                ownBody_->GetWorld()->DestroyBody(ownBody_);
                ownBody_ = nullptr;
            }
        }
    }
    if (!attached_) {
        // A collider without a rigidbody is a static body of its own at its object's place.
        Vec3 p = transform().position();
        float angle = transform().rotationZ() * Mathf::Deg2Rad;
        if (!ownBody_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position.Set(p.x, p.y);
            def.angle = angle;
            ownBody_ = world_->b2().CreateBody(&def);
        } else {
            ownBody_->SetTransform(b2Vec2(p.x, p.y), angle);
        }
    }
    b2Body& body = *CurrentBody();
    Frame frame = ComputeFrame(body);
    // When a static collider moves or turns, its own body follows, so the frame stays nearly the
    // same and the fixtures are kept. A scale change alters the axes and goes on to a rebuild.
    if (builtOutlineVersion_ == outlineVersion_ && frame.Near(builtFrame_)) return;
    RebuildFixtures(body, frame);
}

Collider2D::Frame Collider2D::ComputeFrame(b2Body& body) const {
    const Transform& t = transform();
    auto toBody = [&](Vec2 local) {
        // Going through world space covers parents, rotation and scale alike. With an unrotated
        // body at (10, 0) and the object at (12, 0) scaled by 2, the origin is (2, 0) and the axes
        // (2, 0) and (0, 2); local (0.5, 0) then lands at (3, 0).
        Vec2 world = t.TransformPoint(local);
        return FromBox2D(body.GetLocalPoint(b2Vec2(world.x, world.y)));
    };
    Vec2 origin = toBody({0, 0});
    return {origin, toBody({1, 0}) - origin, toBody({0, 1}) - origin};
}

void Collider2D::RebuildFixtures(b2Body& body, const Frame& frame) {
    builtFrame_ = frame;
    builtOutlineVersion_ = outlineVersion_;

    // The outline in body space. A circle takes the larger scale factor; pieces too small for
    // Box2D (a zero-scale object) are left out, so that a growing object gets fixtures once it has size.
    std::vector<BodyShape> shapes;
    const float scale = std::max(frame.axisX.Length(), frame.axisY.Length());
    for (const ColliderShape& local : LocalShapes()) {
        if (local.kind == ColliderShape::Kind::Circle) {
            // With axis lengths 2 and 3, a radius of 0.5 becomes 1.5.
            float radius = local.radius * scale;
            if (radius < b2_linearSlop) continue;
            b2CircleShape circle;
            Vec2 c = frame.Apply(local.center);
            circle.m_p.Set(c.x, c.y);
            circle.m_radius = radius;
            shapes.emplace_back(circle);
            continue;
        }
        std::vector<Vec2> outline;
        outline.reserve(local.points.size());
        for (Vec2 p : local.points) outline.push_back(frame.Apply(p));
        for (const std::vector<Vec2>& piece :
             SplitIntoConvexPieces(outline, b2_maxPolygonVertices, b2_linearSlop)) {
            // The array's size relies on the vertex limit passed to the splitter above.
            b2Vec2 vertices[b2_maxPolygonVertices];
            for (size_t i = 0; i < piece.size(); ++i) vertices[i].Set(piece[i].x, piece[i].y);
            b2PolygonShape polygon;
            polygon.Set(vertices, static_cast<int32>(piece.size()));
            shapes.emplace_back(polygon);
        }
    }

    // Same layout as before (the usual case of a scale tween): change the shapes in place, so that
    // contacts in progress go on and begin-contacts are not reported again.
    bool sameLayout = !fixtures_.empty() && shapes.size() == fixtures_.size();
    for (size_t i = 0; sameLayout && i < shapes.size(); ++i) {
        b2Shape::Type type = std::holds_alternative<b2CircleShape>(shapes[i]) ? b2Shape::e_circle
                                                                              : b2Shape::e_polygon;
        // The types must match one by one, because the casts below write straight into the
        // existing shape objects.
        sameLayout = fixtures_[i]->GetType() == type;
    }
    if (sameLayout) {
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (auto* circle = std::get_if<b2CircleShape>(&shapes[i]))
                *static_cast<b2CircleShape*>(fixtures_[i]->GetShape()) = *circle;
            else
                *static_cast<b2PolygonShape*>(fixtures_[i]->GetShape()) =
                    std::get<b2PolygonShape>(shapes[i]);
        }
        // Setting the transform again refreshes the fixtures' bounds in the broad phase.
        body.SetTransform(body.GetPosition(), body.GetAngle());
    } else {
        DropFixtures();
        // DropFixtures has just reset this to 0; without setting it again, every Refresh would
        // rebuild.
        builtOutlineVersion_ = outlineVersion_;
        const PhysicsMaterial2D m = material();
        for (const BodyShape& shape : shapes) {
            b2FixtureDef def;
            // CreateFixture clones the shape, so pointing at a local variant is enough.
            def.shape = std::visit([](const auto& s) -> const b2Shape* { return &s; }, shape);
            def.density = 1.0f;
            def.friction = m.friction;
            def.restitution = m.bounciness;
            def.restitutionThreshold = world_->bounceThreshold();
            def.userData.pointer = reinterpret_cast<uintptr_t>(this);
            fixtures_.push_back(body.CreateFixture(&def));
        }
    }
    // Creating or dropping fixtures makes Box2D recompute the body's mass, so the rigidbody puts
    // its own back.
    if (attached_) attached_->ApplyMass();
    // A sleeping body would otherwise not react to its new outline.
    body.SetAwake(true);
}

} // namespace Engine
