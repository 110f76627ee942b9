/*
 * Turns the JSON of a deliverable asset into a typed object, both for bundles and for callers that
 * already hold parsed fields. Read picks the concrete type from the type name, fills its prefab
 * key, then sets the name and version that both types share. FromBundle parses a bundle asset's
 * bytes, passes them through Read and checks the result against the requested type;
 * RegisterBundleLoaders installs it for each pairing.
 */
#include "src/assets/AssetSOLoaders.h"

#include <limits>
#include <stdexcept>

#include "engine/assets/AssetBundle.h"
#include "engine/json/JsonDocument.h"
#include "src/assets/PromptDialogAssetSO.h"
#include "src/assets/StageAssetSO.h"

namespace AssetSOLoaders {

namespace {

// An absent or null field reads as an empty string, so a missing prefab key is not an error here;
// a number or object in its place throws.
std::string Text(const nlohmann::json& fields, const char* name) {
    auto it = fields.find(name);
    if (it == fields.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + name + "\" is not a text");
    return it->get<std::string>();
}

// Stricter than Text: only an absent version falls back to 0, while null or 1.0 throws. The range
// is tested at 64 bits before narrowing, so 2147483648 is refused rather than wrapped.
int32_t Version(const nlohmann::json& fields) {
    auto it = fields.find("version");
    if (it == fields.end()) return 0;
    if (!it->is_number_integer() || it->get<std::int64_t>() < std::numeric_limits<int32_t>::min() ||
        it->get<std::int64_t>() > std::numeric_limits<int32_t>::max())
        throw std::runtime_error("\"version\" is not a 32-bit integer");
    return static_cast<int32_t>(it->get<std::int64_t>());
}

template <class T> std::shared_ptr<T> FromBundle(const Engine::BundleAsset& asset) {
    auto parsed = Engine::ParseJsonAs<nlohmann::json>(asset.text());
    nlohmann::json& fields = parsed.value;
    if (!parsed || !fields.is_object())
        throw std::runtime_error("\"" + asset.name() + "\" is not a JSON object");
    // Only an absent name is replaced by the bundle's own; an explicit null counts as present and
    // ends up empty.
    if (!fields.contains("name")) fields["name"] = asset.name();
    // The cast is what ties the JSON type to T: a StageAssetSO read as PromptDialogAssetSO gives
    // null and throws below, while T = AssetSO accepts both.
    auto read = std::dynamic_pointer_cast<T>(Read(asset.type(), fields));
    if (!read) throw std::runtime_error("\"" + asset.name() + "\" is not of the requested type");
    return read;
}

} // namespace

std::shared_ptr<AssetSO> Read(const std::string& type, const nlohmann::json& fields) {
    if (!fields.is_object()) throw std::runtime_error("an asset is not a JSON object");
    std::shared_ptr<AssetSO> asset;
    if (type == "PromptDialogAssetSO") {
        auto prompt = std::make_shared<PromptDialogAssetSO>();
        prompt->promptDialogPrefab = Text(fields, "promptDialogPrefab");
        asset = prompt;
    } else if (type == "StageAssetSO") {
        auto stage = std::make_shared<StageAssetSO>();
        stage->stagePrefab = Text(fields, "stagePrefab");
        asset = stage;
    } else {
        throw std::runtime_error("unknown asset type \"" + type + "\"");
    }
    asset->name = Text(fields, "name");
    asset->version = Version(fields);
    return asset;
}

void RegisterBundleLoaders() {
    using Engine::AssetBundle;
    AssetBundle::RegisterLoader<PromptDialogAssetSO>("PromptDialogAssetSO",
                                                     FromBundle<PromptDialogAssetSO>);
    AssetBundle::RegisterLoader<AssetSO>("PromptDialogAssetSO", FromBundle<AssetSO>);
    AssetBundle::RegisterLoader<StageAssetSO>("StageAssetSO", FromBundle<StageAssetSO>);
    AssetBundle::RegisterLoader<AssetSO>("StageAssetSO", FromBundle<AssetSO>);
}

} // namespace AssetSOLoaders
