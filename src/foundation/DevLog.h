#pragma once
// DevLog: a developer console logger (nothing in the system calls it). Each line starts with the caller
// prefix, the name of the outermost class that declares the calling function followed by "-" (a
// template with its arguments, as the compiler names them); a function outside any class has no
// prefix, and then nothing is written. Models are written as a line break and their indented JSON
// ("null" for none; nothing when they do not serialise). Main thread.
#include <iostream>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "engine/json/Json.h"

class DevLog {
public:
    static void Log(std::string_view log,
                    std::source_location caller = std::source_location::current()) {
        Write(std::cout, CallerPrefix(caller), log);
    }
    static void LogError(std::string_view log,
                         std::source_location caller = std::source_location::current()) {
        Write(std::cerr, CallerPrefix(caller), log);
    }
    template <class Model>
    static void LogModel(const Model* model,
                         std::source_location caller = std::source_location::current()) {
        Write(std::cout, CallerPrefix(caller), ModelText(model));
    }
    template <class Model>
    static void Log(std::string_view log, const Model* model,
                    std::source_location caller = std::source_location::current()) {
        Write(std::cout, CallerPrefix(caller), std::string(log) + ModelText(model));
    }
    static void CustomLog(std::string_view title, std::string_view log) {
        std::cout << "#" << title << "# " << log << '\n';
    }
    template <class Model>
    static void CustomLog(std::string_view title, std::string_view log, const Model* model) {
        std::cout << "#" << title << "# " << log << ModelText(model) << '\n';
    }

    // "Outer-" for a function of Outer or of a class nested in it (a template as the compiler names
    // it, e.g. "Box<int>-"); none for a function outside any class.
    static std::optional<std::string> CallerPrefix(const std::source_location& caller);

    template <class Model> static std::string ModelText(const Model* model) {
        if (!model) return "null";
        try {
            return "\n" + Engine::DumpJson(Engine::WriteJson(*model), 2);
        } catch (const std::exception&) {
            return "";
        }
    }

private:
    static void Write(std::ostream& out, const std::optional<std::string>& prefix,
                      std::string_view text) {
        if (prefix) out << *prefix << text << '\n';
    }
};
