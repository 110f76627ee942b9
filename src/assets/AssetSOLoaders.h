#pragma once
// How deliverable data assets are read: a JSON object with the asset's fields ("name", "version",
// "promptDialogPrefab" or "stagePrefab") and, in the built-in catalogue, its "type"
// ("PromptDialogAssetSO", "StageAssetSO"). Bundles carry them as assets of those types whose bytes
// are that JSON. Main thread only.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/assets/AssetSO.h"

namespace AssetSOLoaders {

// The asset of that type from its fields; throws std::runtime_error for an unknown type or a field
// of the wrong kind.
std::shared_ptr<AssetSO> Read(const std::string& type, const nlohmann::json& fields);
// Teaches asset bundles the two types, each readable as itself and as AssetSO. Idempotent.
void RegisterBundleLoaders();

} // namespace AssetSOLoaders
