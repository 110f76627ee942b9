/*
 * Turns tab descriptions into tab values, millisecond spans into clock texts, strings into
 * repeatable numbers and screen pixels into reference units. The two time functions share one
 * clock formatter, and the number derivation passes its sums through one wrapping helper. The
 * banner height also reads callbacks that SetBannerSource keeps in a single static object, so a
 * newly installed source takes effect at the next call.
 */
#include "src/foundation/GameUtilities.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/Screen.h"
#include "src/foundation/BaseExtension.h"
#include "src/foundation/LocalizedTextSource.h"
#include "src/foundation/TextEncoding.h"

namespace Pelk::Utility {

const std::vector<GameUtilities::TabBarType> GameUtilities::TabBarTypes = {
    TabBarType::Shop, TabBarType::Battle, TabBarType::Endless, TabBarType::Stage,
    TabBarType::Collection};

std::optional<GameUtilities::TabBarType> GameUtilities::TabBarTypeForString(
    const std::string& str) {
    auto members = EnumMembers(TabBarType{});
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
        return static_cast<int>(a.value) < static_cast<int>(b.value);
    });
    for (const auto& member : members)
        if (BaseExtension::ToDescription(member.value) == str) return member.value;
    return std::nullopt;
}

namespace {

constexpr int64_t kSecond = 1000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;

// Hours are not reduced by days, so callers pass less than a day to keep them below 24. A started
// second is dropped: 3,661,999 gives 01:01:01.
std::string Clock(int64_t millSecond) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld",
                  static_cast<long long>(millSecond / kHour),
                  static_cast<long long>(millSecond % kHour / kMinute),
                  static_cast<long long>(millSecond % kMinute / kSecond));
    return text;
}

// 32-bit arithmetic that wraps on overflow, as the derived numbers are defined to.
int32_t Wrap(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

} // namespace

std::string GameUtilities::FormatTimeStr(int64_t millSecond) {
    return std::to_string(millSecond / kDay) + "D" + Clock(millSecond % kDay);
}

std::string GameUtilities::Format2TimeStr(int64_t millSecond) {
    if (millSecond < kDay) return Clock(millSecond);
    return std::to_string(millSecond / kDay) + LocalizedTextSource::Text("day_key");
}

int32_t GameUtilities::GenRandomNum(const std::string& str, int32_t value,
                                    std::optional<int32_t> maxValue) {
    // For "A" with value 1 and maxValue 9: sum = 2 * 65 + 3 = 133, 133 / 4 = 33, and 33 % 10 = 3.
    int32_t sum = 0;
    const int32_t factor = Wrap(int64_t{value} + 1);
    const int32_t offset = Wrap(int64_t{value} + 2);
    for (char16_t c : TextEncoding::Utf16CodeUnits(str))
        sum = Wrap(int64_t{sum} + Wrap(int64_t{factor} * c + offset));
    // At least 1, so the remainder below never divides by 0, even when maxValue + 1 wraps to a
    // negative number.
    const int32_t m = std::max<int32_t>(1, maxValue ? Wrap(int64_t{*maxValue} + 1) : 1);
    const int32_t divisor = Wrap(int64_t{value} + 3);
    if (divisor == 0) return 1;
    // In 64 bits the one overflowing quotient (the lowest value divided by -1) wraps instead of trapping.
    const int32_t q = Wrap(int64_t{sum} / divisor);
    const int32_t r = q % m;
    // Lifts a remainder of 0 or below to 1; a wrapped sum can make it negative.
    return std::max<int32_t>(r, 1);
}

namespace {
GameUtilities::BannerSource& bannerSource() {
    static GameUtilities::BannerSource source;
    return source;
}

float ToReferenceUnits(float pixels) {
    const int height = Engine::Screen::height();
    return height > 0 ? pixels * GameUtilities::ReferenceHeight / static_cast<float>(height) : 0.0f;
}
} // namespace

void GameUtilities::SetBannerSource(BannerSource source) { bannerSource() = std::move(source); }

float GameUtilities::TopSafeAreaHeight() {
    return ToReferenceUnits(static_cast<float>(Engine::Screen::height()) -
                            Engine::Screen::safeArea().yMax());
}

float GameUtilities::BannerHeight(std::optional<bool> isBannerShowing) {
    const BannerSource& source = bannerSource();
    // value_or evaluates its argument first, so an installed isBannerShowing runs even when the
    // caller passes a value.
    const bool showing =
        isBannerShowing.value_or(source.isBannerShowing && source.isBannerShowing());
    const float below = ToReferenceUnits(Engine::Screen::safeArea().yMin());
    if (!showing) return below;
    const float height = static_cast<float>(Engine::Screen::height());
    const float density = source.screenDensity ? source.screenDensity() : 0.0f;
    // Replaces the whole sum, including the part below the safe area.
    if (height == 0 || density == 0) return 168;
    const float dp = source.isTablet && source.isTablet() ? 90.0f : 50.0f;
    // height / density is the screen height in dp: 2340 pixels at density 3 are 780 dp, so a 50 dp
    // banner adds 100 units.
    return below + dp * ReferenceHeight / (height / density);
}

} // namespace Pelk::Utility
