#include "src/ads/AdTracker.h"

#include <exception>

#include "sdk/platform/SdkServices.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/platform/Tracker.h"

namespace Pelk::Ads {

namespace {
template <class F> void Reported(F&& step) {
    try {
        step();
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}
} // namespace

void AdTracker::SendStr(const std::string& category, const std::string& eventName,
                        const std::string& label, const Extras& extra) {
    Reported([&] {
        Tracker::Extras extras;
        for (const auto& [key, value] : extra) extras[key] = value;
        Tracker::SendStr(category, eventName, label, std::nullopt, extras);
    });
}

void AdTracker::SendThreeWays(const std::string& eventName) {
    // Attribution, then its server-log record "af_tracker".
    Reported([&] {
        if (auto attribution = Sdk::Services::Current().attribution) {
            attribution->SendEvent(eventName, {});
            Tracker::SendStr("af", "tracker", eventName);
        }
    });
    // The social channel is switched off: it sends nothing.
    // The app-platform analytics, then its server-log record "firebase_tracker".
    Reported([&] {
        if (auto analytics = Sdk::Services::Current().analytics) {
            analytics->LogEvent(eventName);
            Tracker::SendStr("firebase", "tracker", eventName);
        }
    });
}

} // namespace Pelk::Ads
