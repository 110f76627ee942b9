#pragma once
// Game::Helper::GameHelper: the wrapped preference store, per-day counters, text helpers and the click
// feedback of buttons. Main thread only.
//
// Wrapped store: a string or integer value is kept as Base64 of its UTF-8 text encrypted with AES
// (ECB, PKCS#7) beside a companion entry under the key + ".sk" that tells how to read it: empty or
// missing for a plain value, the store's marker for a value under the store's key, or (values of earlier
// versions) the key text itself. The store's key and marker are settings ("prefs_aes_key",
// "prefs_marker"); the key is never written to the store and never logged. A value and its companion
// are always written in one store transaction.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/rx/Disposable.h"
#include "engine/settings/Settings.h"

namespace Game::Helper {

class GameHelper {
public:
    static constexpr const char* STORAGE_KEY_PREFIX = "ZB.WQ.";
    // Segments of short values' keys: STORAGE_KEY_PREFIX + segment + short name ("ZB.WQ.AB.LC").
    struct StoragePathKey {
        static constexpr const char* DEBUG_OPTIONAL = "DO.";
        static constexpr const char* AB_MANAGER = "AB.";
        static constexpr const char* PUSH_NOTIFICATION_MANAGER = "PNM.";
        static constexpr const char* GAME_HELPER = "GH.";
    };
    struct Keys {
        static constexpr const char* LATEST_LOGIN_DAY_KEY = "ZB.WQ.GH.LLDK";
        static constexpr const char* TOTAL_LOGIN_DAY_COUNT = "ZB.WQ.GH.TLDC";
    };
    static constexpr const char* COMPANION_SUFFIX = ".sk";
    static constexpr const char* DAY_KEY_SUFFIX = "_DAY_KEY";

    // The cipher's failures: a key of the wrong length, text that is not Base64, bad padding.
    class CipherException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Takes the store's key and marker from the settings; the start-up calls it before the store is used.
    // Throws std::invalid_argument, naming the setting but never its value, when the key is not 32
    // ASCII characters or the marker could be read as a key text (empty, or 16, 24 or 32
    // characters long). Nothing is taken then.
    static void UseSettings(const Engine::Settings& settings);

    // ---- wrapped store: get and set never throw ----
    static void SetPlayerPrefForString(const std::string& key, const std::string& strData);
    static std::string GetPlayerPrefForString(const std::string& key,
                                              const std::string& defaultValue = {});
    static void SetPlayerPrefForInt(const std::string& key, int32_t dataValue);
    static int32_t GetPlayerPrefForInt(const std::string& key, int32_t defaultValue = 0);
    // Removes the value and its companion.
    static void DeletePlayerPrefKey(const std::string& key);
    // sKey: the key text, whose UTF-8 bytes select AES-128, -192 or -256. Throw CipherException.
    static std::string Encrypt(const std::string& text, const std::string& sKey);
    static std::string Decrypt(const std::string& text, const std::string& sKey);
    // A text asset of the built-in resources decrypted with the store's key (as loaded when it does not
    // decrypt); none when it is missing or empty.
    static std::optional<std::string> ReadResourcesJsonText(const std::string& path);
    static const std::string& CurrentJmKey();

    // ---- per-day counters (plain entries; the day key holds the local date "2026/1/5") ----
    static int32_t TodayTotalCountForKey(const std::string& countKey);
    static void TodayNeedAddCountForKey(const std::string& countKey, int32_t count = 1);
    // Counts the distinct local days on which the app started; called once per launch.
    static void RefreshTotalLoginDayCount();
    // Today's local date text.
    static std::string TodayDateText();

    // ---- text helpers ----
    static std::string DisplayCount(int64_t count);
    static std::string GetRemainTimeText(int64_t endTime, const std::string& timeOverKey);
    // The text without the white space outside double-quoted strings (escapes inside strings respected).
    static std::string CompressJsonString(const std::string& json);

    // ---- click feedback ----
    static void PlayClickSoundAndVibration();
    static void PlayClickErrorSoundAndVibration();
    // A weak vibration after delayTime seconds, then every deltaSecond seconds, until stopped.
    static void StartContinuityVibration(float delayTime, float deltaSecond);
    static void StopContinuityVibration();
    static std::size_t RunningVibrationTimers() { return vibrationDisposableDict.size(); }

private:
    static std::string CompanionKey(const std::string& key) { return key + COMPANION_SUFFIX; }
    // Stores text encrypted with the store's key beside the marker companion, in one transaction;
    // when encryption fails, reports it and runs writePlain (the value in the clear, empty companion).
    static void WriteEncryptedOrPlain(const std::string& key, const std::string& text,
                                      const std::function<void()>& writePlain);
    static std::string KeyFor(const std::string& companion);

    static inline std::string storeKey;
    static inline std::string storeMarker;
    static inline std::map<std::string, Engine::Disposable> vibrationDisposableDict;
};

} // namespace Game::Helper
