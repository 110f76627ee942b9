#pragma once
// PomvexServer::ServerStore: what the game server keeps between runs, in one SQLite file under its
// data folder ("pomvex-server.sqlite"): the identities it issued, the server-log records it
// received (each once, by its "log_id") and the feedback. Without a data folder it keeps them in
// memory. Every value is bound as a parameter. Thread-safe: one lock around the connection.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sqlite3.h>

namespace Engine {
class SqliteStatement;
}

namespace PomvexServer {

struct IssuedIdentity {
    std::string uniqueDeviceId;
    std::string auid;
    std::int64_t userTs = 0; // when the identity was first issued, in milliseconds
};

struct StoredLog {
    std::string logId;
    std::string label;
    std::string event;
    std::string record; // the record's JSON text as received
};

struct StoredFeedback {
    std::string content;
    std::string email;
    std::string extra; // JSON text, empty when absent
    std::string clientId;
};

class ServerStore {
public:
    explicit ServerStore(const std::filesystem::path& dataFolder);
    ~ServerStore();
    ServerStore(const ServerStore&) = delete;
    ServerStore& operator=(const ServerStore&) = delete;

    // The identity of an install: the one already issued to these ids or this install id, else a
    // new one (32 hexadecimal digits each) issued now.
    IssuedIdentity IdentityFor(const std::string& installId, const std::string& knownDeviceId,
                               const std::string& knownAuid, std::int64_t nowMs);
    // False when a record with this id was received before (it is then not stored again).
    bool AddLog(const StoredLog& log, std::int64_t nowMs);
    void AddFeedback(const StoredFeedback& feedback, std::int64_t nowMs);

    std::vector<StoredLog> Logs();
    std::vector<StoredFeedback> Feedback();
    std::vector<IssuedIdentity> Identities();

private:
    void Execute(const char* sql);

    std::mutex lock_;
    struct Close {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Close> database_;
    std::unique_ptr<Engine::SqliteStatement> findById_, findByInstall_, insertIdentity_, insertLog_,
        insertFeedback_, selectLogs_, selectFeedback_, selectIdentities_;
};

} // namespace PomvexServer
