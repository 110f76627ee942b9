#pragma once
// Tracker: the analytics facade every subsystem reports to. It names events ("category_event"), drops
// incomplete ones and hands each as a LogEvent to the server log; it forwards a few events to the
// attribution SDK and to the app-platform SDK's analytics, with once-per-install variants guarded by
// preference markers ("af_", "fb_", "firebaseAnalytics_" + the event name, 1 once sent).
//
// Extras are a JSON object whose members keep the order they were written in; a value is any JSON
// value. A null JSON in place of the extras means none.
//
// All members static; main thread only. The analytics sends are started and not awaited; they wait
// for the app-platform SDK's availability check and handle their own errors.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "sdk/appplatform/Analytics.h"
#include "sdk/attribution/AttributionSdk.h"
#include "src/foundation/EnumMember.h"
#include "src/platform/LogEvent.h"

class Tracker {
public:
    enum class Category : int32_t {
        SPLASH = 0,
        GAME_AD = 1,
        IAP = 2,
        PUSH = 3,
        ILLUSTRATION = 4,
        MAINGAME = 5,
    };
    friend constexpr auto EnumMembers(Category) {
        using M = Pelk::Utility::EnumMember<Category>;
        return std::array{M{Category::SPLASH, "SPLASH", "splash"},
                          M{Category::GAME_AD, "GAME_AD", "game_ad"},
                          M{Category::IAP, "IAP", "iap"},
                          M{Category::PUSH, "PUSH", "push"},
                          M{Category::ILLUSTRATION, "ILLUSTRATION", "Illsdtration"},
                          M{Category::MAINGAME, "MAINGAME", "main_game"}};
    }
    enum class Event : int32_t {
        INIT = 0,
        RESTORE = 1,
        PURCHASE = 2,
        EXCEPTION = 3,
        LOAD = 4,
        NOTIFICATION_AUTH_STATUS = 5,
        EVALUATION = 6,
        PLAYROOM = 7,
    };
    friend constexpr auto EnumMembers(Event) {
        using M = Pelk::Utility::EnumMember<Event>;
        return std::array{M{Event::INIT, "INIT", "init"},
                          M{Event::RESTORE, "RESTORE", "restore"},
                          M{Event::PURCHASE, "PURCHASE", "purchase"},
                          M{Event::EXCEPTION, "EXCEPTION", "exception"},
                          M{Event::LOAD, "LOAD", "load"},
                          M{Event::NOTIFICATION_AUTH_STATUS, "NOTIFICATION_AUTH_STATUS",
                            "notification_auth_status"},
                          M{Event::EVALUATION, "EVALUATION", "Evaluation"},
                          M{Event::PLAYROOM, "PLAYROOM", "playroom"}};
    }

    using ExtraValue = Engine::Json;
    using Extras = Engine::Json;
    using EventValues = Sdk::Attribution::EventValues;
    using Parameters = std::vector<Sdk::AppPlatform::AnalyticsParameter>;

    static inline bool NEED_ATTRIBUTION = true;
    static inline bool NEED_SOCIAL = true;

    // Queues the server-log event ToDescription(category1) + "_" + ToDescription(eventName1).
    static void Send(Category category1, Event eventName1, const std::string& label,
                     std::optional<ExtraValue> value = std::nullopt, Extras extra = nullptr);
    // Queues the server-log event category + "_" + eventName. Both drop an event whose category,
    // event name or label is empty.
    static void SendStr(const std::string& category, const std::string& eventName,
                        const std::string& label, std::optional<ExtraValue> value = std::nullopt,
                        Extras extra = nullptr);
    static void ServerLog(const std::string& eventName, const std::string& label,
                          std::optional<ExtraValue> value = std::nullopt, Extras extra = nullptr);
    // A new record whose extras are `extra` (a new empty object when none), with "value" set when a
    // value is given.
    static LogEvent GetLogEvent(const std::string& eventName, const std::string& label,
                                std::optional<ExtraValue> value, Extras extra);
    // ServerLog without a value; an error goes to the error funnel.
    static void SendTrackServerLog(const std::string& eventName, const std::string& label,
                                   Extras extra = nullptr);
    static void ForceServerLog(LogEvent record);

    // The attribution SDK's id of this install, cached once known; an empty answer is asked again
    // next time. An error of the SDK is reported and gives the empty text.
    static std::string AttributionId();
    // Forgets the cached id (a new process, in tests).
    static void ResetAttributionId();

    // InitAttribution, then the server log's Init.
    static void SetupLogger();
    static void InitAttribution();
    // Errors of the SDK reach the caller.
    static void SetAttributionCustomerUserId(const std::string& id);
    // The attribution event and the server-log event "af_tracker"; errors of the SDK reach the caller.
    static void SendAttribution(const std::string& eventName,
                                std::optional<EventValues> values = std::nullopt);
    // Once per install: the marker "af_" + eventName is set after a send that succeeded; an error of
    // the SDK goes to the error funnel and leaves the marker, so a later call tries again.
    static void SendAttributionOnce(const std::string& eventName,
                                    std::optional<EventValues> values = std::nullopt);
    static bool HasSendAttributionKey(const std::string& eventName);

    static void InitSocial() {}
    static void SendSocial(const std::string& /*eventName*/,
                           std::optional<EventValues> /*values*/ = std::nullopt) {}
    // Sets the marker "fb_" + eventName; nothing is sent.
    static void SendSocialOnce(const std::string& eventName,
                               std::optional<EventValues> values = std::nullopt);

    using EventStrDelegate = std::function<std::string()>;
    using ParametersDelegate = std::function<Parameters()>;
    static void SendPlatformAnalytics(EventStrDelegate eventStrDelegate);
    static void SendPlatformAnalytics(EventStrDelegate eventStrDelegate,
                                      ParametersDelegate parametersDelegate);
    // Once per install (marker "firebaseAnalytics_" + name), only while the SDK is available.
    static void SendPlatformAnalyticsOnce(EventStrDelegate eventStrDelegate,
                                          ParametersDelegate parametersDelegate = nullptr);

    // 32 lower-case hexadecimal digits.
    static std::string UUID();

    static std::string ToDescription(Category category);
    static std::string ToDescription(Event eventName);
};
