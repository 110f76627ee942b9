/*
 * Keeps A/B values by key, along with the query-string name that belongs to each, in one static
 * State shared by the whole class. Init loads the cached values, merges the entries of the dynamic
 * configuration over them and starts the remote configuration without waiting for it. When that
 * answers, OnRemoteValues stores the remote values, merges again, saves both dictionaries for the
 * next start and runs a waiting callback once. The getters read whatever is held at that moment
 * and fall back to a fixed default, so they can be called before the remote values arrive.
 */
#include "src/account/ABManager.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>

#include "engine/json/JsonDocument.h"
#include "engine/loop/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/platform/SdkServices.h"
#include "src/account/AppDynamicConfigManager.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/GameHelper.h"
#include "src/net/URLHelper.h"

namespace Game::Manager {

using Pelk::Global::ExceptionHelper;

namespace {

// A cached document that does not parse ends the step that reads it.
Engine::Json ParseCache(const std::string& text) {
    Engine::JsonParseResult parsed = Engine::ParseJson(text);
    if (!parsed) throw std::runtime_error(parsed.error);
    return std::move(parsed.value);
}

// Ties the key of a value in abDict to its name in the query string.
struct BuiltIn {
    const char* key;
    const char* queryKey;
};

// The built-in keys in reporting order, with their query keys.
constexpr BuiltIn kBuiltIns[] = {
    {ABManager::Keys::QV_NOTIFICATION_ENABLE_FOR_RETENTION_KEY, "ab_nefr"},
    {ABManager::Keys::QV_NOTIFICATION_DAY_CONFIG_FOR_RETENTION_KEY, "ab_ndcfr"},
    {ABManager::Keys::QV_NOTIFICATION_MINUTES_CONFIG_FOR_RETENTION_KEY, "ab_nmcfrk"},
    {ABManager::Keys::QV_PASSIVE_AD_OPEN_GAME_COUNT, "ab_paogc"},
    {ABManager::Keys::QV_INNER_GAME_PASSIVE_AD_OPEN_GAME_COUNT, "ab_igpaogc"},
    {ABManager::Keys::QV_PASSIVE_AD_SECOND_INTERVAL, "ab_pasi"},
    {ABManager::Keys::QV_BANNER_OPEN_GAME_COUNT, "ab_bogc"},
    {ABManager::Keys::QV_INNER_GAME_PASSIVE_AD_OPEN_FRUIT_LEVEL, "ab_igpaofl"},
};

// An A/B value as text: text as it is, numbers in decimal.
std::string ValueText(const Engine::Json& value) {
    // Booleans become "True" or "False", which GetIntValueForAB cannot read as a number, so a
    // boolean value gives its caller the default.
    if (value.is_string()) return value.get<std::string>();
    // Unsigned is tested before signed so that a number above the int64 range is not read through
    // the signed type.
    if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    return value.dump();
}

// Splits a dotted version into its numbers, so "1.4.2" gives 1, 4, 2. An empty part ("1..2" or
// "1.2."), a sign-led negative, other characters or a number past int32 throws, and so does a
// single part such as "7".
std::vector<int32_t> VersionParts(const std::string& text) {
    std::vector<int32_t> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        const std::string part = text.substr(start, dot == std::string::npos ? dot : dot - start);
        int32_t value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops at the first character it cannot use without reporting an error, so the
        // end pointer must be checked as well. It also accepts a minus sign, hence the test for
        // negatives.
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0)
            throw std::invalid_argument("Version string portion was not a dotted number: \"" +
                                        text + "\"");
        parts.push_back(value);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 4)
        throw std::invalid_argument("Version string must have two to four parts: \"" + text + "\"");
    return parts;
}

Engine::Task<bool> StartAppPlatformThroughSdk() {
    std::shared_ptr<Sdk::AppPlatform::AppPlatformAvailability> availability =
        Sdk::Services::Current().availability;
    // With no availability service the answer is simply "not available", and StartRemoteConfig
    // then stops without reporting an error.
    if (!availability) co_return false;
    const Sdk::AppPlatform::DependencyStatus status =
        co_await availability->CheckAndFixDependenciesAsync();
    co_return status == Sdk::AppPlatform::DependencyStatus::Available;
}

} // namespace

// Created on first use, so it is ready whichever caller comes first. The reference stays valid for
// the life of the program, even across ResetState, which assigns to the same object.
ABManager::State& ABManager::state() {
    static State held;
    return held;
}

// The two text values are those OnRemoteValues reads with StringValue and the integers those it
// reads with LongValue, so a key keeps its kind when the remote value replaces it. The integer
// defaults for the getters are repeated there and must be changed in both places.
Engine::Json ABManager::BuiltInValues() {
    Engine::Json values = Engine::Json::object();
    values[Keys::QV_NOTIFICATION_ENABLE_FOR_RETENTION_KEY] = "1";
    values[Keys::QV_NOTIFICATION_DAY_CONFIG_FOR_RETENTION_KEY] = "1,5";
    values[Keys::QV_NOTIFICATION_MINUTES_CONFIG_FOR_RETENTION_KEY] = int64_t{1230};
    values[Keys::QV_PASSIVE_AD_OPEN_GAME_COUNT] = int64_t{0};
    values[Keys::QV_INNER_GAME_PASSIVE_AD_OPEN_GAME_COUNT] = int64_t{9999};
    values[Keys::QV_PASSIVE_AD_SECOND_INTERVAL] = int64_t{60};
    values[Keys::QV_BANNER_OPEN_GAME_COUNT] = int64_t{0};
    values[Keys::QV_INNER_GAME_PASSIVE_AD_OPEN_FRUIT_LEVEL] = int64_t{2};
    return values;
}

std::vector<std::string> ABManager::BuiltInKeys() {
    std::vector<std::string> keys;
    for (const BuiltIn& builtIn : kBuiltIns) keys.emplace_back(builtIn.key);
    return keys;
}

// An empty result means that the key is not built in; RetServeQueryStringKey relies on this to go
// on to the dynamic keys.
std::string ABManager::BuiltInQueryKey(const std::string& key) {
    for (const BuiltIn& builtIn : kBuiltIns)
        if (key == builtIn.key) return builtIn.queryKey;
    return {};
}

// Replaces the whole set at once. Without startAppPlatform the SDK is used, and the other hooks
// are skipped when unset.
void ABManager::SetCollaborators(Collaborators collaborators) {
    state().collaborators = std::move(collaborators);
}

void ABManager::ResetState() {
    // The hooks are moved out first because the assignment below resets every member, including
    // Fetched and a waiting FetchedCallback.
    Collaborators kept = std::move(state().collaborators);
    state() = State{};
    state().collaborators = std::move(kept);
}

// ---- start ----

void ABManager::Init() {
    state().initStartTime = static_cast<float>(Engine::Time::realtimeSinceStartup());
    // The caches must come before the merge: MergeEntry adds an entry's default only for a key not
    // yet held, so a cached value survives while the default would otherwise take its place.
    LoadCaches();
    try {
        RefreshABCommonParams(false);
    } catch (const std::exception&) {
        // The values stay as they are and the remote configuration is not started.
        return;
    }
    // Init returns without waiting for the outcome; StartRemoteConfig and OnRemoteValues deal with
    // their own exceptions.
    StartRemoteConfig().Forget();
}

void ABManager::LoadCaches() {
    using Game::Helper::GameHelper;
    State& s = state();
    try {
        const std::string values = GameHelper::GetPlayerPrefForString(Keys::LOCAL_CONFIG);
        if (!values.empty()) {
            const Engine::Json cached = ParseCache(values);
            // Assigned key by key rather than as a whole, so keys the cache does not mention keep
            // the value they had.
            for (const auto& [key, value] : cached.items()) s.abDict[key] = value;
        }
        // Read after the values, so a broken document here costs query keys and leaves the loaded
        // values in place.
        const std::string apiKeys =
            GameHelper::GetPlayerPrefForString(Keys::LOCAL_DYNAMIC_KEY_CONFIG);
        if (!apiKeys.empty()) {
            const Engine::Json cached = ParseCache(apiKeys);
            for (const auto& [key, value] : cached.items())
                s.dynamicConfigApiKeyDict[key] = value.get<std::string>();
        }
    } catch (const std::exception&) {
        // An unreadable cache ends the step; what was taken so far stays.
    }
}

// Failures count differently by stage. An unavailable platform ends the run quietly, and an error
// during setup is reported and ends it, both without reaching OnRemoteValues. A failed fetch is
// passed over and the values are read all the same.
Engine::Task<void> ABManager::StartRemoteConfig() {
    std::shared_ptr<Sdk::AppPlatform::RemoteConfig> remote;
    std::map<std::string, std::string> defaults;
    try {
        Engine::Task<bool> start = state().collaborators.startAppPlatform
                                       ? state().collaborators.startAppPlatform()
                                       : StartAppPlatformThroughSdk();
        const bool available = co_await start;
        if (!available) co_return;
        if (state().collaborators.markCrashReportAvailable)
            state().collaborators.markCrashReportAvailable();
        // The values held now, cached ones included, become the remote defaults as text; the
        // integer 1230 goes in as "1230". After a failed fetch, reading them back therefore does
        // not fall behind what was already known.
        for (const auto& [key, value] : state().abDict.items()) defaults[key] = ValueText(value);
        remote = Sdk::Services::Current().remoteConfig;
        if (!remote) co_return;
        co_await remote->SetConfigSettingsAsync(
            {.fetchTimeoutMilliseconds = 0, .minimumFetchIntervalMilliseconds = 60000});
        co_await remote->SetDefaultsAsync(defaults);
    } catch (const std::exception&) {
        ExceptionHelper::Handle(std::current_exception());
        co_return;
    }
    try {
        co_await remote->FetchAndActivateAsync();
    } catch (const std::exception&) {
        // The values are read whatever the fetch's outcome: they are the defaults then.
    }
    OnRemoteValues();
}

// Fetched comes to mean that the remote values were read, which also happens after a failed fetch.
// An exception part way is reported, and values stored before it stay.
void ABManager::OnRemoteValues() {
    State& s = state();
    std::shared_ptr<Sdk::AppPlatform::RemoteConfig> remote = Sdk::Services::Current().remoteConfig;
    if (!remote) return;
    try {
        for (const char* key : {Keys::QV_NOTIFICATION_ENABLE_FOR_RETENTION_KEY,
                                Keys::QV_NOTIFICATION_DAY_CONFIG_FOR_RETENTION_KEY})
            s.abDict[key] = remote->GetValue(key).StringValue();
        for (const char* key :
             {Keys::QV_NOTIFICATION_MINUTES_CONFIG_FOR_RETENTION_KEY,
              Keys::QV_PASSIVE_AD_OPEN_GAME_COUNT, Keys::QV_INNER_GAME_PASSIVE_AD_OPEN_GAME_COUNT,
              Keys::QV_PASSIVE_AD_SECOND_INTERVAL, Keys::QV_BANNER_OPEN_GAME_COUNT,
              Keys::QV_INNER_GAME_PASSIVE_AD_OPEN_FRUIT_LEVEL})
            s.abDict[key] = remote->GetValue(key).LongValue();
        // Must be set before the refresh, since MergeEntry asks the remote configuration about a
        // key only when Fetched is true.
        s.Fetched = true;
        RefreshABCommonParams(true);
        // Checked after the merge, so the decision rests on the new values rather than the cached
        // ones.
        if (!NotificationEnableForRetention() && s.collaborators.clearNotification)
            s.collaborators.clearNotification();
        if (s.FetchedCallback) {
            // Moved out and cleared before the call, so the callback runs once and may install
            // another without having it wiped afterwards.
            std::function<void()> callback = std::move(s.FetchedCallback);
            s.FetchedCallback = nullptr;
            callback();
        }
    } catch (const std::exception&) {
        ExceptionHelper::Handle(std::current_exception());
    }
}

// ---- getters ----

int32_t ABManager::GetIntValueForAB(const std::string& key, int32_t defaultValue) {
    // The whole text must be an int32: "60" gives 60, while "1,5" stops at the comma and
    // "3000000000" is out of range, so both give the default.
    const Engine::Json& dict = state().abDict;
    auto found = dict.find(key);
    if (found == dict.end()) return defaultValue;
    const std::string text = ValueText(*found);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return defaultValue;
    return value;
}

// Just the value 1 enables; 0 or 2 disables. A missing or unreadable value counts as 1 and so
// enables.
bool ABManager::NotificationEnableForRetention() {
    return GetIntValueForAB(Keys::QV_NOTIFICATION_ENABLE_FOR_RETENTION_KEY, 1) == 1;
}
int32_t ABManager::PassiveADOpenGameCount() {
    return GetIntValueForAB(Keys::QV_PASSIVE_AD_OPEN_GAME_COUNT, 0);
}
int32_t ABManager::InnerGamePassiveADOpenGameCount() {
    return GetIntValueForAB(Keys::QV_INNER_GAME_PASSIVE_AD_OPEN_GAME_COUNT, 9999);
}
int32_t ABManager::PassiveADSecondInterval() {
    return GetIntValueForAB(Keys::QV_PASSIVE_AD_SECOND_INTERVAL, 60);
}
int32_t ABManager::BannerOpenGameCount() {
    return GetIntValueForAB(Keys::QV_BANNER_OPEN_GAME_COUNT, 0);
}
int32_t ABManager::InnerGamePassiveADOpenFruitLevel() {
    return GetIntValueForAB(Keys::QV_INNER_GAME_PASSIVE_AD_OPEN_FRUIT_LEVEL, 2);
}

// Built-in keys are looked up first, so a dynamic entry with the same key cannot change their
// query name. An empty result means there is no usable name.
std::string ABManager::RetServeQueryStringKey(const std::string& key) {
    if (std::string builtIn = BuiltInQueryKey(key); !builtIn.empty()) return builtIn;
    const Engine::Json& apiKeys = state().dynamicConfigApiKeyDict;
    auto found = apiKeys.find(key);
    if (found == apiKeys.end() || !found->is_string()) return {};
    // A query key from the cache of an earlier version is held to the same rule as a new one.
    std::string queryKey = found->get<std::string>();
    return queryKey.starts_with(kDynamicQueryKeyPrefix) ? queryKey : std::string();
}

// No value and an empty value differ: a missing or null entry gives nullopt, while a held empty
// text gives an empty string.
std::optional<std::string> ABManager::RetServeQueryStringValue(const std::string& key) {
    const Engine::Json& dict = state().abDict;
    auto found = dict.find(key);
    if (found == dict.end() || found->is_null()) return std::nullopt;
    return ValueText(*found);
}

// Tells whether a values document was stored, not whether it parses or holds any entry.
bool ABManager::HasSavedData() {
    return !Engine::PlayerPrefs::GetString(Keys::LOCAL_CONFIG).empty();
}

// ---- dynamic entries ----

int ABManager::CompareVersions(const std::string& a, const std::string& b) {
    const std::vector<int32_t> left = VersionParts(a);
    const std::vector<int32_t> right = VersionParts(b);
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        // A missing part is lower than any present one.
        const int64_t l = i < left.size() ? left[i] : -1;
        const int64_t r = i < right.size() ? right[i] : -1;
        if (l != r) return l < r ? -1 : 1;
    }
    return 0;
}

// Returns false for an entry without a version or meant for a newer app, and throws for a
// malformed version or query key. These checks come before any change to the state, so a rejected
// entry leaves no trace.
bool ABManager::MergeEntry(const std::string& key, const ConfigForABTest& entry) {
    if (entry.version.empty()) return false;
    // With the app at 2.0, an entry for 2.1 compares as 1 and is passed over; one for 2.0 or 1.9
    // applies.
    if (CompareVersions(entry.version, Pelk::Utility::BaseUtilities::GetVersionName()) > 0)
        return false;
    if (!entry.apiKey.starts_with(kDynamicQueryKeyPrefix))
        throw std::invalid_argument("the query key of A/B entry \"" + key +
                                    "\" does not start with " + kDynamicQueryKeyPrefix);
    State& s = state();
    std::shared_ptr<Sdk::AppPlatform::RemoteConfig> remote = Sdk::Services::Current().remoteConfig;
    bool remoteDefines = false;
    if (s.Fetched && remote)
        for (const std::string& known : remote->Keys())
            if (known == key) remoteDefines = true;
    // A remote value wins, then a value already held, and the entry's own default comes last.
    // Remote values of dynamic entries are kept as text, which GetIntValueForAB can still parse.
    if (remoteDefines)
        s.abDict[key] = remote->GetValue(key).StringValue();
    else if (!s.abDict.contains(key))
        s.abDict[key] = entry.defaultValue;
    if (std::find(s.localAllKeys.begin(), s.localAllKeys.end(), key) == s.localAllKeys.end())
        s.localAllKeys.push_back(key);
    // Overwritten on every merge, so the entry's current query key replaces one loaded from the
    // cache.
    s.dynamicConfigApiKeyDict[key] = entry.apiKey;
    return true;
}

void ABManager::RefreshABCommonParams(bool needSave) {
    const Pelk::AppDynamicConfigManager::DynamicGamingSaveData& data =
        Pelk::AppDynamicConfigManager::Instance().CurrentDynamicGamingSaveData();
    for (const auto& [key, entry] : data.ABConfigs) {
        try {
            MergeEntry(key, entry);
        } catch (const std::exception&) {
            // One unreadable entry is reported and skipped; the others still apply.
            ExceptionHelper::Handle(std::current_exception());
        }
    }
    // Init passes false because nothing remote has been read yet. Both dictionaries are saved
    // together, as LoadCaches needs the second for the query names of dynamic values.
    if (needSave) {
        Game::Helper::GameHelper::SetPlayerPrefForString(Keys::LOCAL_CONFIG, state().abDict.dump());
        Game::Helper::GameHelper::SetPlayerPrefForString(Keys::LOCAL_DYNAMIC_KEY_CONFIG,
                                                         state().dynamicConfigApiKeyDict.dump());
    }
    // Comes after the merge and runs whether or not anything was saved, so the URL side is told
    // once the dictionaries are settled.
    Pelk::Global::URLHelper::RefreshABCommonParams();
}

// Without a value the entry is erased from abDict, yet its key stays listed and its query key is
// still recorded, so RetServeQueryStringValue then gives nullopt. Nothing is saved here; the next
// saving refresh writes it out. The query key is stored as given, and RetServeQueryStringKey
// applies the prefix rule when reading it.
void ABManager::SetABEntry(const std::string& key, const std::string& queryKey,
                           std::optional<std::string> value) {
    State& s = state();
    if (value)
        s.abDict[key] = std::move(*value);
    else
        s.abDict.erase(key);
    if (std::find(s.localAllKeys.begin(), s.localAllKeys.end(), key) == s.localAllKeys.end())
        s.localAllKeys.push_back(key);
    s.dynamicConfigApiKeyDict[key] = queryKey;
}

} // namespace Game::Manager
