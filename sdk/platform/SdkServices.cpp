/*
 * Keeps one set of services behind a mutex; Install swaps the whole set and Current copies it, so
 * a reader cannot see a mix of two sets.
 */
#include "sdk/platform/SdkServices.h"

#include <mutex>

namespace Sdk {

namespace {
std::mutex& lock() {
    static std::mutex instance;
    return instance;
}
SdkServices& installed() {
    static SdkServices instance;
    return instance;
}
} // namespace

void Services::Install(SdkServices services) {
    // Declared outside the guarded block to outlive the lock: a service destructor that called
    // Current under it would lock the same mutex twice.
    SdkServices previous;
    {
        std::lock_guard<std::mutex> guard(lock());
        previous = std::exchange(installed(), std::move(services));
    }
    // previous is released here, outside the lock.
}

SdkServices Services::Current() {
    std::lock_guard<std::mutex> guard(lock());
    return installed();
}

} // namespace Sdk
