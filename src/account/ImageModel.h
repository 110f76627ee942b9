#pragma once
// Game::Models::ImageModel: an image reference: its size, a URI and the addresses it is served from.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace Game::Models {

struct ImageModel {
    int32_t Width = 0;
    int32_t Height = 0;
    std::optional<std::string> Uri;
    std::optional<std::vector<std::string>> Urls;

    // The first address, or none when there is none.
    std::optional<std::string> URL() const {
        if (!Urls || Urls->empty()) return std::nullopt;
        return Urls->front();
    }
};

POMVEX_JSON_FIELDS(ImageModel, (Width, "width"), (Height, "height"), (Uri, "uri"), (Urls, "urls"))

} // namespace Game::Models
