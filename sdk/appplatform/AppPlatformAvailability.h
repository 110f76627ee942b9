#pragma once
// Sdk::AppPlatform::AppPlatformAvailability: the app-platform SDK's start-up check (stands in for the
// app-platform SDK on this platform): it checks, and fixes where it can, what the SDK needs on the
// device and answers whether the SDK is available. The task resumes on the main thread; it fails when
// the check itself fails. Main thread only.
#include <string>

#include "engine/async/Task.h"

namespace Sdk::AppPlatform {

enum class DependencyStatus { Available, Unavailable };

class AppPlatformAvailability {
public:
    virtual ~AppPlatformAvailability() = default;
    virtual Engine::Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
};

} // namespace Sdk::AppPlatform
