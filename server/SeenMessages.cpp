/*
 * Finds ids through a map and ages them through a queue; Seen enters an id with no reply, and
 * SetReply fills that entry in later.
 */
#include "server/SeenMessages.h"

namespace PomvexServer {

bool SeenMessages::Seen(const std::string& id) {
    if (replies_.count(id) > 0) return true;
    if (id.empty() || id.size() > kIdMax) return false;
    replies_.emplace(id, std::nullopt);
    order_.push_back(id);
    if (order_.size() > kCapacity) {
        replies_.erase(order_.front());
        order_.pop_front();
    }
    return false;
}

void SeenMessages::SetReply(const std::string& id, std::string reply) {
    // An id never kept or already forgotten gets no new entry, so the map and order_ hold the same
    // ids.
    auto it = replies_.find(id);
    if (it != replies_.end()) it->second = std::move(reply);
}

std::optional<std::string> SeenMessages::Reply(const std::string& id) const {
    auto it = replies_.find(id);
    return it == replies_.end() ? std::nullopt : it->second;
}

} // namespace PomvexServer
