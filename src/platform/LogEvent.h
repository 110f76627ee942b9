#pragma once
// LogEvent: one record of the server log. Made by the analytics facade (Tracker) or the push set-up and
// handed to ServerLogManager, whose queues own it until its batch is delivered. A new record carries
// two fresh ids (32 lower-case hexadecimal digits each, one for the record and one for its session) and
// the server time of the moment it was made.
//
// The stored form (the saved queue) is a JSON object with the members in field order: "log_id", "ts",
// "is_active", "event", "label", "open_url" (null when none), "refer" and "extra" (each left out when
// none), "session_id".
#include <cstdint>
#include <optional>
#include <string>

#include "engine/json/Json.h"

struct LogEvent {
    std::string LogId;
    int64_t ts = 0;
    bool isActive = true;
    std::string event;
    std::string label;
    std::optional<std::string> openURL;
    std::optional<std::string> refer;
    // A JSON object of any values, in the order they were written.
    std::optional<Engine::Json> extra;
    std::string SessionId;

    // A new record with fresh ids and the current server time.
    static LogEvent Make(std::string event, std::string label);

    Engine::Json ToStoredJson() const;
    // None when the object lacks a text "log_id" or holds a member of the wrong type.
    static std::optional<LogEvent> FromStoredJson(const Engine::Json& json);
    // The upload form: "log_id", "label", "session_id", "is_active", "event", "open_url" (null when
    // none), "timestamp", then "refer" and "extra" only when set.
    Engine::Json ToUploadJson() const;
};
