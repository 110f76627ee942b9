#pragma once
// Small builders for physics tests: a runtime with a manual clock and objects with bodies and colliders.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace PhysicsScene {

using namespace Engine;

// A static floor (a collider without a rigidbody) whose top edge lies at y = top.
inline BoxCollider2D& Floor(float top = 0, float width = 20, const std::string& name = "floor") {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition({0, top - 0.5f, 0});
    auto& box = go.AddComponent<BoxCollider2D>();
    box.SetSize({width, 1});
    return box;
}

// A dynamic circle of mass 1.
inline Rigidbody2D& Ball(Vec2 at, float radius = 0.5f, const std::string& name = "ball") {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition({at.x, at.y, 0});
    auto& body = go.AddComponent<Rigidbody2D>();
    go.AddComponent<CircleCollider2D>().SetRadius(radius);
    return body;
}

inline Vec2 Position(Component& c) { return c.transform().position().xy(); }

} // namespace PhysicsScene
