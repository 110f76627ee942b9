#include "src/foundation/DeviceInfoUtils.h"

#include "engine/app/Screen.h"
#include "src/foundation/BaseUtilities.h"

std::string DeviceInfoUtils::Resolution::ToString() const {
    return std::to_string(width) + " x " + std::to_string(height) + " @ " +
           std::to_string(refreshRate) + "Hz";
}

// The CPU description of the device bridge the start-up installs (AndroidDeviceInfoProvider, which
// asks AndroidHelper::GetCPUInfo); without a bridge it is empty.
std::string DeviceInfoUtils::GetCPUName() {
    return Pelk::Utility::BaseUtilities::sources().device->GetCPUInfo();
}

DeviceInfoUtils::DeviceInfoDict DeviceInfoUtils::GetDeviceInfoDict() {
    using Engine::SystemInfo;
    const Engine::GraphicsDeviceInfo graphics = SystemInfo::graphicsDevice();
    return {
        {"resolution", Resolution{Engine::Screen::width(), Engine::Screen::height(),
                                  Engine::Screen::refreshRate()}},
        {"dpi", Engine::Screen::dpi()},
        {"device_model", SystemInfo::deviceModel()},
        {"system_memory_size", int32_t{SystemInfo::systemMemorySize()}},
        {"graphics_device_name", graphics.name},
        {"graphics_device_type", graphics.type},
        {"graphics_device_version", graphics.version},
        {"graphics_memory_size", int32_t{graphics.memorySize}},
        {"graphics_multi_threaded", graphics.multiThreaded},
        {"graphics_shaderLevel", int32_t{graphics.shaderLevel}},
        {"max_texture_size", int32_t{graphics.maxTextureSize}},
        {"supports_3d_textures", graphics.supports3DTextures},
        {"supports_computeShaders", graphics.supportsComputeShaders},
        {"supports_instancing", graphics.supportsInstancing},
        {"processor_count", int32_t{SystemInfo::processorCount()}},
        {"processor_frequency", int32_t{SystemInfo::processorFrequency()}},
        {"processor_type", GetCPUName()},
    };
}
