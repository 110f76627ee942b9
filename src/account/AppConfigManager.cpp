#include "src/account/AppConfigManager.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Strings.h"
#include "engine/json/JsonDocument.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/account/SocketReply.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/net/ErrorInfo.h"
#include "src/foundation/DeviceInfoUtils.h"

namespace Pelk::Global {

namespace {

// Built on first use, so the static setters work before the singleton exists and without making it
// load its cache.
AppConfigManager::Collaborators& collaborators() {
    static AppConfigManager::Collaborators held;
    return held;
}

int32_t& builtInJmo() {
    static int32_t held = 0;
    return held;
}

// A value that a getter cannot read as the type it asks for.
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Engine::Strings::Lower;
using Engine::Strings::Trim;

// Only the two words count: a JSON number 1 arrives here as "1" and throws.
bool ParseBool(const std::string& text) {
    const std::string word = Lower(Trim(text));
    if (word == "true") return true;
    if (word == "false") return false;
    throw FormatException("String '" + text + "' was not recognized as a valid Boolean.");
}

// from_chars takes no leading plus sign, so one is cut off first. It also stops quietly at the
// first character it cannot use, hence the end check: "1.5x" parses up to the "x" and throws.
double ParseDouble(const std::string& text) {
    std::string number = Trim(text);
    if (!number.empty() && number.front() == '+') number.erase(0, 1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        throw FormatException("The input string '" + text + "' was not in a correct format.");
    return value;
}

// Takes the same steps as ParseDouble, but failure gives none instead of an exception. "+12" gives
// 12; "3.5", "12a" and the too large "2147483648" give none.
std::optional<int32_t> ParseInt32(const std::string& text) {
    std::string number = Trim(text);
    if (!number.empty() && number.front() == '+') number.erase(0, 1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

// Keeps the argument's own type because the shortest text depends on it: 0.1f gives "0.1", but the
// same value widened to double would need many more digits.
template <class Float> std::string ShortestText(Float value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// std::visit needs an overload for every alternative of Value, so a type added there must get one
// here.
std::string DeviceValueText(const DeviceInfoUtils::Value& value) {
    struct Visitor {
        std::string operator()(const DeviceInfoUtils::Resolution& r) const { return r.ToString(); }
        std::string operator()(float f) const { return ShortestText(f); }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(Engine::GraphicsDeviceType t) const {
            const char* name = Engine::ToString(t);
            // A std::string must not be built from a null pointer, so a type without a name
            // becomes the empty text.
            return name ? name : "";
        }
    };
    return std::visit(Visitor{}, value);
}

// The message moves into a new FormatException because make_exception_ptr copies by static type:
// given the base reference, it would keep only a plain std::exception.
void Report(const std::exception& error) {
    ExceptionHelper::Handle(std::make_exception_ptr(FormatException(error.what())));
}

} // namespace

void AppConfigManager::SetCollaborators(Collaborators value) { collaborators() = std::move(value); }

void AppConfigManager::UseSettings(const Engine::Settings& settings) {
    builtInJmo() = settings.GetInt(kJmoSetting, 0);
}

AppConfigManager::AppConfigManager() { LoadCachedCopy(); }

void AppConfigManager::LoadCachedCopy() {
    configs.clear();
    try {
        const std::string text = Engine::PlayerPrefs::GetString(Keys::APP_CONFIG_SAVE_KEY);
        if (text.empty()) return;
        Engine::JsonParseResult read = Engine::ParseJson(text);
        // "null" reads as no configuration; anything but an object is unreadable.
        if (!read || !read.value.is_object()) return;
        Engine::Json& parsed = read.value;
        std::map<std::string, Engine::Json> loaded;
        for (auto& [key, value] : parsed.items()) loaded[key] = value;
        configs = std::move(loaded);
    } catch (const std::exception&) {
        // An unreadable cached copy is dropped: the configuration starts empty.
        configs.clear();
    }
}

// ---- fetching ----

Engine::Task<void> AppConfigManager::DidFinishLaunchAsyncIfNeeded() { co_await FetchAsync(); }

// Nobody awaits the task, so the caller learns neither when the reply arrives nor whether the
// fetch failed.
void AppConfigManager::FetchWithData(std::optional<std::map<std::string, std::string>> infoDict) {
    FetchAsync(std::move(infoDict)).Forget();
}

Engine::Task<void> AppConfigManager::FetchAsync(
    std::optional<std::map<std::string, std::string>> infoDict, int32_t /*timeout*/) {
    Engine::Json payload = Engine::Json::object();
    for (const auto& [key, value] : DeviceInfoUtils::GetDeviceInfoDict())
        payload[key] = DeviceValueText(value);
    // Runs after the device values, so an entry with the same key overrides the device's own.
    if (infoDict)
        for (const auto& [key, value] : *infoDict) payload[key] = value;

    SocketReply<Engine::Json> reply = co_await SocketReply<Engine::Json>::Send(
        Game::WebSocket::ClientMessageType::C_APP_CONFIG, std::move(payload));
    // A server error keeps the configuration in use and the start-up goes on.
    if (reply.IsErrorReply()) co_return;
    // HasData must be tested before Data is dereferenced. Failing here leaves both the map and the
    // cache as they were.
    if (!reply.HasData() || !reply.Data->is_object() || reply.Data->empty())
        std::rethrow_exception(Pelk::Network::ErrorInfo::NoResponseException());

    std::map<std::string, Engine::Json> received;
    for (auto& [key, value] : reply.Data->items()) received[key] = value;
    // The map must be replaced before the reads below, since WQMS and TryGetBooleanValue answer
    // from it. Keys absent from the reply are gone afterwards.
    configs = std::move(received);
    Engine::PlayerPrefs::SetString(Keys::APP_CONFIG_SAVE_KEY, reply.Data->dump());
    // The stored flag limits this block to the first accepted reply, also across launches.
    if (Engine::PlayerPrefs::GetInt(Keys::APP_CONFIG_HAVE_SENT_WQ_GROUP_COUNT_SAVE_KEY, 0) == 0) {
        if (collaborators().sendTrackServerLog)
            collaborators().sendTrackServerLog("wq_group", WQMS() ? "true" : "false");
        Engine::PlayerPrefs::SetInt(Keys::APP_CONFIG_HAVE_SENT_WQ_GROUP_COUNT_SAVE_KEY, 1);
    }
    // A missing or unreadable entry means waiting for consent. After a server error this point is
    // not reached and the flag keeps its earlier value.
    const bool awaitGdpr = TryGetBooleanValue("await_gdpr", true);
    if (collaborators().setNeedAwaitGDPR) collaborators().setNeedAwaitGDPR(awaitGdpr);
}

// ---- generic getters ----

std::string AppConfigManager::TextForm(const Engine::Json& value) {
    // Returned directly because dump would put quotes around the text and the parsers would then
    // reject it.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    // Tested before the signed case, so a number above the signed 64-bit maximum keeps its digits.
    if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_number_float()) return ShortestText(value.get<double>());
    return value.dump();
}

std::optional<Engine::Json> AppConfigManager::TryGetValue(const std::string& key) const {
    auto found = configs.find(key);
    if (found == configs.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> AppConfigManager::TryGetStringValue(const std::string& key) const {
    auto found = configs.find(key);
    if (found == configs.end()) return std::nullopt;
    try {
        return TextForm(found->second);
    } catch (const std::exception& error) {
        Report(error);
        return std::nullopt;
    }
}

// A missing key and an unreadable value can have different answers. missingText goes through the
// same parser, so it must itself be "true" or "false" in some case.
bool AppConfigManager::BoolGetter(const std::string& key, const char* missingText,
                                  bool unreadable) const {
    const std::string text = Instance().TryGetStringValue(key).value_or(missingText);
    try {
        return ParseBool(text);
    } catch (const std::exception& error) {
        Report(error);
        return unreadable;
    }
}

bool AppConfigManager::TryGetBooleanValue(const std::string& key, bool defaultValue) const {
    return BoolGetter(key, defaultValue ? "True" : "False", defaultValue);
}

std::optional<double> AppConfigManager::TryGetNumValue(const std::string& key) const {
    return NumGetter(key, std::nullopt);
}

std::optional<double> AppConfigManager::TryGetNumValue(const std::string& key,
                                                       double defaultOnError) const {
    return NumGetter(key, defaultOnError);
}

// A missing key gives none even when the caller supplied a default, so callers must handle none as
// well. With onError 6.0, the value "abc" is reported and gives 6.0.
std::optional<double> AppConfigManager::NumGetter(const std::string& key,
                                                  std::optional<double> onError) const {
    const std::optional<std::string> text = TryGetStringValue(key);
    if (!text) return std::nullopt;
    try {
        return ParseDouble(*text);
    } catch (const std::exception& error) {
        Report(error);
        return onError;
    }
}

int32_t AppConfigManager::TryGetIntValue(const std::string& key, int32_t defaultValue) const {
    auto found = configs.find(key);
    if (found == configs.end()) return 0;
    const Engine::Json& value = found->second;
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        // Compared as unsigned before the cast, so a huge number cannot wrap into a negative one.
        return number <= static_cast<uint64_t>(kMax) ? static_cast<int32_t>(number) : defaultValue;
    }
    if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        return number >= kMin && number <= kMax ? static_cast<int32_t>(number) : defaultValue;
    }
    if (value.is_number_float()) {
        // Rounded to the nearest integer, halves to the even one (the default rounding mode).
        const double rounded = std::nearbyint(value.get<double>());
        // NaN passes both range comparisons, hence the finite test. The range must hold before the
        // cast, because converting a double outside it is undefined. 2.5 gives 2 and 3.5 gives 4.
        if (!std::isfinite(rounded) || rounded < static_cast<double>(kMin) ||
            rounded > static_cast<double>(kMax))
            return defaultValue;
        return static_cast<int32_t>(rounded);
    }
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    // Text must be a whole decimal number: "7" gives 7, but "7.0" gives defaultValue although the
    // JSON number 7.0 gives 7.
    if (value.is_string()) return ParseInt32(value.get<std::string>()).value_or(defaultValue);
    return defaultValue;
}

// ---- named getters and setters ----

bool AppConfigManager::WQMS() { return Instance().BoolGetter("wqms", "true", true); }
void AppConfigManager::SetWQMS(bool wqms) { configs["wqms"] = wqms; }
bool AppConfigManager::NeedSM() const { return BoolGetter("nsm", "false", false); }
void AppConfigManager::SetSafeMode(bool isSM) { configs["nsm"] = isSM; }
// A missing key turns the banner on, while an unreadable value is reported and turns it off.
bool AppConfigManager::NeedBannerEnable() const {
    return BoolGetter("banner_enable", "true", false);
}
bool AppConfigManager::UpgradeFruitNeedBoom() const { return BoolGetter("ufnb", "true", true); }
bool AppConfigManager::StageEnterADEnable() const {
    return TryGetBooleanValue(Keys::STAGE_ENTER_ENABLE_KEY, true);
}
bool AppConfigManager::SkinMenuEnable() const {
    return TryGetBooleanValue(Keys::SKIN_MENU_ENABLE_KEY, true);
}
// The 10 answers for an unreadable or out-of-range value; a missing key gives 0.
int32_t AppConfigManager::ScoringStageLevel() const {
    return TryGetIntValue(Keys::SCORING_STAGE_LEVEL_KEY, 10);
}

// The configuration holds JSON values, whose numbers are 64-bit: no value of it is a 32-bit integer,
// so these two always give their built-in values.
int32_t AppConfigManager::Jmo() const { return builtInJmo(); }
int32_t AppConfigManager::WorldLeaderboardItemsCount() const { return 100; }

std::vector<std::string> AppConfigManager::IPsList() {
    const std::string text = Instance().TryGetStringValue("ip_list").value_or("");
    std::vector<std::string> list;
    if (text.empty()) return list;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type comma = text.find(',', start);
        // At the last piece comma is npos and the count is huge, which substr cuts to the end of
        // the text. "a,,b" gives "a", "" and "b"; "a," gives "a" and "".
        list.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return list;
        start = comma + 1;
    }
}

void AppConfigManager::SetIPList(std::string value) {
    if (value.empty())
        configs.erase("ip_list");
    else
        configs["ip_list"] = std::move(value);
}

// Cuts toward zero, so 7.9 gives 7. Missing, unreadable, infinite and out-of-range values all give
// 6.
int32_t AppConfigManager::RoomIDLength() const {
    const std::optional<double> number = Instance().TryGetNumValue("room_id_length", 6.0);
    if (!number) return 6;
    const double truncated = std::trunc(*number);
    if (!std::isfinite(truncated) || truncated < std::numeric_limits<int32_t>::min() ||
        truncated > std::numeric_limits<int32_t>::max())
        return 6;
    return static_cast<int32_t>(truncated);
}

std::optional<std::string> AppConfigManager::GetI18nText(const std::string& key) const {
    try {
        const std::optional<std::string> text = TryGetStringValue("i18n_text");
        if (!text || text->empty()) return std::nullopt;
        const Engine::JsonParseResult read = Engine::ParseJson(*text);
        const Engine::Json& table = read.value;
        if (!read || !table.is_object() || table.empty()) return std::nullopt;
        std::string language =
            collaborators().currentLanguageCode ? collaborators().currentLanguageCode() : "";
        if (language.empty() || !table.contains(language)) language = "en";
        const auto texts = table.find(language);
        if (texts == table.end() || !texts->is_object()) return std::nullopt;
        const auto found = texts->find(key);
        if (found == texts->end() || !found->is_string()) return std::nullopt;
        std::string result = found->get<std::string>();
        if (result.empty()) return std::nullopt;
        return result;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace Pelk::Global
