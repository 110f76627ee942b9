/*
 * Serves files from memory over GET with HTTP cache validation: a request whose tag or date still
 * holds gets a 304 without a body, others the file with a 200. Answer fetches a copy through Get,
 * which holds the lock just for the lookup, and decides on that copy, so a Put in between cannot
 * mix two versions in one reply.
 */
#include "server/FileRoute.h"

#include <ctime>
#include <sstream>

namespace PomvexServer {

namespace {

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // The length is last minus first plus one: for " ab " the positions are 1 and 2, which gives 2
    // characters.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "If-None-Match" holds "*" or a comma-separated list of entity tags; a weak tag ("W/") matches
// its strong form, as the weak comparison of a GET asks.
bool TagMatches(const std::string& header, const std::string& etag) {
    // A file without a tag matches nothing, not even "*", so it is sent whole.
    if (etag.empty()) return false;
    auto strong = [](std::string tag) { return tag.rfind("W/", 0) == 0 ? tag.substr(2) : tag; };
    std::stringstream list(header);
    std::string tag;
    while (std::getline(list, tag, ',')) {
        // Splitting at commas leaves the blank after each comma in place, and it has to go before
        // "W/" can be found at the start of a tag.
        tag = Trim(tag);
        if (tag == "*" || strong(tag) == strong(etag)) return true;
    }
    return false;
}

// An IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT") as Unix seconds.
std::optional<long long> HttpDate(const std::string& text) {
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    // strptime returns where it stopped reading, so text left over after "GMT" makes the whole
    // value invalid.
    if (!end || *end != '\0') return std::nullopt;
    // timegm reads the fields as UTC; mktime would shift the result by the machine's time zone.
    return static_cast<long long>(timegm(&tm));
}

bool NotModifiedSince(const std::string& header, const std::string& lastModified) {
    if (lastModified.empty()) return false;
    // Identical text counts as unmodified even if it does not parse as a date.
    if (Trim(header) == lastModified) return true;
    const auto since = HttpDate(Trim(header));
    const auto modified = HttpDate(lastModified);
    // Both dates must parse, otherwise the file is sent again. Equal times count as unmodified: a
    // file changed at 08:49:37 matches a header of 08:49:37 or later, but not 08:49:36.
    return since && modified && *modified <= *since;
}

void AddCachingHeaders(ScriptedReply& reply, const ServedFile& file) {
    // The pairs point into the file's strings instead of copying them; a header whose value is
    // empty is left out.
    for (const auto& [name, value] :
         {std::pair<const char*, const std::string*>{"Cache-Control", &file.cacheControl},
          {"Expires", &file.expires},
          {"ETag", &file.etag},
          {"Last-Modified", &file.lastModified}})
        if (!value->empty()) reply.headers.emplace_back(name, *value);
}

ScriptedReply Status(int status) {
    ScriptedReply reply;
    reply.status = status;
    reply.contentType = "text/plain";
    return reply;
}

} // namespace

bool FileRoute::Handles(const std::string& path) { return path.rfind(kPrefix, 0) == 0; }

ScriptedReply FileRoute::NotModified() { return Status(304); }

void FileRoute::Put(const std::string& name, ServedFile file) {
    std::lock_guard<std::mutex> guard(mutex_);
    files_[name] = std::move(file);
}

void FileRoute::Remove(const std::string& name) {
    std::lock_guard<std::mutex> guard(mutex_);
    files_.erase(name);
}

std::optional<ServedFile> FileRoute::Get(const std::string& name) const {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

ScriptedReply FileRoute::Answer(const RecordedRequest& request) const {
    if (request.method != "GET") return Status(405);
    // Cuts the prefix by length, so the path must be one that Handles accepts.
    const auto file = Get(request.path.substr(std::string(kPrefix).size()));
    if (!file) return Status(404);
    const auto ifNoneMatch = request.Header("If-None-Match");
    const auto ifModifiedSince = request.Header("If-Modified-Since");
    // As HTTP asks, If-None-Match wins when present: the date is then ignored, even if no tag
    // matched.
    const bool notModified =
        ifNoneMatch ? TagMatches(*ifNoneMatch, file->etag)
                    : ifModifiedSince && NotModifiedSince(*ifModifiedSince, file->lastModified);
    ScriptedReply reply = Status(notModified ? 304 : 200);
    if (!notModified) {
        reply.contentType = file->contentType;
        reply.body = file->body;
    }
    // Added to the 304 as well, so the client can refresh what it stores about its cached copy.
    AddCachingHeaders(reply, *file);
    return reply;
}

} // namespace PomvexServer
