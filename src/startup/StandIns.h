#pragma once
// StandIn: the start-up's own minimal versions of services whose owners have not landed yet, each
// under its owner's name so that the start-up reads as it will once the owner is there. Each does
// the least that the start-up relies on, honestly: the requests go to the game server, a failure
// fails, nothing pretends to have done more. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/app/Screen.h"
#include "engine/async/Async.h"
#include "engine/core/Template.h"
#include "engine/json/Json.h"
#include "engine/json/JsonFields.h"
#include "src/account/UDIDManager.h"
#include "src/net/ErrorInfo.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/net/NetworkHelper.h"
#include "src/net/URLHelper.h"

namespace StandIn {

// Fails with the error of an HTTP result, as the owners of the requests do.
template <class T> void ThrowIfFailed(const Pelk::Network::Response<T>& response) {
    if (!response.HasError()) return;
    if (response.CurrentErrorInfo && response.CurrentErrorInfo->BaseException())
        std::rethrow_exception(response.CurrentErrorInfo->BaseException());
    std::rethrow_exception(Pelk::Network::ErrorInfo::NoResponseException());
}

// The launch configuration: one GET of "/common/init/config", awaited.
struct AppInitHelper {
    static Engine::Task<void> InitAppConfig() {
        auto reply = co_await Pelk::Network::NetworkHelper::SimpleGetResponseAsync<Engine::Json>(
            Pelk::Global::URLHelper::INIT_CONFIG);
        ThrowIfFailed(reply);
    }
};

// The identity: fetched from "/common/unique_device_id" when the ids are not both known; kept in
// memory for the process.
struct UDIDManager {
    static Engine::Task<void> TryFetchAsyncIfNeeded(float /*delay*/) {
        if (Pelk::Global::UDIDManager::IsReady()) co_return;
        auto reply = co_await Pelk::Network::NetworkHelper::SimpleGetResponseAsync<Engine::Json>(
            Pelk::Global::URLHelper::UDID);
        ThrowIfFailed(reply);
        const Engine::Json& data = *reply.Data;
        if (!data.is_object() || !data.contains("unique_device_id") || !data.contains("auid"))
            throw std::runtime_error("identity reply without ids");
        Pelk::Global::UDIDManager::SetIds(data["unique_device_id"].get<std::string>(),
                                          data["auid"].get<std::string>());
    }
};

// The A/B values: nothing is fetched, so there is nothing to wait for.
struct ABManager {
    static void Init() {}
    static bool IsFetched() { return true; }
};

// The app configuration: one socket request of the configuration, awaited; an empty reply fails.
struct AppConfigManager {
    static Engine::Task<void> DidFinishLaunchAsyncIfNeeded() {
        auto reply = co_await GlobalWebSocketHelper::SendRequestMessage<Engine::Json>(
            Game::WebSocket::ClientMessageType::C_APP_CONFIG);
        if (reply.HasError()) {
            const std::string message =
                reply.Error ? reply.Error->Message : std::string("no app configuration");
            throw std::runtime_error(message.empty() ? "no app configuration" : message);
        }
    }
    // No configuration is kept yet: every switch reads its default.
    static bool TryGetBooleanValue(const std::string&, bool defaultValue) { return defaultValue; }
};

// The ad manager: no ad SDK starts yet, so its start is done at once.
struct ADManager {
    static Engine::Task<void> Initialize(bool /*initBanner*/) { co_return; }
};

// Analytics SDK starts, the server log's start and the once-only senders: not there yet.
struct Tracker {
    static void SetupLogger() {}
    static void SetAttributionCustomerUserId(const std::string&) {}
    static void SendAttributionOnce(const std::string&) {}
    static void SendSocialOnce(const std::string&) {}
    static void SendPlatformAnalyticsOnce(const std::string&) {}
};
struct AppPlatformHelper {
    static void Init() {}
    static inline bool isAvailable = false;
};
struct CrashReportHelper {
    static void Init() {}
    static void SetUserId(const std::string&) {}
    static inline bool InitFinished = false;
};
struct UniversalLog {
    static void SetUp() {}
};

// The ad facade's banner state: no banner shows yet.
struct ADHelper {
    static bool IsBannerShowing() { return false; }
};

// The app-status presenter's sleep time-out: the screen's value when it is first asked.
struct AppStatusPresenter {
    static int SleepTimeout() {
        static const int startedWith = Engine::Screen::sleepTimeout();
        return startedWith;
    }
};

// The graphics quality: the engine's level stays as it is.
struct QualityManager {
    static void AutoApply() {}
};

// The push set-up: no push service on this platform yet.
struct PushManager {
    static void TryInit() {}
};
struct PushNotificationManager {
    static void JudgeNeedRequestNotification() {}
};

// The deep-link service's query reading: the value of a query parameter of an address, or none.
struct OpenUrlManager {
    static std::optional<std::string> GetQueryString(const std::string& url,
                                                     const std::string& name) {
        const auto question = url.find('?');
        if (question == std::string::npos) return std::nullopt;
        std::string query = url.substr(question + 1);
        query = query.substr(0, query.find('#'));
        const Pelk::Global::QueryParams params = Pelk::Global::URLHelper::ParseQueryString(query);
        const Pelk::Global::QueryParams::Value* value = params.Find(name);
        if (!value) return std::nullopt;
        return value->value_or("");
    }
};

} // namespace StandIn
