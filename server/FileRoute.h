#pragma once
// PomvexServer::FileRoute: the static files under "/files/NAME" that resource-cache tests serve.
// A test puts a body under a name with the caching headers it wants ("Cache-Control", "Expires",
// "ETag", "Last-Modified"; an empty value sends none) and may change them between requests. A GET
// answers 200 with the body and those headers, or 304 with the headers and no body when
// "If-None-Match" names the file's entity tag (or "*"), or, without "If-None-Match", when
// "If-Modified-Since" is at or after its last-modified date. An unknown name is a 404, another
// method a 405. Faults (stall, cut body, junk, 500, a 304 out of turn) are the server's scripts on
// the file's path; NotModified() is that 304.
//
// Threads: every member may be called from any thread; the server's I/O thread answers.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/RecordedRequest.h"
#include "server/ScriptedReply.h"

namespace PomvexServer {

struct ServedFile {
    std::string body;
    std::string contentType = "application/octet-stream";
    std::string cacheControl;
    std::string expires;
    std::string etag;
    std::string lastModified;
};

class FileRoute {
public:
    static constexpr const char* kPrefix = "/files/";

    // The path of a name: "/files/" + name.
    static std::string PathOf(const std::string& name) { return kPrefix + name; }
    static bool Handles(const std::string& path);
    // A 304 with no headers and no body, for a script.
    static ScriptedReply NotModified();

    void Put(const std::string& name, ServedFile file);
    void Remove(const std::string& name);
    std::optional<ServedFile> Get(const std::string& name) const;

    ScriptedReply Answer(const RecordedRequest& request) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, ServedFile> files_;
};

} // namespace PomvexServer
