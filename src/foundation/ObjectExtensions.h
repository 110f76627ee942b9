#pragma once
// Pelk::Utility::ObjectExtensions: lookups that give a neutral value for a missing key. A null key (a
// null pointer) is a caller fault: it is reported through the error funnel ("TEST 1" for maps of
// objects, "TEST 2" for maps of integers) and the lookup gives null or 0. Main thread.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/json/Json.h"
#include "src/foundation/ExceptionHelper.h"

namespace Pelk::Utility {

class ObjectExtensions {
public:
    // The key's value, or null when absent.
    static const Engine::Json* TryGet(const std::map<std::string, Engine::Json>& map,
                                      const char* key) {
        if (!key) {
            Report("TEST 1");
            return nullptr;
        }
        auto found = map.find(key);
        return found == map.end() ? nullptr : &found->second;
    }
    // The key's value, or 0 when absent.
    static int64_t TryGet(const std::map<std::string, int64_t>& map, const char* key) {
        if (!key) {
            Report("TEST 2");
            return 0;
        }
        auto found = map.find(key);
        return found == map.end() ? 0 : found->second;
    }

private:
    static void Report(const char* message) {
        Pelk::Global::ExceptionHelper::Handle(
            std::make_exception_ptr(std::invalid_argument(message)));
    }
};

} // namespace Pelk::Utility
