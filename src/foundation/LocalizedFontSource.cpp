/*
 * Forwards font queries to a replaceable set of callbacks, answering with no value where a
 * callback is not set.
 */
#include "src/foundation/LocalizedFontSource.h"

namespace Pelk::Utility {

namespace {
LocalizedFontSource::Lookups& installed() {
    static LocalizedFontSource::Lookups lookups;
    return lookups;
}
} // namespace

// Replaces the whole set: a lookup left empty in the new one is gone.
void LocalizedFontSource::Install(Lookups lookups) { installed() = std::move(lookups); }

std::optional<std::string> LocalizedFontSource::FontAsset() {
    // Held by reference, so a lookup must not call Install while running.
    if (const auto& lookup = installed().fontAsset) return lookup();
    return std::nullopt;
}

std::optional<std::string> LocalizedFontSource::FontMaterial(const std::string& name) {
    if (const auto& lookup = installed().fontMaterial) return lookup(name);
    return std::nullopt;
}

std::optional<std::string> LocalizedFontSource::DefaultFontMaterial() {
    if (const auto& lookup = installed().defaultFontMaterial) return lookup();
    return std::nullopt;
}

} // namespace Pelk::Utility
