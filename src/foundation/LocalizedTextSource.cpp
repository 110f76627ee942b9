/*
 * Holds the lookup in a function-local static built on first use, so static initialisers elsewhere
 * may install it; installing an empty one brings back the key fallback.
 */
#include "src/foundation/LocalizedTextSource.h"

namespace Pelk::Utility {

namespace {
LocalizedTextSource::Lookup& installed() {
    static LocalizedTextSource::Lookup lookup;
    return lookup;
}
} // namespace

void LocalizedTextSource::Install(Lookup lookup) { installed() = std::move(lookup); }

std::string LocalizedTextSource::Text(const std::string& key,
                                      const std::vector<std::string>& args) {
    if (const Lookup& lookup = installed()) return lookup(key, args);
    return key;
}

} // namespace Pelk::Utility
