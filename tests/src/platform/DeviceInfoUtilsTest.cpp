/*
 * Checks the device info map from end to end: known answers are planted in the sources behind it,
 * the map is taken once, and its keys, order, value types and selected values are compared. The
 * sources are static settings shared by the whole process: the installed services, the device
 * provider, the screen and the graphics device. They therefore have to be set before the map is
 * taken, and are put back at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/app/SystemInfo.h"
#include "sdk/java/JavaBridge.h"
#include "sdk/java/RecordingJavaClass.h"
#include "sdk/platform/SdkServices.h"
#include "src/foundation/BaseUtilities.h"
#include "src/platform/AndroidDeviceInfoProvider.h"
#include "src/platform/AndroidHelper.h"
#include "src/foundation/DeviceInfoUtils.h"

namespace {

// Returns the first entry under the key, or null both when the key is absent and when its value is
// held as another type than T. The pointer leads into the map itself, so the map must outlive it.
template <class T>
const T* Member(const DeviceInfoUtils::DeviceInfoDict& dict, const std::string& key) {
    for (const auto& [name, value] : dict)
        if (name == key) return std::get_if<T>(&value);
    return nullptr;
}

TEST(DeviceInfoUtilsTest, TheMapHoldsItsMembersInOrderWithTheirTypes) {
    auto utils =
        std::make_shared<Sdk::Java::RecordingJavaClass>(Sdk::Java::JavaBridge::kUtilsClass);
    // An empty CPU name is planted here, and the map is expected to give it as "Null" under
    // processor_type.
    utils->Returns("GetCPUInfo", std::string());
    auto bridge = std::make_shared<Sdk::Java::JavaBridge>(nullptr);
    bridge->Register(utils);
    Sdk::Services::Install({.java = bridge});
    AndroidHelper::Reset();
    Pelk::Utility::BaseUtilities::SetSources({.device = std::make_shared<AndroidDeviceInfoProvider>()});
    Engine::Screen::SetSize(1080, 2400);
    Engine::Screen::SetRefreshRate(90);
    Engine::Screen::SetDpi(420.5f);
    Engine::SystemInfo::SetGraphicsDevice({.name = "SDL opengl renderer",
                                           .type = Engine::GraphicsDeviceType::OpenGLCore,
                                           .version = "opengl (SDL 2.26.5)",
                                           .maxTextureSize = 16384});

    const DeviceInfoUtils::DeviceInfoDict dict = DeviceInfoUtils::GetDeviceInfoDict();

    // The order must follow the alternatives of the map's variant, because index() is cast
    // straight to this enum: a float has index 1 and so compares equal to Float, a string has
    // index 4 and matches Text.
    enum Type { Res, Float, Int, Bool, Text, GraphicsType };
    const std::vector<std::pair<std::string, Type>> expected = {
        {"resolution", Res},
        {"dpi", Float},
        {"device_model", Text},
        {"system_memory_size", Int},
        {"graphics_device_name", Text},
        {"graphics_device_type", GraphicsType},
        {"graphics_device_version", Text},
        {"graphics_memory_size", Int},
        {"graphics_multi_threaded", Bool},
        {"graphics_shaderLevel", Int},
        {"max_texture_size", Int},
        {"supports_3d_textures", Bool},
        {"supports_computeShaders", Bool},
        {"supports_instancing", Bool},
        {"processor_count", Int},
        {"processor_frequency", Int},
        {"processor_type", Text},
    };
    // A differing size ends the test here, so the loop can't index past the end of the map.
    ASSERT_EQ(dict.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(dict[i].first, expected[i].first);
        EXPECT_EQ(static_cast<Type>(dict[i].second.index()), expected[i].second);
    }
    EXPECT_EQ(Member<DeviceInfoUtils::Resolution>(dict, "resolution")->ToString(),
              "1080 x 2400 @ 90Hz");
    EXPECT_FLOAT_EQ(*Member<float>(dict, "dpi"), 420.5f);
    EXPECT_EQ(*Member<Engine::GraphicsDeviceType>(dict, "graphics_device_type"),
              Engine::GraphicsDeviceType::OpenGLCore);
    EXPECT_STREQ(Engine::ToString(Engine::GraphicsDeviceType::OpenGLCore), "OpenGLCore");
    EXPECT_EQ(*Member<int32_t>(dict, "max_texture_size"), 16384);
    // The test plants no processor count or memory size, so these two get only lower bounds.
    EXPECT_GE(*Member<int32_t>(dict, "processor_count"), 1);
    EXPECT_GT(*Member<int32_t>(dict, "system_memory_size"), 0);
    EXPECT_EQ(*Member<std::string>(dict, "processor_type"), "Null"); // the device named no CPU

    Pelk::Utility::BaseUtilities::SetSources({});
    Engine::SystemInfo::ResetGraphicsDevice();
    Engine::Screen::SetSize(540, 960);
    Engine::Screen::SetRefreshRate(60);
    Engine::Screen::SetDpi(96);
    AndroidHelper::Reset();
    Sdk::Services::Reset();
}

} // namespace
