/*
 * Stores each transform's position, Z rotation and scale relative to its parent, and computes
 * world values on demand by walking up to the root. Positions in x and y go through affine
 * matrices, while their z is only added up along the chain. A transform's parent pointer and its
 * parent's child list must change together; SetParent does this and then brings the game object's
 * active state in line.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Engine {

// The result applies l first and this matrix second, so a parent calls it with its child's matrix.
// With scale 2 and tx 10 here and tx 3 in l, the new tx is 2 * 3 + 10 = 16.
Transform::Affine Transform::Affine::Then(const Affine& l) const {
    Affine r;
    r.a = a * l.a + c * l.b;
    r.b = b * l.a + d * l.b;
    r.c = a * l.c + c * l.d;
    r.d = b * l.c + d * l.d;
    r.tx = a * l.tx + c * l.ty + tx;
    r.ty = b * l.tx + d * l.ty + ty;
    return r;
}

Transform::Affine Transform::Affine::Inverse() const {
    float det = a * d - b * c;
    Affine r;
    if (std::fabs(det) < 1e-12f) {
        // A collapsed (zero-scale) parent has no inverse; undo the translation only.
        r.tx = -tx;
        r.ty = -ty;
        return r;
    }
    float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The offset is undone through the inverted linear part: scale 2 with tx 10 gives a = 0.5 and
    // tx = -5, which takes 16 back to 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

// Scales first, then rotates, then translates. At 90 degrees with scale (2, 1), the x axis maps to
// about (0, 2).
Transform::Affine Transform::LocalMatrix() const {
    float rad = localRotationZ_ * Mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine m;
    m.a = cs * localScale_.x;
    m.b = sn * localScale_.x;
    m.c = -sn * localScale_.y;
    m.d = cs * localScale_.y;
    m.tx = localPosition_.x;
    m.ty = localPosition_.y;
    return m;
}

Transform::Affine Transform::WorldMatrix() const {
    if (!parent_) return LocalMatrix();
    return parent_->WorldMatrix().Then(LocalMatrix());
}

unsigned long Transform::version() const {
    unsigned long v = version_;
    // Taking the highest number on the chain lets a newer version on an ancestor show in its
    // descendants without writing to them.
    for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->version_);
    return v;
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    Vec2 p = parent_->WorldMatrix().Apply(localPosition_.xy());
    return {p.x, p.y, parent_->position().z + localPosition_.z};
}

void Transform::SetPosition(Vec3 p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    Vec2 local = parent_->WorldMatrix().Inverse().Apply(p.xy());
    SetLocalPosition({local.x, local.y, p.z - parent_->position().z});
}

// A plain sum of local angles that is not wrapped: 300 under a parent at 100 reads 400.
float Transform::rotationZ() const {
    float r = localRotationZ_;
    for (const Transform* t = parent_; t; t = t->parent_) r += t->localRotationZ_;
    return r;
}

void Transform::SetRotationZ(float degrees) {
    SetLocalRotationZ(parent_ ? degrees - parent_->rotationZ() : degrees);
}

// Multiplies the local scales and leaves rotation out, so skew from an unevenly scaled parent does
// not appear here.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vec3::Scale(s, t->localScale_);
    return s;
}

Vec2 Transform::TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    return WorldMatrix().Inverse().Apply(world);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the removal, so the size counts only the other siblings: among four children,
    // SetAsLastSibling passes 4 and lands on 3.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    Touch();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as a child of itself, which is how SetParent also refuses to parent an object
// to itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Takes one name per '/' from the direct children of the current node. The first live match in
// sibling order wins, with no return to a later sibling of the same name if the rest of the path
// fails. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (!c->IsDestroyed() && c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Must be cleared before the refresh, which reads the parent's flag. No activation callbacks
    // run here; SetParent compares the states and runs them.
    parent_ = nullptr;
    gameObject().RefreshActiveInHierarchy();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return; // would make a cycle
    GameObject& go = gameObject();
    // Everything below is read before detaching: afterwards scene() would use this object's own
    // scene_, and the world values would lose the old parent's share.
    Scene* oldScene = &go.scene();
    bool wasActive = go.activeInHierarchy();
    Vec3 worldPos = position();
    float worldRot = rotationZ();
    Vec3 worldScale = lossyScale();

    DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
    } else {
        go.scene_ = oldScene;
    }
    if (worldPositionStays) {
        Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3::One();
        // A parent axis scaled to almost zero cannot be divided out, so the world scale is kept as
        // the local one. Otherwise world scale 2 under parent scale 4 becomes 0.5.
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
        SetRotationZ(worldRot);
        SetPosition(worldPos);
    }
    Touch();
    go.RefreshActiveInHierarchy();
    bool nowActive = go.activeInHierarchy();
    // Moving between two active parents leaves the state equal, so components see no disable and
    // enable pair.
    if (wasActive != nowActive) go.PropagateActivation(nowActive);
}

} // namespace Engine
