#pragma once
// PomvexServer::RecordedRequest: one HTTP request as the server received it, kept for tests to
// read back. A plain value, any thread.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace PomvexServer {

using NameValue = std::pair<std::string, std::string>;

struct RecordedRequest {
    std::string method;
    std::string target;             // path and query as sent
    std::string path;               // without the query
    std::vector<NameValue> query;   // in order, form-decoded ("+" is a space, "%xx" a byte)
    std::vector<NameValue> headers; // in order, names as sent
    std::string body;               // gunzipped when sent with "Content-Encoding: gzip"
    bool bodyWasGzip = false;
    std::string listener;           // "ADDRESS:PORT" of the listener that took it
    std::optional<bool> tokenValid; // the integrity-token verdict, when a check ran
    std::chrono::steady_clock::time_point received;

    // The first query value or header (case-insensitive name) of that name.
    std::optional<std::string> Query(const std::string& name) const;
    std::optional<std::string> Header(const std::string& name) const;
    std::vector<std::string> QueryKeys() const;
};

} // namespace PomvexServer
