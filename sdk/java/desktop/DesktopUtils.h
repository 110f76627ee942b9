#pragma once
// Sdk::Java::DesktopUtils: the engine player's device utility class "Utils" (stands in for the maker's
// Java class on this platform), answering from the Linux machine:
//   GetSystemPreferLanguage  the locale environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) as language
//                            tags, most preferred first, joined by "," ("de-DE,en-US"; "en-US" without one)
//   GetAndroidVersion        0: the desktop has no Android version
//   isRooted                 false: the desktop is not a rooted phone
//   GetCPUInfo               the processor's name from /proc/cpuinfo (empty when it names none)
//   GetClipboardText         empty: the desktop never reads the clipboard
// Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "sdk/java/JavaClass.h"

namespace Sdk::Java {

class DesktopUtils : public JavaClass {
public:
    // Reads environment variables; empty means the process environment.
    using Environment = std::function<std::optional<std::string>(const char* name)>;
    explicit DesktopUtils(Environment environment = {});

    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override;

    std::string SystemPreferLanguage() const;
    static std::string CpuInfo();
    // A POSIX locale name as a language tag: "pt_BR.UTF-8" gives "pt-BR", "C" and "POSIX" give none.
    static std::optional<std::string> LanguageTag(const std::string& locale);

private:
    std::optional<std::string> Env(const char* name) const;
    Environment environment_;
};

} // namespace Sdk::Java
