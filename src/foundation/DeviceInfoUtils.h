#pragma once
// DeviceInfoUtils: the device-description map that the app configuration fetch sends, built from the
// engine's screen and system-information services and the CPU description of the device bridge the
// base utilities hold. The map
// keeps its keys in the order the receiver expects; each value keeps its own type (the app
// configuration turns them into texts). Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/app/SystemInfo.h"

class DeviceInfoUtils {
public:
    // The screen's current resolution; its text form is "{0} x {1} @ {2}Hz".
    struct Resolution {
        int32_t width = 0;
        int32_t height = 0;
        int32_t refreshRate = 0;
        std::string ToString() const;
        bool operator==(const Resolution&) const = default;
    };
    using Value =
        std::variant<Resolution, float, int32_t, bool, std::string, Engine::GraphicsDeviceType>;
    using DeviceInfoDict = std::vector<std::pair<std::string, Value>>;

    static DeviceInfoDict GetDeviceInfoDict();
    // The device bridge's GetCPUInfo (AndroidHelper::GetCPUInfo once the start-up installed it).
    static std::string GetCPUName();
};
