/*
 * Turns configuration JSON into an ad id entry and checks that entry. The map form picks one
 * source's entry and passes it on as text to the text form, so both give null by the same rules. A
 * successful conversion says nothing about the check id, which is tested only when IsValid is
 * called.
 */
#include "src/ads/AdIDItem.h"

#include "src/ads/AdConfigHelper.h"

namespace Pelk::Ads {

std::optional<AdIDItem> AdIDItem::ConvertFrom(const std::optional<Engine::Json>& map,
                                              const std::string& sourceName) {
    // The is_object test comes before find because the lookup by source name only makes sense on
    // an object.
    if (sourceName.empty() || !map || !map->is_object()) return std::nullopt;
    auto found = map->find(sourceName);
    if (found == map->end()) return std::nullopt;
    return ConvertFrom(Engine::DumpJson(*found));
}

std::optional<AdIDItem> AdIDItem::ConvertFrom(const std::string& json) {
    if (json.empty()) return std::nullopt;
    Engine::JsonParseResult parsed = Engine::ParseJson(json);
    if (!parsed || !parsed.value.is_object()) return std::nullopt;
    AdIDItem item;
    if (!Engine::ReadJson(parsed.value, item).Ok()) return std::nullopt;
    return item;
}

bool AdIDItem::IsValid() const {
    // A missing field becomes an empty text, which VerifyId answers with false.
    return AdConfigHelper::VerifyId(id.value_or(""), checkID.value_or(""));
}

} // namespace Pelk::Ads
