/*
 * Answers questions about the machine by asking the system anew on each call: sysconf, uname, the
 * C++ library, and text files under /proc and /sys. A source that is missing or fails shows up as
 * an empty string or an error number, which the queries turn into a fallback value. The graphics
 * device is the only stored state, one process-wide record that is replaced and copied under a
 * single mutex.
 */
#include "engine/app/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <thread>

#include "engine/core/Strings.h"

namespace Engine {

namespace {

// The blanks around a value of a /proc or os-release line.
constexpr std::string_view kLineBlanks = " \t\r\n";


// A file that cannot be opened leaves line empty, so callers test for an empty string, not for an
// error.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return Strings::Trim(line, kLineBlanks);
}

// The value of the first /proc/cpuinfo line whose key is one of keys.
std::string CpuInfoValue(std::initializer_list<const char*> keys) {
    // The order of the file decides, not the order of keys: the earliest line that matches any key
    // wins. The match is exact, case included, once the padding before the colon is trimmed.
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = Strings::Trim(line.substr(0, colon), kLineBlanks);
        for (const char* wanted : keys)
            if (key == wanted) return Strings::Trim(line.substr(colon + 1), kLineBlanks);
    }
    return {};
}

std::mutex& graphicsLock() {
    static std::mutex lock;
    return lock;
}

GraphicsDeviceInfo& graphics() {
    static GraphicsDeviceInfo device;
    return device;
}

} // namespace

const char* ToString(GraphicsDeviceType type) {
    switch (type) {
        case GraphicsDeviceType::Null:
            return "Null";
        case GraphicsDeviceType::Software:
            return "Software";
        case GraphicsDeviceType::OpenGLCore:
            return "OpenGLCore";
        case GraphicsDeviceType::OpenGLES2:
            return "OpenGLES2";
        case GraphicsDeviceType::OpenGLES3:
            return "OpenGLES3";
        case GraphicsDeviceType::Vulkan:
            return "Vulkan";
        case GraphicsDeviceType::Direct3D11:
            return "Direct3D11";
        case GraphicsDeviceType::Metal:
            return "Metal";
    }
    return "Null";
}

int SystemInfo::systemMemorySize() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying so that a 32-bit long cannot overflow: 4194304 pages of 4096
    // bytes give 16384.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

int SystemInfo::processorCount() {
    const unsigned count = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is not known.
    return count == 0 ? 1 : static_cast<int>(count);
}

int SystemInfo::processorFrequency() {
    // cpufreq gives the highest clock in kHz; without it, /proc/cpuinfo's current clock in MHz.
    const std::string khz = FirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    try {
        // 3600000 kHz gives 3600. Text that is not a number throws and ends in 0, without a try at
        // /proc/cpuinfo.
        if (!khz.empty()) return static_cast<int>(std::stoll(khz) / 1000);
        const std::string mhz = CpuInfoValue({"cpu MHz"});
        // Adding 0.5 before the cast rounds to the nearest: 2394.6 becomes 2395.
        if (!mhz.empty()) return static_cast<int>(std::stod(mhz) + 0.5);
    } catch (const std::exception&) {}
    return 0;
}

std::string SystemInfo::processorType() {
    return CpuInfoValue({"model name", "Hardware", "Model"});
}

std::string SystemInfo::deviceModel() {
    const std::string vendor = FirstLine("/sys/class/dmi/id/sys_vendor");
    const std::string product = FirstLine("/sys/class/dmi/id/product_name");
    // A maker without a product is not used; uname's machine is returned then.
    if (!product.empty()) return vendor.empty() ? product : product + " (" + vendor + ")";
    utsname names{};
    if (uname(&names) == 0) return names.machine;
    return {};
}

std::string SystemInfo::operatingSystem() {
    utsname names{};
    if (uname(&names) != 0) return {};
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

GraphicsDeviceInfo SystemInfo::graphicsDevice() {
    // The returned copy is made before guard unlocks, so a reader cannot see a half-replaced
    // device.
    std::lock_guard<std::mutex> guard(graphicsLock());
    return graphics();
}

void SystemInfo::SetGraphicsDevice(GraphicsDeviceInfo device) {
    std::lock_guard<std::mutex> guard(graphicsLock());
    graphics() = std::move(device);
}

} // namespace Engine
