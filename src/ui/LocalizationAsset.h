#pragma once
// Pelk::Global::Localization::LocalizationAsset: a language's font set, a data asset: the font of its
// texts and the named font materials (styles) that texts may use, in their order. Plain value.
#include <string>
#include <utility>
#include <vector>

namespace Pelk::Global::Localization {

struct LocalizationAsset {
    std::string fontAsset;
    std::vector<std::pair<std::string, std::string>> fontMaterialDict;
};

} // namespace Pelk::Global::Localization
