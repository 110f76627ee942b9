#pragma once
// The game server's default answers to the account and configuration requests of the socket, and
// the account pushes it sends on demand: the app configuration, the dynamic configuration, the user's
// wealth, the privilege definitions, the privilege reward and reward claims, and the hints.
// Pure data and two thin senders; any thread.
#include <map>
#include <string>

namespace PomvexServer {

class SocketEndpoint;

// Client request type to its reply payload (JSON text).
const std::map<std::string, std::string>& AccountReplies();

// The payloads the pushes carry unless a test gives its own.
extern const char* const kDefaultWealthPayload;
extern const char* const kDefaultHintPayload;

// "s_user_wealth" and "s_hint" to every open connection; false when none is open.
bool PushUserWealth(SocketEndpoint& sockets,
                    const std::string& payloadJson = kDefaultWealthPayload);
bool PushHint(SocketEndpoint& sockets, const std::string& payloadJson = kDefaultHintPayload);

} // namespace PomvexServer
