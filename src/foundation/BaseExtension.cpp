/*
 * Supplies shared helpers for version comparison, fixed-point number scaling, transform and rect
 * changes, and switching a text to the localized font. The scaling pairs read their rates from
 * BaseUtilities at the moment of each call, so both directions agree only while the rate stays the
 * same. Version checks parse both texts strictly and throw on malformed input. The helpers keep no
 * state here except the generator behind Shuffle.
 */
#include "src/foundation/BaseExtension.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/LocalizedFontSource.h"

namespace Pelk::Utility {

std::string BaseExtension::TrimEndStr(const std::string& str, const std::string& trimStr) {
    // The strict size test also keeps the subtraction from wrapping. A string equal to trimStr
    // comes back whole, and only one occurrence is removed: "abcc" without "c" is "abc".
    if (trimStr.size() < str.size() &&
        str.compare(str.size() - trimStr.size(), trimStr.size(), trimStr) == 0)
        return str.substr(0, str.size() - trimStr.size());
    return str;
}

namespace {

// The parts of a dotted version of two to four non-negative decimal numbers.
std::vector<long> VersionParts(const std::string& text) {
    std::vector<long> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = text.find('.', start);
        std::string part =
            text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Nine digits at most keeps std::stol in range even where long has 32 bits. The empty test
        // rejects "", "1..2" and a trailing dot as in "1.2.".
        if (part.empty() || part.size() > 9 ||
            part.find_first_not_of("0123456789") != std::string::npos)
            throw std::invalid_argument("not a dotted version number: \"" + text + "\"");
        parts.push_back(std::stol(part));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 4)
        throw std::invalid_argument("not a dotted version number: \"" + text + "\"");
    return parts;
}

} // namespace

int BaseExtension::CompareVersions(const std::string& left, const std::string& right) {
    const std::vector<long> a = VersionParts(left);
    const std::vector<long> b = VersionParts(right);
    // Parts compare as numbers, not text, so 1.10 ranks above 1.9. Four rounds cover the longest
    // version that VersionParts accepts.
    for (std::size_t i = 0; i < 4; ++i) {
        // A part that is not written ranks below every written one (1.2 < 1.2.0).
        const long x = i < a.size() ? a[i] : -1;
        const long y = i < b.size() ? b[i] : -1;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool BaseExtension::IsAboveComparedVersion(const std::string& comparedVersion) {
    // An empty requirement has to be answered before the comparison, because VersionParts throws
    // on it.
    if (comparedVersion.empty()) return true;
    return CompareVersions(BaseUtilities::GetVersionName(), comparedVersion) >= 0;
}

namespace {
// The scaled value as a 32-bit integer, truncated; out of range saturates rather than overflowing.
int32_t ScaledToInt(float value, int32_t rate) {
    // The product is formed in double, which holds both 32-bit limits exactly, so the tests below
    // are precise. At rate 100, 1.5 gives 150 and -1.255 gives -125, since truncation goes towards
    // zero.
    const double scaled = std::trunc(static_cast<double>(value) * rate);
    // NaN fails both range comparisons and would reach the cast, whose result is then undefined.
    if (std::isnan(scaled)) return 0;
    if (scaled >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (scaled <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}
} // namespace

int32_t BaseExtension::ToUDPIntValue(float normalFloatValue) {
    return ScaledToInt(normalFloatValue, BaseUtilities::ConvertRate);
}
// Reverses ToUDPIntValue up to the truncated fraction, provided ConvertRate has not changed in
// between: 150 at rate 100 gives 1.5.
float BaseExtension::ToNormalValue(int32_t udpIntValue) {
    return static_cast<float>(udpIntValue) *
           (1.0f / static_cast<float>(BaseUtilities::ConvertRate));
}
int32_t BaseExtension::ToPositionUDPIntValue(float normalFloatValue) {
    return ScaledToInt(normalFloatValue, BaseUtilities::PositionConvertRate);
}
float BaseExtension::ToPositionNormalValue(int32_t udpIntValue) {
    return static_cast<float>(udpIntValue) *
           (1.0f / static_cast<float>(BaseUtilities::PositionConvertRate));
}

namespace {
Engine::Vec3 With(Engine::Vec3 p, std::optional<float> x, std::optional<float> y,
                  std::optional<float> z) {
    return {x.value_or(p.x), y.value_or(p.y), z.value_or(p.z)};
}
} // namespace

void BaseExtension::ChangeTransformPosition(Engine::Transform& transform, std::optional<float> x,
                                            std::optional<float> y, std::optional<float> z) {
    transform.SetPosition(With(transform.position(), x, y, z));
}

void BaseExtension::ChangeTransformLocalPosition(Engine::Transform& transform,
                                                 std::optional<float> x, std::optional<float> y,
                                                 std::optional<float> z) {
    transform.SetLocalPosition(With(transform.localPosition(), x, y, z));
}

void BaseExtension::ChangeTransformDeltaPosition(Engine::Transform& transform, float deltaX,
                                                 float deltaY, float deltaZ) {
    transform.SetPosition(transform.position() + Engine::Vec3{deltaX, deltaY, deltaZ});
}

void BaseExtension::ChangeLayer(Engine::Transform& transform, int layer) {
    for (Engine::Transform* child : transform.children()) ChangeLayer(*child, layer);
    transform.gameObject().SetLayer(layer);
}

void BaseExtension::SetRectSize(Engine::RectTransform& rectTransform, float t,
                                Engine::Vec2 startValue, Engine::Vec2 endValue) {
    // Clamping stops the size from overshooting. From (100, 40) to (200, 80), t = 0.25 gives (125,
    // 50), and t = 1.5 gives the end value.
    const float k = Engine::Mathf::Clamp01(t);
    rectTransform.SetSizeDelta(startValue + (endValue - startValue) * k);
}

void BaseExtension::AdjustLocalizableFont(const Engine::Ref<Engine::Text>& text) {
    Engine::Text* live = text.Get();
    if (!live) return;
    // Unset means the text had no material, which is different from an empty style: the first asks
    // for the default material, the second for the material of style "".
    std::optional<std::string> style;
    if (const std::string& current = live->fontMaterial(); !current.empty()) {
        // A material name no longer than the font's name plus its separator keeps an empty style
        // (rather than reading past its end).
        const std::size_t styleAt = live->font().size() + 1;
        // The style has to be cut out before SetFont below, because its start is computed from the
        // length of the old font's name.
        style = styleAt < current.size() ? current.substr(styleAt) : std::string();
    }
    if (std::optional<std::string> font = LocalizedFontSource::FontAsset()) live->SetFont(*font);
    std::optional<std::string> material = style ? LocalizedFontSource::FontMaterial(*style)
                                                : LocalizedFontSource::DefaultFontMaterial();
    if (material) live->SetFontMaterial(*material);
}

std::mt19937& BaseExtension::random() {
    // The static is seeded once, so later calls continue the same sequence. Callers receive a
    // reference and advance the shared state.
    static std::mt19937 generator(static_cast<std::mt19937::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}

} // namespace Pelk::Utility
