/*
 * Stores preference values encrypted, counts events per local day, builds short display texts and
 * gives click feedback. UseSettings supplies the key and marker that the encrypted paths share. An
 * encrypted value has a companion entry that tells the getters which key to use; an empty
 * companion means a plain value, and the getters fall back to what is stored when decryption
 * fails. The day counters use unencrypted entries, a count beside a date text, and start again
 * when that date is not today's. The vibration timers share one table, which each start empties
 * first.
 */
#include "src/foundation/GameHelper.h"

#include <algorithm>
#include <functional>

#include <cctype>
#include <charconv>

#include "engine/assets/Resources.h"
#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/loop/Time.h"
#include "engine/rx/Observable.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/LocalizedTextSource.h"
#include "src/foundation/SEPlayer.h"
#include "src/foundation/VibrateHelper.h"

namespace Game::Helper {

using Engine::PlayerPrefs;
using Pelk::Global::ExceptionHelper;
using Pelk::Utility::BaseUtilities;

// Both settings are checked before either is stored, so a rejected call leaves the earlier key and
// marker in place.
void GameHelper::UseSettings(const Engine::Settings& settings) {
    std::string marker = settings.GetString("prefs_marker");
    // A companion holds either the marker or a key text. AES keys are 16, 24 or 32 bytes long, so
    // a marker of another length cannot be mistaken for one, and an empty marker would read as the
    // sign of a plain value.
    const std::size_t length = marker.size();
    if (length == 0 || length == 16 || length == 24 || length == 32)
        throw std::invalid_argument(
            "the setting prefs_marker must be a non-empty text whose length is not 16, 24 or 32");
    // The key's bytes are an AES-256 key: any other text would store every protected value in the
    // clear or under a weaker cipher. The message names the setting only, never its value.
    std::string key = settings.GetString("prefs_aes_key");
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // the test.
    const bool ascii = std::all_of(key.begin(), key.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (key.size() != 32 || !ascii)
        throw std::invalid_argument(
            "the setting prefs_aes_key must be a text of 32 ASCII characters (an AES-256 key)");
    storeKey = std::move(key);
    storeMarker = std::move(marker);
}

const std::string& GameHelper::CurrentJmKey() { return storeKey; }

// ---- cipher ----

std::string GameHelper::Encrypt(const std::string& text, const std::string& sKey) {
    Engine::CryptoResult<Engine::Bytes> cipher =
        Engine::Aes::EncryptEcb(Engine::AsBytes(text), Engine::AsBytes(sKey));
    if (!cipher) throw CipherException(cipher.Error());
    return Engine::Base64::Encode(cipher.Value());
}

// Undoes Encrypt in reverse order, Base64 first and then the cipher. Both steps fail with
// CipherException, the one type that the readers catch to fall back to the stored form.
std::string GameHelper::Decrypt(const std::string& text, const std::string& sKey) {
    Engine::CryptoResult<Engine::Bytes> bytes = Engine::Base64::Decode(text);
    if (!bytes) throw CipherException(bytes.Error());
    Engine::CryptoResult<Engine::Bytes> plain =
        Engine::Aes::DecryptEcb(bytes.Value(), Engine::AsBytes(sKey));
    if (!plain) throw CipherException(plain.Error());
    return Engine::ToText(plain.Value());
}

// The key text that a companion names: the store's key for its marker, else the companion itself
// (values written by earlier versions kept their key text there).
std::string GameHelper::KeyFor(const std::string& companion) {
    // Changing the marker setting turns companions written with the old marker into supposed key
    // texts, so their values no longer decrypt.
    return companion == storeMarker ? storeKey : companion;
}

// Accepts encrypted and plain assets alike: text that fails to decode or decrypt is returned as it
// stands. A missing or empty asset gives no value.
std::optional<std::string> GameHelper::ReadResourcesJsonText(const std::string& path) {
    std::shared_ptr<Engine::TextAsset> asset = Engine::Resources::LoadText(path);
    if (!asset || asset->text.empty()) return std::nullopt;
    try {
        return Decrypt(asset->text, storeKey);
    } catch (const CipherException&) {
        return asset->text;
    }
}

// ---- wrapped store ----

// The store's key; an error that says what is missing when the start-up did not pass the settings.
static const std::string& RequireStoreKey(const std::string& key) {
    // Throwing here sends WriteEncryptedOrPlain into its plain branch, so a write without a key
    // still stores the value.
    if (key.empty())
        throw GameHelper::CipherException(
            "the preference store's key is not set (GameHelper::UseSettings)");
    return key;
}

void GameHelper::WriteEncryptedOrPlain(const std::string& key, const std::string& text,
                                       const std::function<void()>& writePlain) {
    try {
        // The cipher text is made before the batch opens, so a failed encryption touches no entry.
        const std::string cipher = Encrypt(text, RequireStoreKey(storeKey));
        // Value and companion are written together because a getter judges one by the other:
        // cipher text beside an empty companion would be returned as if it were the plain value.
        PlayerPrefs::WriteBatch([&] {
            PlayerPrefs::SetString(key, cipher);
            PlayerPrefs::SetString(CompanionKey(key), storeMarker);
        });
        return;
    } catch (...) {
        // Nothing is lost: the value goes in plain below. The failure is reported, not silent.
        ExceptionHelper::Handle(std::current_exception());
    }
    // The empty companion must replace a marker left by an earlier encrypted write, or the getter
    // would try to decrypt plain text. A failure here is reported and not raised, so the setters
    // do not throw for a failed write.
    try {
        PlayerPrefs::WriteBatch([&] {
            writePlain();
            PlayerPrefs::SetString(CompanionKey(key), "");
        });
    } catch (...) {
        ExceptionHelper::Handle(std::current_exception());
    }
}

void GameHelper::SetPlayerPrefForString(const std::string& key, const std::string& strData) {
    WriteEncryptedOrPlain(key, strData, [&] { PlayerPrefs::SetString(key, strData); });
}

std::string GameHelper::GetPlayerPrefForString(const std::string& key,
                                               const std::string& defaultValue) {
    // Declared outside the try so that the handler returns whatever was reached: the default if
    // reading failed, the stored text if only decryption did.
    std::string value = defaultValue;
    try {
        const std::string companion = PlayerPrefs::GetString(CompanionKey(key));
        value = PlayerPrefs::GetString(key, defaultValue);
        if (companion.empty()) return value;
        return Decrypt(value, KeyFor(companion));
    } catch (const std::exception&) {
        // A value that does not decrypt is used as stored.
        return value;
    }
}

// The encrypted form holds decimal text and the plain form a real integer entry, which is why the
// getter has two ways to read.
void GameHelper::SetPlayerPrefForInt(const std::string& key, int32_t dataValue) {
    WriteEncryptedOrPlain(key, std::to_string(dataValue),
                          [&] { PlayerPrefs::SetInt(key, dataValue); });
}

namespace {
// A whole decimal 32-bit integer with an optional sign, nothing else.
std::optional<int32_t> ParseInt32(std::string_view text) {
    // std::from_chars takes a minus sign but no plus, so a leading plus is removed first: "+7"
    // gives 7. The checks below refuse "12x", where parsing stops early, and 2147483648, which is
    // out of range.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
} // namespace

int32_t GameHelper::GetPlayerPrefForInt(const std::string& key, int32_t defaultValue) {
    try {
        const std::string companion = PlayerPrefs::GetString(CompanionKey(key));
        const std::string value = PlayerPrefs::GetString(key);
        if (!companion.empty() && !value.empty()) {
            try {
                // A cipher failure or a text that is no integer does not end the read; both go on
                // to the plain integer entry below, and the default serves only when that has no
                // value.
                if (std::optional<int32_t> parsed = ParseInt32(Decrypt(value, KeyFor(companion))))
                    return *parsed;
            } catch (const CipherException&) {}
        }
        return PlayerPrefs::GetInt(key, defaultValue);
    } catch (const std::exception&) {
        return defaultValue;
    }
}

// The companion goes with the value, since one left behind would make a plain value stored later
// under this key look encrypted.
void GameHelper::DeletePlayerPrefKey(const std::string& key) {
    try {
        PlayerPrefs::WriteBatch([&] {
            PlayerPrefs::DeleteKey(key);
            PlayerPrefs::DeleteKey(CompanionKey(key));
        });
    } catch (...) {
        ExceptionHelper::Handle(std::current_exception());
    }
}

// ---- per-day counters ----

std::string GameHelper::TodayDateText() {
    const Pelk::Utility::LocalDateTime today =
        BaseUtilities::UtcTimeStampToLocalDateTime(BaseUtilities::GetClientMillisecondTimestamp());
    // Month and day are not padded: year 2024, month 3, day 5 gives "2024/3/5". The text is only
    // compared for equality, and a new format would make every stored date differ and so restart
    // the counts.
    return std::to_string(today.year) + "/" + std::to_string(today.month) + "/" +
           std::to_string(today.day);
}

// Reading can also write: the first read on a new day stores today's date and a zero count.
int32_t GameHelper::TodayTotalCountForKey(const std::string& countKey) {
    const std::string today = TodayDateText();
    const std::string dayKey = countKey + DAY_KEY_SUFFIX;
    if (PlayerPrefs::GetString(dayKey) == today) return PlayerPrefs::GetInt(countKey, 0);
    PlayerPrefs::WriteBatch([&] {
        PlayerPrefs::SetString(dayKey, today);
        PlayerPrefs::SetInt(countKey, 0);
    });
    return 0;
}

void GameHelper::TodayNeedAddCountForKey(const std::string& countKey, int32_t count) {
    // The date is taken once, so the comparison and the stored text agree even if midnight passes
    // in between.
    const std::string today = TodayDateText();
    const std::string dayKey = countKey + DAY_KEY_SUFFIX;
    PlayerPrefs::WriteBatch([&] {
        if (PlayerPrefs::GetString(dayKey) == today) {
            PlayerPrefs::SetInt(countKey, PlayerPrefs::GetInt(countKey, 0) + count);
        } else {
            PlayerPrefs::SetString(dayKey, today);
            // The old count is dropped, not added to: 4 from yesterday and a count of 2 now give
            // 2.
            PlayerPrefs::SetInt(countKey, count);
        }
    });
}

void GameHelper::RefreshTotalLoginDayCount() {
    const std::string today = TodayDateText();
    // Further calls on the same day stop here, so the total grows by one per day however often
    // this runs.
    if (PlayerPrefs::GetString(Keys::LATEST_LOGIN_DAY_KEY) == today) return;
    PlayerPrefs::WriteBatch([&] {
        PlayerPrefs::SetInt(Keys::TOTAL_LOGIN_DAY_COUNT,
                            PlayerPrefs::GetInt(Keys::TOTAL_LOGIN_DAY_COUNT, 0) + 1);
        PlayerPrefs::SetString(Keys::LATEST_LOGIN_DAY_KEY, today);
    });
}

// ---- text helpers ----

std::string GameHelper::DisplayCount(int64_t count) {
    // Thousands are cut off, not rounded: 9999 stays "9999", 10000 gives "10K" and 12999 gives
    // "12K".
    if (count < 10000) return std::to_string(count);
    return std::to_string(count / 1000) + "K";
}

std::string GameHelper::GetRemainTimeText(int64_t endTime, const std::string& timeOverKey) {
    using Pelk::Utility::LocalizedTextSource;
    // The end time must be in milliseconds. Exactly 0 left still counts as running and shows 0
    // minutes.
    const int64_t remain = endTime - BaseUtilities::GetMillisecondTimestamp();
    if (remain < 0) return LocalizedTextSource::Text(timeOverKey);
    constexpr int64_t minute = 60 * 1000, hour = 60 * minute, day = 24 * hour;
    const int64_t days = remain / day;
    // Evaluated from left to right: the rest after whole days, then its whole hours. With 26 hours
    // left, days is 1 and hours is 2, but only the largest unit that is not zero is shown, so the
    // text says 1 day.
    const int64_t hours = remain % day / hour;
    const int64_t minutes = remain % hour / minute;
    if (days > 0)
        return LocalizedTextSource::Text(days < 2 ? "day_singular" : "day_plural",
                                         {std::to_string(days)});
    if (hours > 0)
        return LocalizedTextSource::Text(hours < 2 ? "hour_singular" : "hour_plural",
                                         {std::to_string(hours)});
    return LocalizedTextSource::Text(minutes < 2 ? "minute_singular" : "minute_plural",
                                     {std::to_string(minutes)});
}

// Drops white space outside string literals and copies the literals unchanged, so {"a b": 1}
// becomes {"a b":1}. The input is not checked for being valid JSON.
std::string GameHelper::CompressJsonString(const std::string& json) {
    std::string compact;
    compact.reserve(json.size());
    bool inside = false;
    bool escaped = false; // the previous character inside a string was an unescaped backslash
    for (char c : json) {
        if (inside) {
            compact.push_back(c);
            // An escaped character never ends the string or starts another escape, so in "x\\" the
            // second backslash is used up and the quote after it closes the string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inside = false;
            }
            continue;
        }
        // The cast is needed because std::isspace is undefined for negative values, which bytes of
        // UTF-8 text can be where char is signed.
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        compact.push_back(c);
        if (c == '"') inside = true;
    }
    return compact;
}

// ---- click feedback ----

void GameHelper::PlayClickSoundAndVibration() {
    // Without a sound player the click is silent, but the vibration still follows.
    if (Pelk::Utility::SEPlayer* player = Pelk::Utility::SEPlayer::Instance())
        player->PlayOneShot(Pelk::Utility::SEPlayer::SoundEffectType::CommonClick);
    VibrateHelper::WeakVibrate();
}

void GameHelper::PlayClickErrorSoundAndVibration() {
    if (Pelk::Utility::SEPlayer* player = Pelk::Utility::SEPlayer::Instance())
        player->PlayOneShot(Pelk::Utility::SEPlayer::SoundEffectType::ClickError);
    VibrateHelper::Vibrate();
}

// ---- continuity vibration ----

void GameHelper::StartContinuityVibration(float delayTime, float deltaSecond) {
    // Ends the earlier timer first, so two patterns never overlap and the table holds at most one
    // entry.
    StopContinuityVibration();
    Engine::Disposable timer = Engine::Observable::Timer(delayTime, deltaSecond).Subscribe([] {
        VibrateHelper::WeakVibrate();
    });
    // The handle is kept because StopContinuityVibration can only dispose timers it finds in this
    // table.
    vibrationDisposableDict[std::to_string(Engine::Time::time())] = timer;
}

void GameHelper::StopContinuityVibration() {
    // Disposed timers leave the table, so that it does not grow with every start.
    for (auto& [startTime, timer] : vibrationDisposableDict) timer.Dispose();
    vibrationDisposableDict.clear();
}

} // namespace Game::Helper
