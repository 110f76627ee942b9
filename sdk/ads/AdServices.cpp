/*
 * Keeps the installed ad services in one process-wide set and turns SDK error codes into names.
 * Install replaces the whole set, so a Reset lets go of both services together.
 */
#include "sdk/ads/AdServices.h"

#include <string>

namespace Sdk::Ads {

namespace {
AdServiceSet& Held() {
    // Built on first use, so it does not depend on the order in which other statics start; both
    // pointers are null until Install.
    static AdServiceSet held;
    return held;
}
} // namespace

void AdServices::Install(AdServiceSet services) { Held() = std::move(services); }

const AdServiceSet& AdServices::Current() { return Held(); }

std::string ErrorCodeName(int code) {
    switch (code) {
        case ErrorCode::NoFill:
            return "NoFill";
        case ErrorCode::InternalError:
            return "InternalError";
        case ErrorCode::NetworkError:
            return "NetworkError";
        case ErrorCode::Timeout:
            return "Timeout";
        case ErrorCode::InvalidAdUnit:
            return "InvalidAdUnit";
        case ErrorCode::NotInitialized:
            return "NotInitialized";
        case ErrorCode::NotReady:
            return "NotReady";
        case ErrorCode::AlreadyShowing:
            return "AlreadyShowing";
        case ErrorCode::DisplayError:
            return "DisplayError";
    }
    return std::to_string(code);
}

} // namespace Sdk::Ads
