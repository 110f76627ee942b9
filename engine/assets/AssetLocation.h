#pragma once
// Engine::AssetLocation: where an asset of the manifest lives, as a loader receives it: the key,
// the type ("sprite", "audio", "text", "json" or another), the file resolved against the data
// folder, the labels, and the whole manifest entry for fields only that type's loader knows
// (a sprite's "pixelsPerUnit", say). Plain value.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

struct AssetLocation {
    std::string key;
    std::string type;
    std::filesystem::path path;
    std::vector<std::string> labels;
    nlohmann::json entry;
};

} // namespace Engine
