#include "src/foundation/Singleton.h"

#include <vector>

namespace Pelk::Utility {

namespace {
std::mutex& RegistryLock() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

void SingletonRegistry::Add(std::function<void()> reset) {
    std::lock_guard<std::mutex> lock(RegistryLock());
    Resets().push_back(std::move(reset));
}

void SingletonRegistry::ResetAll() {
    std::vector<std::function<void()>> resets;
    {
        std::lock_guard<std::mutex> lock(RegistryLock());
        resets.swap(Resets());
    }
    // Newest first: a later singleton may use an earlier one while it goes.
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

} // namespace Pelk::Utility
