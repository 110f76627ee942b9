#include "src/foundation/BaseUtilities.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <random>
#include <string_view>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/core/Strings.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/PlayerSwitches.h"
#include "src/foundation/TextEncoding.h"

namespace Pelk::Utility {

const ::Game::Save::SaveKey<BaseUtilities::SaveModel> BaseUtilities::saveKey{"BaseUtilities.sk"};

namespace {

// The device of a process that has no bridge installed: no Android side, no vibrator.
class NoDeviceBridge : public DeviceInfoProvider {
public:
    std::string GetSystemLanguage() override { return {}; }
    int32_t GetOSVersion() override { return 0; }
    std::string GetBuild() override { return {}; }
    std::string GetNetworkOperatorName() override { return {}; }
    std::string GetClipboardText() override { return {}; }
    std::string GetCPUInfo() override { return {}; }
    // The empty code makes JiaMuSi return no token.
    std::string PrtStr(uint32_t, const std::string&, int32_t, int64_t, int64_t) override {
        return {};
    }
    std::string DeviceModel() override { return {}; }
    std::string OperatingSystem() override { return {}; }
};

// A function-local static is built on first use, so the sources can be set or read without
// depending on the initialization order of other globals.
BaseUtilities::Sources& installedSources() {
    static BaseUtilities::Sources instance;
    return instance;
}

// Shared by UUID and JiaMuSi, and separate from the generator that Shuffle uses.
std::mt19937& generator() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

int64_t SystemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Floor division, so that instants before 1970 split into the right second and millisecond.
std::pair<int64_t, int> SplitMilliseconds(int64_t ms) {
    int64_t seconds = ms / 1000;
    int64_t rest = ms % 1000;
    // C++ division rounds towards zero, so a negative remainder borrows one second: -1 ms starts
    // as 0 s and -1 ms and becomes -1 s and 999 ms. The returned milliseconds always lie in
    // 0..999.
    if (rest < 0) {
        rest += 1000;
        seconds -= 1;
    }
    return {seconds, static_cast<int>(rest)};
}

} // namespace

// Replaces the whole set. A member left empty in the new one returns to its default rather than
// keeping the earlier value.
void BaseUtilities::SetSources(Sources sources) { installedSources() = std::move(sources); }

const BaseUtilities::Sources& BaseUtilities::sources() {
    Sources& s = installedSources();
    // The fallback is stored in the shared object, so it is made once per installed set without a
    // device. This is what lets the getters below dereference device without a null check.
    if (!s.device) s.device = std::make_shared<NoDeviceBridge>();
    return s;
}

// ---- common query parameters ----

std::string BaseUtilities::GetVersionName() { return Engine::Application::version(); }

std::string BaseUtilities::GetResolution() {
    return std::to_string(Engine::Screen::width()) + "x" + std::to_string(Engine::Screen::height());
}

std::string BaseUtilities::GetSystemPreferedLanguages() {
    return sources().device->GetSystemLanguage();
}
std::string BaseUtilities::GetModel() { return sources().device->DeviceModel(); }
std::string BaseUtilities::GetOSN() { return sources().device->OperatingSystem(); }
// Without an installed bridge this is "0", not an empty text.
std::string BaseUtilities::GetOSV() { return std::to_string(sources().device->GetOSVersion()); }
std::string BaseUtilities::GetBuildVersion() { return sources().device->GetBuild(); }
std::string BaseUtilities::GetNetworkType() { return sources().device->GetNetworkOperatorName(); }
std::string BaseUtilities::GetClipboardText() { return sources().device->GetClipboardText(); }

std::string BaseUtilities::GetInstallId() {
    try {
        std::string stored = Engine::PlayerPrefs::GetString(Keys::INSTALL_ID_KEY);
        // An empty stored value counts as no id and leads to a new one.
        if (!stored.empty()) return stored;
        std::string id = UUID();
        // Removing the four hyphens leaves 32 hexadecimal characters, the form that is both stored
        // and returned.
        std::erase(id, '-');
        // Saved before it is returned. If saving throws, the new id is dropped and the caller gets
        // an empty text, so an id that failed to save is not handed out.
        Engine::PlayerPrefs::SetString(Keys::INSTALL_ID_KEY, id);
        return id;
    } catch (const std::exception&) {
        // No id this time; the next call tries again.
        return {};
    }
}

std::string BaseUtilities::GetTimeZone() {
    const auto [seconds, ms] = SplitMilliseconds(GetClientMillisecondTimestamp());
    (void)ms;
    const std::time_t at = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r is not required to load the zone settings, and the fallback below reads the
    // global timezone that tzset fills in.
    tzset();
    long offsetSeconds = 0;
    if (localtime_r(&at, &local) && local.tm_isdst <= 0)
        offsetSeconds = local.tm_gmtoff;
    else
        offsetSeconds = -timezone; // the zone's standard offset, daylight saving not applied
    const long minutes = offsetSeconds / 60;
    const long hours = minutes / 60;
    const long rest = minutes % 60;
    // Whole hours lose the sign when the offset lies between -1 and 0 hours, so it is added by
    // hand: -30 minutes gives "-0.5". For -210 minutes, hours is -3 and rest is -30, giving
    // "-3.5". Other remainders are dropped, so 345 minutes gives "5".
    std::string text = (minutes < 0 && hours == 0 ? "-" : "") + std::to_string(hours);
    if (rest == 30 || rest == -30) text += ".5";
    return text;
}

// Takes the device id, or the advertising id if that is empty and permitted, and passes it to the
// bridge with a random number, its length, ts and the configured jmo value. An empty id, an empty
// code or an exception from the bridge yields no token, so callers have to handle the empty
// result.
std::optional<std::pair<std::string, std::string>> BaseUtilities::JiaMuSi(int64_t ts) {
    const Sources& s = sources();
    std::string u = s.deviceId ? s.deviceId() : std::string();
    if (u.empty() && s.useIDFAAvailable && s.useIDFAAvailable()) u = GetIDFA();
    // Drawn before the id is checked, so the shared generator advances even when no token results.
    const uint32_t random = std::uniform_int_distribution<uint32_t>(0, 2147483646)(generator());
    if (u.empty()) return std::nullopt;
    // Counted in UTF-16 code units rather than UTF-8 bytes: "é" counts as 1 although it takes 2
    // bytes. The two agree for plain ASCII ids.
    const int32_t length = static_cast<int32_t>(TextEncoding::Utf16CodeUnits(u).size());
    const int64_t jmo = s.jmo ? s.jmo() : 0;
    std::string code;
    try {
        code = GetXCode(random, u, length, ts, jmo);
    } catch (...) {
        // The native call failed while a request was being built: report it and send no token.
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
        return std::nullopt;
    }
    if (code.empty()) return std::nullopt;
    return std::make_pair(std::string("jms"), std::move(code));
}

std::string BaseUtilities::GetXCode(uint32_t s, const std::string& u, int32_t l, int64_t t,
                                    int64_t st) {
    return sources().device->PrtStr(s, u, l, t, st);
}

// ---- time ----

bool BaseUtilities::UseIDFAAvailable() {
    const Sources& s = sources();
    return s.useIDFAAvailable && s.useIDFAAvailable();
}

int64_t BaseUtilities::GetClientMillisecondTimestamp() {
    const Sources& s = sources();
    return s.clientMilliseconds ? s.clientMilliseconds() : SystemMilliseconds();
}

int64_t BaseUtilities::GetMillisecondTimestamp() {
    const Sources& s = sources();
    return s.serverMilliseconds ? s.serverMilliseconds() : GetClientMillisecondTimestamp();
}

int32_t BaseUtilities::GetSecondTimestamp() {
    const int64_t seconds = GetMillisecondTimestamp() / 1000;
    // Clamped before the narrowing cast, which would otherwise wrap to a wrong time.
    if (seconds > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(seconds);
}

LocalDateTime BaseUtilities::UtcTimeStampToLocalDateTime(int64_t unixMillisecondTime) {
    const auto [seconds, ms] = SplitMilliseconds(unixMillisecondTime);
    const std::time_t at = static_cast<std::time_t>(seconds);
    std::tm local{};
    tzset();
    localtime_r(&at, &local);
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. It has no
    // milliseconds, so those come from the split above.
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            ms};
}

// Converts the instant it is given; it does not read the clock.
LocalDateTime BaseUtilities::GetCurrentZoneDateTime(int64_t timestamp) {
    return UtcTimeStampToLocalDateTime(timestamp);
}

// The counterpart of UtcTimeStampToLocalDateTime. mktime reads the fields as local time and
// normalises those out of range, so month 13 becomes January of the next year.
int64_t BaseUtilities::DateTimeTimestamp(const LocalDateTime& datetime) {
    std::tm local{};
    local.tm_year = datetime.year - 1900;
    local.tm_mon = datetime.month - 1;
    local.tm_mday = datetime.day;
    local.tm_hour = datetime.hour;
    local.tm_min = datetime.minute;
    local.tm_sec = datetime.second;
    local.tm_isdst = -1; // let the zone's rules say which offset was in force then
    tzset();
    const std::time_t at = std::mktime(&local);
    // Milliseconds are added after the conversion and are not checked, so a value of 1000 or more
    // moves the result into a later second.
    return static_cast<int64_t>(at) * 1000 + datetime.millisecond;
}

// ---- other values ----

namespace {
// Takes the entry before the first comma: "en-US,fr-FR" gives "en-US". Without a comma, find
// returns npos and substr keeps the whole text.
std::string FirstLanguage() {
    std::string languages = BaseUtilities::GetSystemPreferedLanguages();
    return languages.substr(0, languages.find(','));
}
} // namespace

// The cut is made at the first hyphen, so "en-US" gives "en" and "en" stays as it is.
std::string BaseUtilities::GetLangBeforeUnderline() {
    std::string first = FirstLanguage();
    return first.substr(0, first.find('-'));
}

std::string BaseUtilities::GetSystemCountry() {
    std::string first = FirstLanguage();
    // Searching from the end skips a script part in the middle: "zh-Hans-CN" gives "CN". A
    // language without a hyphen has no country and gives an empty text.
    const auto dash = first.rfind('-');
    if (dash == std::string::npos) return {};
    return first.substr(dash + 1);
}

// ---- vibration ----

// Each strength vibrates alike, through the device's rate-limited path at amplitude 255.
void BaseUtilities::VibrateLight(int32_t milliseconds) {
    if (PlayerSwitches::IsVibrationOpen()) sources().device->Vibrate(milliseconds);
}
void BaseUtilities::VibrateMedium(int32_t milliseconds) {
    if (PlayerSwitches::IsVibrationOpen()) sources().device->Vibrate(milliseconds);
}
void BaseUtilities::VibrateHeavy(int32_t milliseconds) {
    if (PlayerSwitches::IsVibrationOpen()) sources().device->Vibrate(milliseconds);
}

// Both parameters are taken by value so that the coroutine owns them while it is suspended;
// references could outlive the caller's objects.
Engine::Task<void> BaseUtilities::UpdateProgressWhenDone(Engine::Task<void> task,
                                                         std::function<void()> completeAction) {
    co_await task;
    if (completeAction) completeAction();
}

// ---- helpers nothing in the system calls ----

std::string BaseUtilities::PercentEncode(const std::string& text) {
    return Engine::Strings::PercentEncode(text);
}

std::string BaseUtilities::StorePageAddress() {
    return std::string("https://play.google.com/store/apps/details?id=") + kPackageIdentifier;
}

void BaseUtilities::GoToCurrentAppStore() {
    const Sources& s = sources();
    // The store address is itself a query value of the deep link, so its ":", "?" and "=" have to
    // be escaped or they would mix with the outer address.
    if (s.sendOpenUrlEvent)
        s.sendOpenUrlEvent("local://open_url?url=" + PercentEncode(StorePageAddress()));
}

void BaseUtilities::SendEmail(const std::string& toEmail, const std::string& subject,
                              const std::string& cc, const std::string& bcc,
                              const std::string& body) {
    const Sources& s = sources();
    if (s.openUrl) s.openUrl(MailToAddress(toEmail, subject, cc, bcc, body));
}

// The arguments are not escaped one by one, so their reserved characters keep their meaning in the
// address. An "&" meant as text has to arrive as "%26", which NormaliseUri leaves alone.
std::string BaseUtilities::MailToAddress(const std::string& toEmail, const std::string& subject,
                                         const std::string& cc, const std::string& bcc,
                                         const std::string& body) {
    return NormaliseUri("mailto:" + toEmail + "?subject=" + subject + "&cc=" + cc + "&bcc=" + bcc +
                        "&body=" + body);
}

std::string BaseUtilities::NormaliseUri(const std::string& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    static constexpr std::string_view reserved = ":/?#[]@!$&'()*+,;=";
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string normal;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        // Only the "%" is copied in this round; its two hex digits follow as unreserved
        // characters. Thus "%20" stays, while the "%" of "100%" becomes "%25". Normalising a
        // result again changes nothing.
        const bool escape =
            c == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2]);
        if (unreserved || escape || reserved.find(static_cast<char>(c)) != std::string_view::npos) {
            normal.push_back(static_cast<char>(c));
        } else {
            normal.push_back('%');
            normal.push_back(digits[c >> 4]);
            normal.push_back(digits[c & 0x0F]);
        }
    }
    return normal;
}

std::string BaseUtilities::UUID() {
    // Drawn as 32-bit numbers because the standard does not provide this distribution for 8-bit
    // types.
    std::uniform_int_distribution<uint32_t> byte(0, 255);
    uint8_t bytes[16];
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(generator()));
    // The mask keeps the low four random bits: 0xAB becomes 0x4B, so the third group starts with
    // "4". The next line fixes the top two bits in the same way, so the fourth group starts with
    // 8, 9, a or b.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Hyphens before these bytes give the groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

// Five hexadecimal digits of one UUID in front of a second, separately drawn one, 41 characters in
// all.
std::string BaseUtilities::UUIDForNewGameID() { return UUID().substr(0, 5) + UUID(); }

// 2.5 gives 3 and -2.5 gives -3. NaN gives 0 and is tested first, because it would pass both range
// checks and reach the cast.
int32_t BaseUtilities::RoundToInt(float value) {
    const double rounded = std::round(static_cast<double>(value));
    if (std::isnan(rounded)) return 0;
    if (rounded >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (rounded <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

// Blends each channel linearly: a child red of 1 over a parent red of 0.2 at 0.25 gives 0.4. The
// result is opaque whatever the input alphas are, and childPercentage is not clamped.
Engine::Color BaseUtilities::ColorOverlay(Engine::Color childColor, Engine::Color parentColor,
                                          float childPercentage) {
    const float p = childPercentage;
    return {childColor.r * p + parentColor.r * (1 - p), childColor.g * p + parentColor.g * (1 - p),
            childColor.b * p + parentColor.b * (1 - p), 1};
}

bool BaseUtilities::IsPhoneType() {
    const int height = Engine::Screen::height();
    // The height test prevents a division by zero. 1920x1080 (about 1.78) counts as a phone;
    // 1024x768 (about 1.33), an exact 1.5 and portrait sizes do not.
    return height > 0 &&
           static_cast<float>(Engine::Screen::width()) / static_cast<float>(height) > 1.5f;
}

// Steps through the powers of ten from 100 to 10000000 and then starts again at 100. BaseExtension
// uses the new rate from its next call, so integers scaled earlier no longer convert back to their
// original values.
void BaseUtilities::IncreaseConvertRate() {
    ConvertRate *= 10;
    if (ConvertRate > 10000000) ConvertRate = 100;
}

void BaseUtilities::IncreasePositionConvertRate() {
    PositionConvertRate *= 10;
    // Wraps to 100, although the initial position rate is 1000, so a full cycle includes a step
    // below the starting value.
    if (PositionConvertRate > 10000000) PositionConvertRate = 100;
}

} // namespace Pelk::Utility
