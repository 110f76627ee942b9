#pragma once
// Sdk::Java values: what crosses the bridge between the system and the Java runtime (stands in for the
// engine's Java bridge on this platform). A value is Java's null, a primitive, a string, a primitive
// array or an object handle. Handles are shared pointers: dropping the last one releases the Java object.
// Values are plain data; any thread may copy them.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "sdk/java/JavaException.h"

namespace Sdk::Java {

class JavaObject;
using JavaObjectRef = std::shared_ptr<JavaObject>;

struct JavaNull {
    bool operator==(const JavaNull&) const = default;
};

using JavaValue = std::variant<JavaNull, bool, int32_t, int64_t, float, std::string,
                               std::vector<int64_t>, std::vector<int32_t>, JavaObjectRef>;
using JavaArgs = std::vector<JavaValue>;

// Java's null: the null value or a null object handle.
inline bool IsNull(const JavaValue& value) {
    if (std::holds_alternative<JavaNull>(value)) return true;
    if (const auto* object = std::get_if<JavaObjectRef>(&value)) return *object == nullptr;
    return false;
}

// The value as T, as a Java cast would give it: an int widens to a long; null gives an empty string or a
// null handle; any other mismatch throws JavaException("java.lang.ClassCastException").
template <class T> T As(const JavaValue& value) {
    if (const T* held = std::get_if<T>(&value)) return *held;
    if constexpr (std::is_same_v<T, int64_t>) {
        if (const auto* narrow = std::get_if<int32_t>(&value)) return *narrow;
    }
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, JavaObjectRef>) {
        if (std::holds_alternative<JavaNull>(value)) return T{};
    }
    throw JavaException("java.lang.ClassCastException", "the value is not of the type asked for");
}

} // namespace Sdk::Java
