/*
 * Builds log records and converts them between memory, stored JSON and upload JSON. ToStoredJson
 * and FromStoredJson form a round trip, so a member added to one belongs in the other as well;
 * ToUploadJson goes one way. Reading accepts absent or null members, apart from the record id, but
 * a single member of the wrong type rejects the whole record.
 */
#include "src/platform/LogEvent.h"

#include <algorithm>

#include "src/foundation/BaseUtilities.h"

namespace {

std::string NewId() {
    std::string id = Pelk::Utility::BaseUtilities::UUID();
    // A UUID in the usual 8-4-4-4-12 form has 36 characters; without its 4 hyphens 32 remain.
    std::erase(id, '-');
    // The lambda takes an unsigned char because std::tolower is undefined for most negative
    // values.
    std::transform(id.begin(), id.end(), id.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id;
}

// Keeps the member present as an explicit null, unlike refer and extra, which are left out when
// unset.
Engine::Json TextOrNull(const std::optional<std::string>& text) {
    return text ? Engine::Json(*text) : Engine::Json(nullptr);
}

// A member that is absent or null gives none; one of another type than text is a bad record.
bool ReadOptionalText(const Engine::Json& json, const char* name, std::optional<std::string>& out) {
    const auto found = json.find(name);
    if (found == json.end() || found->is_null()) return true;
    if (!found->is_string()) return false;
    out = found->get<std::string>();
    return true;
}

// Folds absent and null into an empty string, so false means a wrong type.
bool ReadText(const Engine::Json& json, const char* name, std::string& out) {
    std::optional<std::string> text;
    if (!ReadOptionalText(json, name, text)) return false;
    out = text.value_or(std::string());
    return true;
}

} // namespace

LogEvent LogEvent::Make(std::string event, std::string label) {
    LogEvent made;
    made.LogId = NewId();
    made.ts = Pelk::Utility::BaseUtilities::GetMillisecondTimestamp();
    made.event = std::move(event);
    made.label = std::move(label);
    // A second call, so the session id is separate from the record id.
    made.SessionId = NewId();
    return made;
}

Engine::Json LogEvent::ToStoredJson() const {
    Engine::Json json = Engine::Json::object();
    json["log_id"] = LogId;
    json["ts"] = ts;
    json["is_active"] = isActive;
    json["event"] = event;
    json["label"] = label;
    json["open_url"] = TextOrNull(openURL);
    if (refer) json["refer"] = *refer;
    if (extra) json["extra"] = *extra;
    json["session_id"] = SessionId;
    return json;
}

std::optional<LogEvent> LogEvent::FromStoredJson(const Engine::Json& json) {
    if (!json.is_object()) return std::nullopt;
    LogEvent record;
    // ReadText lets an absent or null id through as empty, so the emptiness test is what rejects
    // it.
    if (!ReadText(json, "log_id", record.LogId) || record.LogId.empty()) return std::nullopt;
    // Absent or null leaves the default 0, while a fraction or a text rejects the record.
    if (const auto ts = json.find("ts"); ts != json.end() && !ts->is_null()) {
        if (!ts->is_number_integer()) return std::nullopt;
        record.ts = ts->get<int64_t>();
    }
    // A record stored without this member counts as active, the struct's default.
    if (const auto active = json.find("is_active"); active != json.end() && !active->is_null()) {
        if (!active->is_boolean()) return std::nullopt;
        record.isActive = active->get<bool>();
    }
    if (!ReadText(json, "event", record.event) || !ReadText(json, "label", record.label) ||
        !ReadOptionalText(json, "open_url", record.openURL) ||
        !ReadOptionalText(json, "refer", record.refer) ||
        !ReadText(json, "session_id", record.SessionId))
        return std::nullopt;
    if (const auto extra = json.find("extra"); extra != json.end() && !extra->is_null()) {
        if (!extra->is_object()) return std::nullopt;
        record.extra = *extra;
    }
    return record;
}

Engine::Json LogEvent::ToUploadJson() const {
    Engine::Json json = Engine::Json::object();
    json["log_id"] = LogId;
    json["label"] = label;
    json["session_id"] = SessionId;
    json["is_active"] = isActive;
    json["event"] = event;
    json["open_url"] = TextOrNull(openURL);
    // The stored form calls this member "ts", so the upload form cannot be read back by
    // FromStoredJson without losing the time.
    json["timestamp"] = ts;
    if (refer) json["refer"] = *refer;
    if (extra) json["extra"] = *extra;
    return json;
}
