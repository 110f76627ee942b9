#pragma once
// Module::Json::Vector2Converter: a 2D vector as [x, y].
#include "engine/core/Math.h"
#include "src/foundation/VectorConverter.h"

namespace Module::Json {

class Vector2Converter : public VectorConverter<Engine::Vec2, 2> {
protected:
    std::array<float, 4> Components(const Engine::Vec2& v) const override {
        return {v.x, v.y, 0, 0};
    }
    Engine::Vec2 Make(const std::array<float, 4>& c) const override { return {c[0], c[1]}; }
};

} // namespace Module::Json
