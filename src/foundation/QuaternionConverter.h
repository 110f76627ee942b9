#pragma once
// Module::Json::QuaternionConverter: a rotation quaternion as [x, y, z, w]. The engine turns objects
// about z only, so the four components are carried as they are, without normalising.
#include "src/foundation/VectorConverter.h"

namespace Module::Json {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Quaternion&) const = default;
};

class QuaternionConverter : public VectorConverter<Quaternion, 4> {
protected:
    std::array<float, 4> Components(const Quaternion& q) const override {
        return {q.x, q.y, q.z, q.w};
    }
    Quaternion Make(const std::array<float, 4>& c) const override {
        return {c[0], c[1], c[2], c[3]};
    }
};

} // namespace Module::Json
