#pragma once
// AdIDItem: one ad unit id with the check id that proves it genuine, as a configuration part holds it
// under a source name.
#include <optional>
#include <string>

#include "engine/json/Json.h"

namespace Pelk::Ads {

struct AdIDItem {
    std::optional<std::string> id;
    std::optional<std::string> checkID;

    // The entry under sourceName of a per-source map, or null when the name is empty, the map is
    // null or lacks it, or the entry does not read as an AdIDItem.
    static std::optional<AdIDItem> ConvertFrom(const std::optional<Engine::Json>& map,
                                               const std::string& sourceName);
    // Null for an empty text and for any text that does not read as an AdIDItem.
    static std::optional<AdIDItem> ConvertFrom(const std::string& json);

    bool IsValid() const;
};

POMVEX_JSON_FIELDS(AdIDItem, (id, "id"), (checkID, "check_id"))

} // namespace Pelk::Ads
