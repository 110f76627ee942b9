#pragma once
// Pieces and a container made in code for the game's tests: eleven circle bodies growing 19 % a
// level from radius 0.25, static boxes with their inner faces at x = +-2.12 and the floor at -3.8,
// and the merge scores 1, 3, 6, ... of the shipped catalogue.
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"

namespace TestPieces {

inline const int kScores[11] = {1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 66};

inline float Radius(int level) { return 0.25f * std::pow(1.19f, static_cast<float>(level)); }

inline Engine::Template PieceBody(int level) {
    return {"Piece" + std::to_string(level),
            [level](Engine::Transform* parent) -> Engine::GameObject& {
                Engine::GameObject& go =
                    Engine::GameObject::Create("Body" + std::to_string(level), parent);
                go.AddComponent<Engine::CircleCollider2D>().SetRadius(Radius(level));
                return go;
            }};
}

inline Engine::Template Container() {
    return {"Cup", [](Engine::Transform* parent) -> Engine::GameObject& {
                Engine::GameObject& cup = Engine::GameObject::Create("Cup", parent);
                auto box = [&](const char* name, Engine::Vec2 centre, Engine::Vec2 size) {
                    Engine::GameObject& part = Engine::GameObject::Create(name, &cup.transform());
                    part.transform().SetPosition({centre.x, centre.y, 0});
                    part.AddComponent<Engine::BoxCollider2D>().SetSize(size);
                };
                box("Floor", {0, -4.3f}, {6, 1});
                box("LeftWall", {-2.62f, 3}, {1, 16});
                box("RightWall", {2.62f, 3}, {1, 16});
                box("Lid", {0, 10.5f}, {6, 1});
                return cup;
            }};
}

} // namespace TestPieces
