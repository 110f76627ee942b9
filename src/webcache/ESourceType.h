#pragma once
// Where a delivered result came from. The lower-case name is the hit-statistics key of a delivery.
#include <cstdint>
#include <string>

namespace Brask::Tools::UWebCache {

enum class ESourceType : std::int32_t { None = 0, Origin = 1, Disk = 2, Memory = 3 };

inline std::string ToLowerName(ESourceType type) {
    switch (type) {
        case ESourceType::None:
            return "none";
        case ESourceType::Origin:
            return "origin";
        case ESourceType::Disk:
            return "disk";
        case ESourceType::Memory:
            return "memory";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

} // namespace Brask::Tools::UWebCache
