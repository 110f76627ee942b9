/*
 * Lookups walk the recorded pairs in order, so a repeated name gives its first value. Query names
 * must match exactly while header names ignore case, and nullopt means the name is absent, as
 * opposed to present with an empty value.
 */
#include "server/RecordedRequest.h"

#include <strings.h>

namespace PomvexServer {

std::optional<std::string> RecordedRequest::Query(const std::string& name) const {
    for (const NameValue& q : query)
        if (q.first == name) return q.second;
    return std::nullopt;
}

std::optional<std::string> RecordedRequest::Header(const std::string& name) const {
    for (const NameValue& h : headers)
        if (::strcasecmp(h.first.c_str(), name.c_str()) == 0) return h.second;
    return std::nullopt;
}

std::vector<std::string> RecordedRequest::QueryKeys() const {
    std::vector<std::string> keys;
    keys.reserve(query.size());
    for (const NameValue& q : query) keys.push_back(q.first);
    return keys;
}

} // namespace PomvexServer
