/*
 * Serves named byte strings from memory and builds the faulty replies that can take their place.
 * Lookups and changes share one map under one mutex. A reply carries its own copy of the bytes, so
 * a later Put or Remove does not alter a reply already made.
 */
#include "server/BundleFiles.h"

namespace PomvexServer {

namespace {

constexpr const char* kOctetStream = "application/octet-stream";

ScriptedReply Plain(int status, std::string text) {
    ScriptedReply reply;
    reply.status = status;
    reply.contentType = "text/plain";
    reply.body = std::move(text);
    return reply;
}

} // namespace

// Searching backwards from position 0 can match only at the start, which makes this a prefix test:
// "/bundles/b" passes and "/x/bundles/b" does not.
bool BundleFiles::Handles(const std::string& path) { return path.rfind(kPrefix, 0) == 0; }

void BundleFiles::Put(const std::string& name, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[name] = std::move(bytes);
}

void BundleFiles::Remove(const std::string& name) {
    std::lock_guard lock(mutex_);
    files_.erase(name);
}

ScriptedReply BundleFiles::Answer(const RecordedRequest& request) const {
    if (request.method != "GET") return Plain(405, "method not allowed");
    // Expects a path that Handles accepts, since the prefix is cut off by length alone:
    // "/bundles/b" leaves "b".
    const std::string name = request.path.substr(std::string(kPrefix).size());
    std::lock_guard lock(mutex_);
    auto it = files_.find(name);
    if (it == files_.end()) return Plain(404, "no such bundle");
    ScriptedReply reply;
    reply.contentType = kOctetStream;
    reply.body = it->second;
    return reply;
}

ScriptedReply BundleFiles::WrongBytes(std::size_t bytes) { return ScriptedReply::Garbage(bytes); }

ScriptedReply BundleFiles::CutBody(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = files_.find(name);
    // An unknown name gives a cut reply made from an empty body, not a 404.
    ScriptedReply reply = ScriptedReply::CutBody(it == files_.end() ? std::string() : it->second);
    reply.contentType = kOctetStream;
    return reply;
}

ScriptedReply BundleFiles::Stall() { return ScriptedReply::Stall(); }

ScriptedReply BundleFiles::ServerError() { return Plain(500, "internal server error"); }

} // namespace PomvexServer
