#pragma once
// Module::Json::VectorConverter<V, N>: the JSON form of a vector type as an array of its N components
// (x, y, z, w as far as the type has them). Reading takes the array's numbers in order; missing
// components take the defaults (0 unless a subclass supplies others) and a null token gives the default
// vector. A token that is not an array of numbers is an error (the JSON library's). Any thread.
#include <array>
#include <typeinfo>

#include "engine/json/Json.h"

namespace Module::Json {

template <class V, int N> class VectorConverter {
public:
    virtual ~VectorConverter() = default;

    virtual void WriteJson(Engine::Json& writer, const V& value) const {
        writer = Engine::Json::array();
        const std::array<float, 4> components = Components(value);
        for (int i = 0; i < N; ++i) writer.push_back(components[i]);
    }
    virtual V ReadJson(const Engine::Json& reader) const {
        if (reader.is_null()) return GetDefaultValue();
        std::array<float, 4> components = DefaultComponents();
        const Engine::Json& array = reader;
        if (!array.is_array())
            throw Engine::Json::type_error::create(302, "a vector is written as an array", &reader);
        for (int i = 0; i < N && i < static_cast<int>(array.size()); ++i)
            components[i] = array[i].get<float>();
        return Make(components);
    }
    virtual bool CanConvert(const std::type_info& objectType) const {
        return objectType == typeid(V);
    }
    virtual bool CanRead() const { return true; }
    virtual bool CanWrite() const { return true; }
    virtual V GetDefaultValue() const { return Make(DefaultComponents()); }
    virtual float GetDefaultX() const { return 0; }
    virtual float GetDefaultY() const { return 0; }
    virtual float GetDefaultZ() const { return 0; }
    virtual float GetDefaultW() const { return 0; }

protected:
    virtual std::array<float, 4> Components(const V& value) const = 0;
    virtual V Make(const std::array<float, 4>& components) const = 0;

private:
    std::array<float, 4> DefaultComponents() const {
        return {GetDefaultX(), GetDefaultY(), GetDefaultZ(), GetDefaultW()};
    }
};

} // namespace Module::Json
