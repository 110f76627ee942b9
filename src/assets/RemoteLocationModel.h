#pragma once
// Game::Models::RemoteLocationModel: where a downloadable file lies: its address, size in bytes and
// MD5 digest. The shared models live with the account's; until that header exists, the record is
// declared here with the same fields and wire names.
#if __has_include("src/account/RemoteLocationModel.h")
#include "src/account/RemoteLocationModel.h"
#else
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
#endif
