#pragma once
// ADMediationItem: one entry of a configuration part's "mediation" list: which source and which ad
// type to load.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/json/Json.h"
#include "src/ads/ADSource.h"
#include "src/ads/ADType.h"

namespace Pelk::Ads {

struct ADMediationItem {
    std::optional<std::string> source;
    int32_t type = 0;

    // The source named by `source`, or null.
    const Pelk::Ads::ADSource* ADSource() const {
        return source ? ADSource::ConvertFrom(*source) : nullptr;
    }
    Pelk::Ads::ADType ADType() const { return ADTypeFromNumber(type); }
};

POMVEX_JSON_FIELDS(ADMediationItem, (source, "source"), (type, "type"))

} // namespace Pelk::Ads

// A mediation list may hold nulls; they are carried as empty entries and skipped by the loader
// builders.
template <> struct nlohmann::adl_serializer<std::optional<Pelk::Ads::ADMediationItem>> {
    static void to_json(Engine::Json& json, const std::optional<Pelk::Ads::ADMediationItem>& item) {
        if (item)
            json = Engine::WriteJson(*item);
        else
            json = nullptr;
    }
    static void from_json(const Engine::Json& json,
                          std::optional<Pelk::Ads::ADMediationItem>& item) {
        if (json.is_null()) {
            item.reset();
            return;
        }
        Pelk::Ads::ADMediationItem read;
        Pelk::Ads::from_json(json, read);
        item = std::move(read);
    }
};
