#pragma once
// Game::Models::RemoteLocationModel: where a downloadable file lies: its address, size in bytes and
// MD5 digest.
#include <cstdint>
#include <string>

#include "engine/json/Json.h"

namespace Game::Models {

struct RemoteLocationModel {
    std::string URLStr;
    int32_t Size = 0;
    std::string MD5;
};

POMVEX_JSON_FIELDS(RemoteLocationModel, (URLStr, "url"), (Size, "size"), (MD5, "md5"))

} // namespace Game::Models
