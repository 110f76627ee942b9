/*
 * Lets a test play the app-platform services by presetting public fields and then reading back
 * what the code under test sent. Errors surface in two ways: the availability check and the token
 * request put them into the returned task, while analytics, crash reporting and the configuration
 * fetch throw from the call itself, before anything is stored. Fields are read when a call is
 * answered, so a test may change them between calls. Only the availability check can be left
 * pending; the other tasks are complete when returned.
 */
#pragma once
// Sdk::AppPlatform recording fakes for tests (stand in for the app-platform SDK on this platform). Each
// records what it is sent and answers as scripted: an error to throw (error), an answer held until the
// test releases it (hold, then Complete), the remote values a fetch activates. Main thread only.
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/appplatform/Analytics.h"
#include "sdk/appplatform/AppPlatformAvailability.h"
#include "sdk/appplatform/CloudMessaging.h"
#include "sdk/appplatform/CrashReporting.h"
#include "sdk/appplatform/RemoteConfig.h"

namespace Sdk::AppPlatform {

class RecordingAvailability : public AppPlatformAvailability {
public:
    DependencyStatus status = DependencyStatus::Available;
    std::exception_ptr error;
    bool hold = false; // the check completes only at Complete()
    int checks = 0;

    // Relies on copies of the completion source sharing one task: the copy in pending_ is
    // completed, while the local one hands out the task.
    Engine::Task<DependencyStatus> CheckAndFixDependenciesAsync() override {
        ++checks;
        Engine::TaskCompletionSource<DependencyStatus> answer;
        pending_.push_back(answer);
        // Answers every pending check, not just this one. With one check held and hold then set to
        // false, the next call completes both.
        if (!hold) Complete();
        return answer.GetTask();
    }
    // Answers with error and status as they stand now, not as they were when the check began;
    // error wins over status. With nothing pending it does nothing.
    void Complete() {
        for (auto& answer : pending_) {
            if (error)
                answer.TrySetException(error);
            else
                answer.TrySetResult(status);
        }
        // Emptied so that a later Complete touches only checks made since.
        pending_.clear();
    }

private:
    std::vector<Engine::TaskCompletionSource<DependencyStatus>> pending_;
};

class RecordingAnalytics : public Analytics {
public:
    struct Event {
        std::string name;
        // nullopt marks the overload without parameters, so a test can tell it from a call that
        // passed an empty list.
        std::optional<std::vector<AnalyticsParameter>> parameters;
    };
    std::exception_ptr error;
    std::vector<Event> events;

    void LogEvent(const std::string& name) override {
        // Throwing comes before recording, so events holds only the calls that succeeded.
        if (error) std::rethrow_exception(error);
        events.push_back({name, std::nullopt});
    }
    void LogEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override {
        if (error) std::rethrow_exception(error);
        events.push_back({name, parameters});
    }
};

class RecordingRemoteConfig : public RemoteConfig {
public:
    std::map<std::string, std::string> remoteValues; // what a fetch activates
    bool fetchSucceeds = true;
    std::exception_ptr error; // thrown by FetchAndActivateAsync when set
    std::optional<RemoteConfigSettings> settings;
    std::map<std::string, std::string> defaults;
    int fetches = 0;

    Engine::Task<void> SetConfigSettingsAsync(RemoteConfigSettings value) override {
        settings = value;
        return Engine::CompletedTask();
    }
    // Replaces the whole map; defaults from an earlier call are not merged in.
    Engine::Task<void> SetDefaultsAsync(std::map<std::string, std::string> value) override {
        defaults = std::move(value);
        return Engine::CompletedTask();
    }
    Engine::Task<bool> FetchAndActivateAsync() override {
        // Counted before the error check, so failed attempts show up in fetches too.
        ++fetches;
        if (error) std::rethrow_exception(error);
        // Copies a snapshot: later edits to remoteValues stay invisible until the next successful
        // fetch, and a failed fetch keeps the previous active values.
        if (fetchSucceeds) active_ = remoteValues;
        // A successful fetch of an empty map gives false, yet it has still cleared active_.
        return Engine::FromResult(fetchSucceeds && !remoteValues.empty());
    }
    // Union without duplicates, defaults first. Defaults {a, b} with active {b, c} give a, b, c.
    std::vector<std::string> Keys() const override {
        std::vector<std::string> keys;
        for (const auto& [key, value] : defaults) keys.push_back(key);
        for (const auto& [key, value] : active_)
            if (!defaults.count(key)) keys.push_back(key);
        return keys;
    }
    // A fetched value hides the default of the same key, even when its text is empty.
    ConfigValue GetValue(const std::string& key) const override {
        if (auto found = active_.find(key); found != active_.end())
            return {found->second, ValueSource::Remote};
        if (auto found = defaults.find(key); found != defaults.end())
            return {found->second, ValueSource::Default};
        return {};
    }

private:
    std::map<std::string, std::string> active_;
};

class RecordingCrashReporting : public CrashReporting {
public:
    std::exception_ptr error; // thrown by every call when set
    std::string userId;
    std::vector<std::string> logs;
    std::map<std::string, std::string> keys;
    std::vector<CrashReport> reports;

    void SetUserId(const std::string& id) override {
        // Must run before the assignment, so a failing call leaves the record unchanged; the other
        // calls here keep the same order.
        Fail();
        userId = id;
    }
    void Log(const std::string& message) override {
        Fail();
        logs.push_back(message);
    }
    void SetCustomKey(const std::string& key, const std::string& value) override {
        Fail();
        keys[key] = value;
    }
    void RecordException(const CrashReport& report) override {
        Fail();
        reports.push_back(report);
    }

private:
    void Fail() const {
        if (error) std::rethrow_exception(error);
    }
};

class RecordingCloudMessaging : public CloudMessaging {
public:
    std::string token = "recorded-token";
    std::exception_ptr error; // fails GetTokenAsync when set
    std::vector<std::string> topics;

    // The error arrives through the task, so a caller sees it on awaiting rather than at the call.
    Engine::Task<std::string> GetTokenAsync() override {
        Engine::TaskCompletionSource<std::string> answer;
        if (error)
            answer.TrySetException(error);
        else
            answer.TrySetResult(token);
        return answer.GetTask();
    }
    // Succeeds even while error is set, and keeps repeated topics as separate entries.
    Engine::Task<void> SubscribeAsync(const std::string& topic) override {
        topics.push_back(topic);
        return Engine::CompletedTask();
    }
    Engine::Event<const CloudMessage&>& messageReceived() override { return messageReceived_; }
    // A message arriving from the service.
    void Deliver(const CloudMessage& message) { messageReceived_.Raise(message); }

private:
    Engine::Event<const CloudMessage&> messageReceived_;
};

} // namespace Sdk::AppPlatform
