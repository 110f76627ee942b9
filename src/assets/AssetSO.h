#pragma once
// AssetSO: the base of the deliverable data assets, built into the app (the built-in catalogue) or
// carried by a downloaded bundle. `version` says which bundles of the same id a built-in copy can
// stand in for. Shared (std::shared_ptr); main thread only.
#include <cstdint>
#include <string>

class AssetSO {
public:
    virtual ~AssetSO() = default;

    // The asset's name; nothing in the system reads it.
    const std::string& ID() const { return name; }

    static constexpr const char* kTypeName = "AssetSO";
    std::string name;
    int32_t version = 0;
};
