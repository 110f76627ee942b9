#pragma once
// Engine::SystemInfo: what the machine and the renderer say about themselves: memory, processor, device
// model and operating system (read from the machine: sysconf, /proc/cpuinfo, /sys, uname), and the
// graphics device (set by the render back end when it opens; a headless run reports the null device).
// Any thread may read; the graphics device is set on the main thread. Values are copies.
#include <string>

namespace Engine {

// The graphics API in use; sent by name (ToString).
enum class GraphicsDeviceType {
    Null,
    Software,
    OpenGLCore,
    OpenGLES2,
    OpenGLES3,
    Vulkan,
    Direct3D11,
    Metal
};
const char* ToString(GraphicsDeviceType type);

struct GraphicsDeviceInfo {
    std::string name = "Null Device";
    GraphicsDeviceType type = GraphicsDeviceType::Null;
    std::string version = "NULL 1.0";
    int memorySize = 0; // megabytes
    bool multiThreaded = false;
    int shaderLevel = 0; // 0: no programmable shaders
    int maxTextureSize = 0;
    bool supports3DTextures = false;
    bool supportsComputeShaders = false;
    bool supportsInstancing = false;
};

class SystemInfo {
public:
    // Physical memory in megabytes.
    static int systemMemorySize();
    // Logical processors (at least 1).
    static int processorCount();
    // The highest processor clock in megahertz; 0 when the machine does not tell.
    static int processorFrequency();
    // The processor's name ("model name" of /proc/cpuinfo); empty when it names none.
    static std::string processorType();
    // The machine's product name and maker from /sys/class/dmi, else uname's machine.
    static std::string deviceModel();
    // uname's system, release and machine ("Linux 6.1.0 x86_64").
    static std::string operatingSystem();

    static GraphicsDeviceInfo graphicsDevice();
    // The render back end's report; Reset gives the null device again.
    static void SetGraphicsDevice(GraphicsDeviceInfo device);
    static void ResetGraphicsDevice() { SetGraphicsDevice({}); }
};

} // namespace Engine
