/*
 * Routes named events to the server log, the attribution SDK and the platform SDK's analytics.
 * Enum-based sends become strings, pass one emptiness check and end as a LogEvent in
 * ServerLogManager; attribution and analytics sends also leave a server-log record that carries
 * the event name as its label. The once-only variants share integer preferences as markers, read
 * before the send and written after it. Analytics sends run as detached coroutines that first wait
 * for the platform SDK, so their delegates may run later than the call that passed them.
 */
#include "src/platform/Tracker.h"

#include <algorithm>
#include <exception>

#include "engine/async/Task.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/platform/SdkServices.h"
#include "src/account/UDIDManager.h"
#include "src/foundation/BaseExtension.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/platform/AppPlatformHelper.h"
#include "src/platform/ServerLogManager.h"

namespace {

using Pelk::Global::ExceptionHelper;

// Built on first use. The returned reference lets AttributionId fill and ResetAttributionId clear
// the same string; empty doubles as "not known yet".
std::string& CachedAttributionId() {
    static std::string id;
    return id;
}

// A key that was never written reads as 0 and so counts as not set.
bool MarkerSet(const std::string& key) { return Engine::PlayerPrefs::GetInt(key, 0) > 0; }
void SetMarker(const std::string& key) { Engine::PlayerPrefs::SetInt(key, 1); }

// The server-log record is written even when there is no analytics service. If LogEvent throws,
// the record is skipped too, because it follows in the same try block.
void LogAnalyticsEvent(const std::string& name,
                       const std::optional<Tracker::Parameters>& parameters) {
    try {
        if (auto analytics = Sdk::Services::Current().analytics) {
            if (parameters)
                analytics->LogEvent(name, *parameters);
            else
                analytics->LogEvent(name);
        }
        Tracker::ServerLog("firebase_tracker", name);
    } catch (...) {
        // Analytics never stops the caller.
    }
}

// Steps 1 to 3 of both sends: the availability check ended with the SDK available, and a name.
Engine::Task<std::optional<std::string>> AvailableEventName(Tracker::EventStrDelegate eventStr) {
    // The name delegate runs only after the check has finished and found the SDK available, so a
    // name that depends on state is taken at that moment, not at the time of the call. An error it
    // throws travels to the awaiting send and ends there.
    if (!AppPlatformHelper::initFinish) co_await AppPlatformHelper::WaitInitFinish();
    if (!AppPlatformHelper::isAvailable || !eventStr) co_return std::nullopt;
    std::string name = eventStr();
    if (name.empty()) co_return std::nullopt;
    co_return name;
}

// The delegates are taken by value: the coroutine outlives the call that started it, and
// references to the caller's objects could dangle after the wait.
Engine::Task<void> SendPlatformAnalyticsAsync(Tracker::EventStrDelegate eventStr,
                                              Tracker::ParametersDelegate parametersDelegate) {
    try {
        std::optional<std::string> name = co_await AvailableEventName(std::move(eventStr));
        if (!name) co_return;
        // Without a delegate this stays empty and the event is logged by name alone; a delegate
        // that returns an empty list still selects the overload with parameters.
        std::optional<Tracker::Parameters> parameters;
        if (parametersDelegate) parameters = parametersDelegate();
        LogAnalyticsEvent(*name, parameters);
    } catch (...) {
        // An error of a delegate ends the send.
    }
}

// Calls LogEvent directly instead of through LogAnalyticsEvent, which swallows errors: here an
// error has to reach the catch below so that the marker is not set.
Engine::Task<void> SendPlatformAnalyticsOnceAsync(Tracker::EventStrDelegate eventStr,
                                                  Tracker::ParametersDelegate parametersDelegate) {
    try {
        std::optional<std::string> name = co_await AvailableEventName(std::move(eventStr));
        if (!name) co_return;
        const std::string marker = "firebaseAnalytics_" + *name;
        // Tested after the wait, with no further co_await before SetMarker. Two sends of the same
        // name that were both waiting for the SDK therefore run one after the other on the main
        // thread: the first sets the marker and the second stops here.
        if (MarkerSet(marker)) co_return;
        auto analytics = Sdk::Services::Current().analytics;
        // The delegate is called even when there is no analytics service, so its error keeps the
        // marker unset in that case as well.
        if (parametersDelegate) {
            Tracker::Parameters parameters = parametersDelegate();
            if (analytics) analytics->LogEvent(*name, parameters);
        } else if (analytics) {
            analytics->LogEvent(*name);
        }
        Tracker::ServerLog("firebase_tracker", *name);
        SetMarker(marker);
    } catch (...) {
        // The marker stays at 0, so a later call tries again.
    }
}

} // namespace

std::string Tracker::ToDescription(Category category) {
    return Pelk::Utility::BaseExtension::ToDescription(category);
}

std::string Tracker::ToDescription(Event eventName) {
    return Pelk::Utility::BaseExtension::ToDescription(eventName);
}

void Tracker::Send(Category category1, Event eventName1, const std::string& label,
                   std::optional<ExtraValue> value, Extras extra) {
    SendStr(ToDescription(category1), ToDescription(eventName1), label, std::move(value),
            std::move(extra));
}

void Tracker::SendStr(const std::string& category, const std::string& eventName,
                      const std::string& label, std::optional<ExtraValue> value, Extras extra) {
    // The check sits here, not in ServerLog, so direct calls of ServerLog are not filtered.
    // Category "iap" with event "purchase" and label "success" is logged as event "iap_purchase",
    // label "success".
    if (category.empty() || eventName.empty() || label.empty()) return;
    ServerLog(category + "_" + eventName, label, std::move(value), std::move(extra));
}

void Tracker::ServerLog(const std::string& eventName, const std::string& label,
                        std::optional<ExtraValue> value, Extras extra) {
    ServerLogManager::Log(GetLogEvent(eventName, label, std::move(value), std::move(extra)));
}

LogEvent Tracker::GetLogEvent(const std::string& eventName, const std::string& label,
                              std::optional<ExtraValue> value, Extras extra) {
    LogEvent record = LogEvent::Make(eventName, label);
    // Anything that is not an object, such as the default null but also an array or a number, is
    // replaced by a new object, so the write by key below has a place to go. A given value
    // overwrites a "value" member already in the extras.
    Engine::Json extras = extra.is_object() ? std::move(extra) : Engine::Json::object();
    if (value) extras["value"] = std::move(*value);
    record.extra = std::move(extras);
    return record;
}

void Tracker::SendTrackServerLog(const std::string& eventName, const std::string& label,
                                 Extras extra) {
    try {
        ServerLog(eventName, label, std::nullopt, std::move(extra));
    } catch (...) {
        ExceptionHelper::Handle(std::current_exception(),
                                ExceptionHelper::UploadMode::UPLOAD_IF_NEED);
    }
}

void Tracker::ForceServerLog(LogEvent record) { ServerLogManager::ForceLog(std::move(record)); }

std::string Tracker::AttributionId() {
    // Must stay a reference: the assignment below has to reach the shared string, or the SDK would
    // be asked on each call.
    std::string& cached = CachedAttributionId();
    if (!cached.empty()) return cached;
    if (auto attribution = Sdk::Services::Current().attribution) {
        try {
            // If this throws, the assignment does not happen; the cache stays empty and the empty
            // text is returned.
            cached = attribution->GetAttributionId();
        } catch (...) {
            // The id is a query parameter of every request: a failing SDK must not stop one.
            ExceptionHelper::Handle(std::current_exception());
        }
    }
    return cached;
}

void Tracker::ResetAttributionId() { CachedAttributionId().clear(); }

void Tracker::SetupLogger() {
    InitAttribution();
    ServerLogManager::Init();
}

void Tracker::InitAttribution() {
    // An empty UDID is not passed on, so the SDK is not given a blank customer id.
    const std::string udid = Pelk::Global::UDIDManager::UDID();
    if (!udid.empty()) SetAttributionCustomerUserId(udid);
}

void Tracker::SetAttributionCustomerUserId(const std::string& id) {
    if (!NEED_ATTRIBUTION) return;
    if (auto attribution = Sdk::Services::Current().attribution) attribution->SetCustomerUserId(id);
}

void Tracker::SendAttribution(const std::string& eventName, std::optional<EventValues> values) {
    // With the switch off, the server-log record is skipped along with the SDK event. With it on
    // but no SDK present, the record is still written.
    if (!NEED_ATTRIBUTION) return;
    if (auto attribution = Sdk::Services::Current().attribution)
        attribution->SendEvent(eventName, values ? *values : EventValues{});
    ServerLog("af_tracker", eventName);
}

void Tracker::SendAttributionOnce(const std::string& eventName, std::optional<EventValues> values) {
    if (eventName.empty()) return;
    const std::string marker = "af_" + eventName;
    if (MarkerSet(marker)) return;
    try {
        SendAttribution(eventName, std::move(values));
    } catch (...) {
        ExceptionHelper::Handle(std::current_exception(),
                                ExceptionHelper::UploadMode::UPLOAD_IF_NEED);
        return;
    }
    // Written last on purpose: if the process ends between the send and this line, the event may
    // go out twice but is not lost.
    SetMarker(marker);
}

bool Tracker::HasSendAttributionKey(const std::string& eventName) {
    // An empty name counts as already sent, in line with SendAttributionOnce, which drops it; a
    // caller that asks first gets no reason to send.
    return eventName.empty() || MarkerSet("af_" + eventName);
}

void Tracker::SendSocialOnce(const std::string& eventName, std::optional<EventValues>) {
    if (eventName.empty()) return;
    const std::string marker = "fb_" + eventName;
    if (!MarkerSet(marker)) SetMarker(marker);
}

void Tracker::SendPlatformAnalytics(EventStrDelegate eventStrDelegate) {
    // The null delegate selects the path without parameters. Forget detaches the task, which is
    // acceptable because the coroutine catches its own errors.
    SendPlatformAnalyticsAsync(std::move(eventStrDelegate), nullptr).Forget();
}

void Tracker::SendPlatformAnalytics(EventStrDelegate eventStrDelegate,
                                    ParametersDelegate parametersDelegate) {
    SendPlatformAnalyticsAsync(std::move(eventStrDelegate), std::move(parametersDelegate)).Forget();
}

void Tracker::SendPlatformAnalyticsOnce(EventStrDelegate eventStrDelegate,
                                        ParametersDelegate parametersDelegate) {
    SendPlatformAnalyticsOnceAsync(std::move(eventStrDelegate), std::move(parametersDelegate))
        .Forget();
}

std::string Tracker::UUID() {
    std::string id = Pelk::Utility::BaseUtilities::UUID();
    // Removing the dashes shortens the usual 36-character form to 32; a part such as "0A1B-2C3D"
    // ends as "0a1b2c3d".
    std::erase(id, '-');
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id;
}
