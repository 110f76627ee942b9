/*
 * Logs each call before it throws or answers, so a call that fails is still found in Calls().
 */
#include "sdk/native/RecordingAppUtils.h"

#include <cstdlib>
#include <cstring>

namespace Sdk::Native {

char* RecordingAppUtils::prtStr(uint32_t s, const char* u, int32_t l, int64_t t, int64_t st) {
    calls_.push_back({s, u ? u : "", l, t, st});
    if (error) std::rethrow_exception(error);
    if (!answer) return nullptr;
    // The extra byte holds the terminating null, so "code" takes five bytes; memory from malloc is
    // released with free, not delete.
    char* copy = static_cast<char*>(std::malloc(answer->size() + 1));
    if (copy) std::memcpy(copy, answer->c_str(), answer->size() + 1);
    return copy;
}

} // namespace Sdk::Native
