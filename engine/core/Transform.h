#pragma once
// Engine::Transform: position, z rotation and scale of a GameObject, and its place in the
// hierarchy (parent, ordered children). Every GameObject has exactly one, made with it.
// World values are derived from the chain of parents on each read. Main thread only.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Transform final : public Component {
public:
    // Hierarchy
    Transform* parent() const { return parent_; }
    // worldPositionStays: keep the world position, rotation and scale (true) or the local ones.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform& root();
    // A descendant by name path ("a/b/c"), or nullptr.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

    // Local values
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Touch();
    }
    float localRotationZ() const { return localRotationZ_; } // degrees, counter-clockwise
    void SetLocalRotationZ(float degrees) {
        localRotationZ_ = degrees;
        Touch();
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Touch();
    }

    // World values
    Vec3 position() const;
    void SetPosition(Vec3 p);
    float rotationZ() const; // degrees
    void SetRotationZ(float degrees);
    Vec3 lossyScale() const;
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;

    // Changes whenever this transform or one of its parents is moved, turned, scaled or re-parented;
    // physics and rendering compare it to notice that the world values changed.
    unsigned long version() const;

private:
    friend class GameObject;
    friend class World;
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0,
              ty = 0; // x' = a x + c y + tx ; y' = b x + d y + ty
        Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
        Affine Then(const Affine& local) const;
        Affine Inverse() const;
    };
    Affine LocalMatrix() const;
    Affine WorldMatrix() const;
    // Stamps this transform with a new number of the process-wide count, so that a later
    // version() differs from every earlier one. Inline: every tween's frame and every physics
    // write-back ends here.
    void Touch() { version_ = ++touchCount_; }
    static inline unsigned long touchCount_ = 0;
    void DetachFromParent();

    Vec3 localPosition_{};
    float localRotationZ_ = 0;
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    unsigned long version_ = 0;
};

} // namespace Engine
