#pragma once
// Engine::BundleAsset: one asset of an open bundle as its type's loader receives it: the entry
// (name, type, meta), its bytes, and the bundle, for assets it refers to by name (a sprite naming
// the texture it cuts). Valid only during the loader's call.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundleFormat.h"

namespace Engine {

class AssetBundle;

struct BundleAsset {
    const AssetBundleEntry& entry;
    const std::vector<std::uint8_t>& bytes;
    AssetBundle& bundle;

    const std::string& name() const { return entry.name; }
    const std::string& type() const { return entry.type; }
    const nlohmann::json& meta() const { return entry.meta; }
    std::string text() const { return {bytes.begin(), bytes.end()}; }
};

} // namespace Engine
