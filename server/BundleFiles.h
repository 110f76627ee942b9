#pragma once
// PomvexServer::BundleFiles: the bundle files the local server hands out, by name, at
//   GET /bundles/<name>      the file's bytes (application/octet-stream), 404 when unknown
// Tests put files in, and queue faults on a file's path with GameServer::Script:
//   server.Script(BundleFiles::PathOf("b"), BundleFiles::ServerError(), 3); // fail 3 times, then serve
//   server.Script(BundleFiles::PathOf("b"), BundleFiles::WrongBytes(10 << 20));
//   server.Script(BundleFiles::PathOf("b"), server.bundles().CutBody("b"));
//   server.Script(BundleFiles::PathOf("b"), BundleFiles::Stall());
// Any thread; the files take their own lock.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

#include "server/RecordedRequest.h"
#include "server/ScriptedReply.h"

namespace PomvexServer {

class BundleFiles {
public:
    static constexpr const char* kPrefix = "/bundles/";

    static std::string PathOf(const std::string& name) { return kPrefix + name; }
    static bool Handles(const std::string& path);

    // Adds or replaces a file.
    void Put(const std::string& name, std::string bytes);
    void Remove(const std::string& name);
    ScriptedReply Answer(const RecordedRequest& request) const;

    // HTTP 200 with bytes of noise in place of the file.
    static ScriptedReply WrongBytes(std::size_t bytes);
    // The file announced whole and cut off after half of it (the file must have been put).
    ScriptedReply CutBody(const std::string& name) const;
    // The request is read and never answered.
    static ScriptedReply Stall();
    // HTTP 500 with an error text.
    static ScriptedReply ServerError();

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> files_;
};

} // namespace PomvexServer
