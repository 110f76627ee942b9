#pragma once
// How the game server checks a request's integrity token "jms". The desktop token is
// HMAC-SHA256, keyed with the token setting, over "s|u|l|t|st": a random number s, the device id u
// (the "unique_device_id" query value), its length l, the request's "ts" and the configuration
// value st. A token that carries its s as "S.CODE" is checked in full; a bare code cannot be
// recomputed without s, so it is only checked for its form (64 lower-case hex digits).
// Pure functions; any thread. The key is never logged.
#include <cstdint>
#include <optional>
#include <string>

#include "server/RecordedRequest.h"

namespace PomvexServer {

enum class TokenVerdict { Absent, Valid, WellFormed, Invalid };

TokenVerdict CheckIntegrityToken(const std::string& key, const RecordedRequest& request,
                                 std::int64_t configValue = 0);

} // namespace PomvexServer
