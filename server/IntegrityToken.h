#pragma once
// How the game server checks a request's integrity token "jms". The desktop token is
// HMAC-SHA256, keyed with the token setting, over "s|u|l|t|st": a random number s, the device id u
// (the "unique_device_id" query value), its length l, the request's "ts" and the configuration
// value st. The token carries its s in front, "S.CODE", and is checked in full; anything else
// (a bare code cannot be recomputed without s) is refused.
// Pure functions; any thread. The key is never logged.
#include <cstdint>
#include <optional>
#include <string>

#include "server/RecordedRequest.h"

namespace PomvexServer {

enum class TokenVerdict { Absent, Valid, Invalid };

TokenVerdict CheckIntegrityToken(const std::string& key, const RecordedRequest& request,
                                 std::int64_t configValue = 0);

} // namespace PomvexServer
