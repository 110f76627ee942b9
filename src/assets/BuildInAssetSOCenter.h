#pragma once
// BuildInAssetSOCenter: the built-in catalogue of deliverable assets, by bundle id. It is content:
// the addressable asset "BuildInAssetSOCenter" (data/catalogue/BuildInAssetSOCenter.json):
//   {"buildInAssets": {"<bundle id>": {"type": "PromptDialogAssetSO", "name": ..., "version": 1, ...}}}
// Main thread only; needs a running runtime.
#include <map>
#include <memory>
#include <string>

#include "src/assets/AssetSO.h"

class BuildInAssetSOCenter {
public:
    // The cached catalogue; loaded (synchronously) on first use and kept. Null when the catalogue
    // cannot be loaded: the failure is reported, and every lookup then finds no built-in copy.
    static std::shared_ptr<BuildInAssetSOCenter> Instance();
    // Forgets the cached catalogue, as a new process would (tests).
    static void ResetInstance();
    // The catalogue from its document; throws std::runtime_error when it is malformed.
    static std::shared_ptr<BuildInAssetSOCenter> FromText(const std::string& text);

    std::map<std::string, std::shared_ptr<AssetSO>> buildInAssets;

private:
    static inline std::shared_ptr<BuildInAssetSOCenter> instance;
};
