#pragma once
// PomvexServer::SeenMessages: the client ids of the messages seen lately, each with the reply made
// for it, so that a resend (on any connection) is known and answered as the first time. Bounded:
// at most kCapacity ids, the oldest forgotten first, and an id longer than kIdMax is never kept
// (the game's are 36 characters). Not thread-safe: its owner holds the lock.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

namespace PomvexServer {

class SeenMessages {
public:
    static constexpr std::size_t kCapacity = 4096;
    static constexpr std::size_t kIdMax = 128;

    // True when the id was seen before; else it is remembered from now on (when it can be).
    bool Seen(const std::string& id);
    // The reply made for a remembered id.
    void SetReply(const std::string& id, std::string reply);
    std::optional<std::string> Reply(const std::string& id) const;

private:
    std::unordered_map<std::string, std::optional<std::string>> replies_;
    std::deque<std::string> order_; // oldest first
};

} // namespace PomvexServer
