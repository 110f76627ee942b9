/*
 * Opens one SQLite connection, creates the tables that do not exist yet, and builds one statement
 * object per query for the methods to bind, step and read. A statement carries a single set of
 * bindings and a single cursor, so every method that uses one holds lock_ for its whole run and
 * copies the rows out before returning. Times come from the caller, never from a clock in here.
 */
#include "server/ServerStore.h"

#include <random>
#include <stdexcept>

#include "engine/storage/SqliteStatement.h"

namespace PomvexServer {

namespace {

// IF NOT EXISTS lets this run on every start, but it also means a changed column here does not
// alter a table that an existing file already has. The install_id index is not unique: several
// identities may share an install id, including the empty one.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS identities ("
    " unique_device_id TEXT PRIMARY KEY NOT NULL, auid TEXT NOT NULL,"
    " install_id TEXT NOT NULL, user_ts INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS identities_install ON identities (install_id);"
    "CREATE TABLE IF NOT EXISTS logs ("
    " log_id TEXT PRIMARY KEY NOT NULL, label TEXT NOT NULL, event TEXT NOT NULL,"
    " record TEXT NOT NULL, received_ms INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS feedback ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, content TEXT NOT NULL, email TEXT NOT NULL,"
    " extra TEXT NOT NULL, client_id TEXT NOT NULL, received_ms INTEGER NOT NULL);";

// Each thread seeds its own generator, so no lock is needed. Masking with 15 takes four bits per
// character, and 32 characters make a 128-bit id; uniqueness rests on chance, with the primary key
// as the backstop for device ids.
std::string NewId() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    std::string id(32, '0');
    for (char& c : id) c = digits[random() & 15];
    return id;
}

} // namespace

ServerStore::ServerStore(const std::filesystem::path& dataFolder) {
    std::string file = ":memory:";
    if (!dataFolder.empty()) {
        std::filesystem::create_directories(dataFolder);
        file = (dataFolder / "pomvex-server.sqlite").string();
    }
    sqlite3* raw = nullptr;
    int opened = sqlite3_open_v2(file.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
    // Ownership is taken before the result is checked, because SQLite usually hands back a handle
    // even when opening fails. That handle must still be closed, and it holds the error text read
    // below.
    database_.reset(raw);
    if (opened != SQLITE_OK)
        throw std::runtime_error("game server: cannot open " + file + ": " +
                                 (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened)));
    // Another connection may hold the file's lock; SQLite then retries for up to 2000 ms before it
    // reports busy.
    sqlite3_busy_timeout(raw, 2000);
    Execute("PRAGMA journal_mode=WAL");
    // The tables must exist before the statements below, since SQLite cannot prepare a query on a
    // table it does not know.
    Execute(kSchema);
    findById_ = std::make_unique<Engine::SqliteStatement>(
        raw,
        "SELECT unique_device_id, auid, user_ts FROM identities"
        " WHERE unique_device_id = ?1 AND auid = ?2");
    // With several rows for one install id, the earliest issued wins, so the answer stays the same
    // as rows are added with later times.
    findByInstall_ = std::make_unique<Engine::SqliteStatement>(
        raw,
        "SELECT unique_device_id, auid, user_ts FROM identities WHERE install_id = ?1"
        " ORDER BY user_ts LIMIT 1");
    insertIdentity_ = std::make_unique<Engine::SqliteStatement>(
        raw,
        "INSERT INTO identities (unique_device_id, auid, install_id, user_ts)"
        " VALUES (?1, ?2, ?3, ?4)");
    insertLog_ = std::make_unique<Engine::SqliteStatement>(
        raw,
        "INSERT OR IGNORE INTO logs (log_id, label, event, record, received_ms)"
        " VALUES (?1, ?2, ?3, ?4, ?5)");
    insertFeedback_ = std::make_unique<Engine::SqliteStatement>(
        raw,
        "INSERT INTO feedback (content, email, extra, client_id, received_ms)"
        " VALUES (?1, ?2, ?3, ?4, ?5)");
    // The rowid breaks ties, so records stored in the same millisecond keep a stable order.
    selectLogs_ = std::make_unique<Engine::SqliteStatement>(
        raw, "SELECT log_id, label, event, record FROM logs ORDER BY received_ms, rowid");
    selectFeedback_ = std::make_unique<Engine::SqliteStatement>(
        raw, "SELECT content, email, extra, client_id FROM feedback ORDER BY id");
    selectIdentities_ = std::make_unique<Engine::SqliteStatement>(
        raw, "SELECT unique_device_id, auid, user_ts FROM identities ORDER BY user_ts, rowid");
}

// The statements are destroyed while database_ is still open. The body has to be in this file
// because the header only forward-declares SqliteStatement, and unique_ptr needs the complete type
// to delete it.
ServerStore::~ServerStore() {
    findById_.reset();
    findByInstall_.reset();
    insertIdentity_.reset();
    insertLog_.reset();
    insertFeedback_.reset();
    selectLogs_.reset();
    selectFeedback_.reset();
    selectIdentities_.reset();
}

void ServerStore::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(database_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocates the message, so it is copied into why before sqlite3_free releases it;
        // freeing null is harmless.
        std::string why = message ? message : sqlite3_errmsg(database_.get());
        sqlite3_free(message);
        throw std::runtime_error("game server: cannot set up its store: " + why);
    }
}

// Tries the ids the client claims, then the install id, then issues a new pair. One lock covers
// lookup and insert, so two simultaneous first calls for the same install through this store
// cannot both insert.
IssuedIdentity ServerStore::IdentityFor(const std::string& installId,
                                        const std::string& knownDeviceId,
                                        const std::string& knownAuid, std::int64_t nowMs) {
    std::lock_guard<std::mutex> guard(lock_);
    auto read = [](Engine::SqliteStatement& s) {
        return IssuedIdentity{s.ColumnText(0), s.ColumnText(1), s.ColumnInt(2)};
    };
    // Both ids must match the same row. A known device id with the wrong auid falls through to the
    // install lookup, and ids this store never issued are not adopted.
    if (!knownDeviceId.empty() && !knownAuid.empty()) {
        Engine::SqliteStatement::Use use(*findById_);
        findById_->BindText(1, knownDeviceId);
        findById_->BindText(2, knownAuid);
        if (findById_->Step()) return read(*findById_);
    }
    // An empty install id is skipped, or all clients without one would share an identity. Two
    // calls with three empty ids therefore insert two separate rows.
    if (!installId.empty()) {
        Engine::SqliteStatement::Use use(*findByInstall_);
        findByInstall_->BindText(1, installId);
        if (findByInstall_->Step()) return read(*findByInstall_);
    }
    IssuedIdentity issued{NewId(), NewId(), nowMs};
    Engine::SqliteStatement::Use use(*insertIdentity_);
    insertIdentity_->BindText(1, issued.uniqueDeviceId);
    insertIdentity_->BindText(2, issued.auid);
    insertIdentity_->BindText(3, installId);
    insertIdentity_->BindInt(4, nowMs);
    insertIdentity_->Step();
    return issued;
}

bool ServerStore::AddLog(const StoredLog& log, std::int64_t nowMs) {
    std::lock_guard<std::mutex> guard(lock_);
    Engine::SqliteStatement::Use use(*insertLog_);
    insertLog_->BindText(1, log.logId);
    insertLog_->BindText(2, log.label);
    insertLog_->BindText(3, log.event);
    insertLog_->BindText(4, log.record);
    insertLog_->BindInt(5, nowMs);
    insertLog_->Step();
    // A repeated log_id is ignored by the insert and changes 0 rows, while a new one changes 1.
    // The count belongs to the connection's latest write, so it must be read before lock_ is
    // released.
    return sqlite3_changes(database_.get()) > 0;
}

void ServerStore::AddFeedback(const StoredFeedback& feedback, std::int64_t nowMs) {
    std::lock_guard<std::mutex> guard(lock_);
    Engine::SqliteStatement::Use use(*insertFeedback_);
    insertFeedback_->BindText(1, feedback.content);
    insertFeedback_->BindText(2, feedback.email);
    insertFeedback_->BindText(3, feedback.extra);
    insertFeedback_->BindText(4, feedback.clientId);
    insertFeedback_->BindInt(5, nowMs);
    insertFeedback_->Step();
}

std::vector<StoredLog> ServerStore::Logs() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<StoredLog> logs;
    Engine::SqliteStatement::Use use(*selectLogs_);
    while (selectLogs_->Step())
        logs.push_back({selectLogs_->ColumnText(0), selectLogs_->ColumnText(1),
                        selectLogs_->ColumnText(2), selectLogs_->ColumnText(3)});
    return logs;
}

std::vector<StoredFeedback> ServerStore::Feedback() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<StoredFeedback> all;
    // Sorted by the autoincrement id, so the list keeps insertion order even if the caller's clock
    // went backwards.
    Engine::SqliteStatement::Use use(*selectFeedback_);
    while (selectFeedback_->Step())
        all.push_back({selectFeedback_->ColumnText(0), selectFeedback_->ColumnText(1),
                       selectFeedback_->ColumnText(2), selectFeedback_->ColumnText(3)});
    return all;
}

std::vector<IssuedIdentity> ServerStore::Identities() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<IssuedIdentity> all;
    Engine::SqliteStatement::Use use(*selectIdentities_);
    while (selectIdentities_->Step())
        all.push_back({selectIdentities_->ColumnText(0), selectIdentities_->ColumnText(1),
                       selectIdentities_->ColumnInt(2)});
    return all;
}

} // namespace PomvexServer
