#pragma once
// Sdk::Native::AppUtilsLibrary: the maker's native library "app_utils" (stands in for the native library
// on this platform). Its one function "prtStr" computes the code of the integrity token of requests from
// a random number s, the device id u (a zero-terminated UTF-8 string), its length l, a time stamp t in
// milliseconds and a value st of the app configuration. It returns a zero-terminated string allocated
// with malloc, which the caller copies and releases with free, or null when it gives no code.
// May be called from any thread; an implementation says if it raises errors.
#include <cstdint>

namespace Sdk::Native {

class AppUtilsLibrary {
public:
    virtual ~AppUtilsLibrary() = default;
    virtual char* prtStr(uint32_t s, const char* u, int32_t l, int64_t t, int64_t st) = 0;
};

} // namespace Sdk::Native
