#pragma once
// Sdk::Native::RecordingAppUtils: a scriptable "app_utils" for tests (stands in for the maker's native
// library on this platform). It records each call's inputs and answers the scripted code (nullopt: null),
// or throws the scripted error. Main thread only.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "sdk/native/AppUtilsLibrary.h"

namespace Sdk::Native {

class RecordingAppUtils : public AppUtilsLibrary {
public:
    struct Call {
        uint32_t s;
        std::string u;
        int32_t l;
        int64_t t;
        int64_t st;
    };

    std::optional<std::string> answer = std::string("code");
    std::exception_ptr error; // thrown instead of answering when set

    char* prtStr(uint32_t s, const char* u, int32_t l, int64_t t, int64_t st) override;
    const std::vector<Call>& Calls() const { return calls_; }

private:
    std::vector<Call> calls_;
};

} // namespace Sdk::Native
