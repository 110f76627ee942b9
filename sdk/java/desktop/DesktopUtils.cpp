#include "sdk/java/desktop/DesktopUtils.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Strings.h"
#include "sdk/java/JavaBridge.h"

namespace Sdk::Java {

namespace {

// The blanks around a value of a /proc/cpuinfo line.
constexpr std::string_view kLineBlanks = " \t\r\n";

// Empty parts between separators are kept, and LanguageTag later drops them.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
    return parts;
}

} // namespace

DesktopUtils::DesktopUtils(Environment environment)
    : JavaClass(JavaBridge::kUtilsClass), environment_(std::move(environment)) {}

JavaValue DesktopUtils::CallStatic(const std::string& method, const JavaArgs& args) {
    if (args.empty()) {
        if (method == "GetSystemPreferLanguage") return SystemPreferLanguage();
        if (method == "GetAndroidVersion") return int32_t{0};
        if (method == "isRooted") return false;
        if (method == "GetCPUInfo") return CpuInfo();
        if (method == "GetClipboardText") return std::string();
    }
    return JavaClass::CallStatic(method, args);
}

std::optional<std::string> DesktopUtils::Env(const char* name) const {
    // A function given at construction replaces the process environment completely; a variable it
    // lacks is not looked up there.
    if (environment_) return environment_(name);
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
}

std::optional<std::string> DesktopUtils::LanguageTag(const std::string& locale) {
    // Cuts off the encoding and modifier: "de_DE@euro" becomes "de-DE", and "C.UTF-8" becomes "C",
    // which gives no tag.
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
    for (char& c : name)
        if (c == '_') c = '-';
    return name;
}

std::string DesktopUtils::SystemPreferLanguage() const {
    // gettext's order: LANGUAGE (a ":" list) is used unless the locale is C, then LC_ALL, LC_MESSAGES, LANG.
    std::optional<std::string> locale;
    // The first non-empty variable decides even if it names no language: LC_ALL=C hides
    // LANG=de_DE, and the answer is "en-US".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (std::optional<std::string> value = Env(name); value && !value->empty()) {
            locale = value;
            break;
        }
    }
    std::vector<std::string> tags;
    const auto add = [&tags](const std::string& candidate) {
        if (std::optional<std::string> tag = LanguageTag(candidate)) {
            // A repeated tag keeps its first, more preferred place.
            for (const std::string& seen : tags)
                if (seen == *tag) return;
            tags.push_back(*tag);
        }
    };
    if (std::optional<std::string> languages = Env("LANGUAGE");
        languages && locale && LanguageTag(*locale))
        for (const std::string& language : Split(*languages, ':')) add(language);
    // The locale follows the list as a last choice: LANGUAGE="de:en_US" with LANG="de_DE.UTF-8"
    // gives "de,en-US,de-DE".
    if (locale) add(*locale);
    if (tags.empty()) return "en-US";
    std::string joined;
    for (const std::string& tag : tags) joined += (joined.empty() ? "" : ",") + tag;
    return joined;
}

std::string DesktopUtils::CpuInfo() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = Engine::Strings::Trim(line.substr(0, colon), kLineBlanks);
        if (key == "model name" || key == "Hardware" || key == "Model")
            return Engine::Strings::Trim(line.substr(colon + 1), kLineBlanks);
    }
    return {};
}

} // namespace Sdk::Java
