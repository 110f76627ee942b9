#pragma once
// Module::Json::Vector3Converter: a 3D vector as [x, y, z].
#include "engine/core/Math.h"
#include "src/foundation/VectorConverter.h"

namespace Module::Json {

class Vector3Converter : public VectorConverter<Engine::Vec3, 3> {
protected:
    std::array<float, 4> Components(const Engine::Vec3& v) const override {
        return {v.x, v.y, v.z, 0};
    }
    Engine::Vec3 Make(const std::array<float, 4>& c) const override { return {c[0], c[1], c[2]}; }
};

} // namespace Module::Json
