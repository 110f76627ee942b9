#include "engine/storage/PrefsDatabase.h"

#include "engine/storage/PlayerPrefsError.h"

namespace Engine {
namespace {

// Keys compare as bytes (BINARY collation), so "Key" and "key" are different entries. The value column
// has BLOB affinity so that SQLite stores each value as bound: with any other affinity a text such as
// "1e2" or "007" would be turned into a number and read back changed.
constexpr const char* Schema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value BLOB"
    ") WITHOUT ROWID";

} // namespace

PrefsDatabase::PrefsDatabase(const std::filesystem::path& file) : file_(file) {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    database_.reset(raw);
    if (opened != SQLITE_OK) {
        throw PlayerPrefsError("preference store: cannot open " + file.string() + ": " +
                               (raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened)));
    }
    // Another process of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(database_.get(), 2000);
    Execute("PRAGMA journal_mode=WAL");
    // FULL syncs the log on every commit: a commit survives power loss too, not only a killed process.
    Execute("PRAGMA synchronous=FULL");
    Execute(Schema);

    select_ = std::make_unique<SqliteStatement>(database_.get(),
                                                "SELECT kind, value FROM prefs WHERE key = ?1");
    upsert_ = std::make_unique<SqliteStatement>(
        database_.get(), "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    delete_ =
        std::make_unique<SqliteStatement>(database_.get(), "DELETE FROM prefs WHERE key = ?1");
    deleteAll_ = std::make_unique<SqliteStatement>(database_.get(), "DELETE FROM prefs");
    savepoint_ = std::make_unique<SqliteStatement>(database_.get(), "SAVEPOINT batch");
    release_ = std::make_unique<SqliteStatement>(database_.get(), "RELEASE batch");
    rollbackTo_ = std::make_unique<SqliteStatement>(database_.get(), "ROLLBACK TO batch");
}

PrefsDatabase::~PrefsDatabase() {
    // Statements before the connection that they belong to.
    select_.reset();
    upsert_.reset();
    delete_.reset();
    deleteAll_.reset();
    savepoint_.reset();
    release_.reset();
    rollbackTo_.reset();
}

void PrefsDatabase::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(database_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string why = message != nullptr ? message : sqlite3_errmsg(database_.get());
        sqlite3_free(message);
        throw PlayerPrefsError("preference store: cannot set up " + file_.string() + ": " + why);
    }
}

bool PrefsDatabase::Select(std::string_view key, Kind kind) {
    select_->BindText(1, key);
    return select_->Step() && select_->ColumnInt(0) == static_cast<std::int64_t>(kind);
}

std::optional<std::string> PrefsDatabase::ReadString(std::string_view key) {
    SqliteStatement::Use use(*select_);
    if (!Select(key, Kind::String)) return std::nullopt;
    return select_->ColumnText(1);
}

std::optional<std::int32_t> PrefsDatabase::ReadInt(std::string_view key) {
    SqliteStatement::Use use(*select_);
    if (!Select(key, Kind::Int)) return std::nullopt;
    return static_cast<std::int32_t>(select_->ColumnInt(1));
}

std::optional<float> PrefsDatabase::ReadFloat(std::string_view key) {
    SqliteStatement::Use use(*select_);
    if (!Select(key, Kind::Float)) return std::nullopt;
    // Stored as the double of the float, which converts back exactly.
    return static_cast<float>(select_->ColumnDouble(1));
}

void PrefsDatabase::Write(std::string_view key, Kind kind, const auto& bindValue) {
    SqliteStatement::Use use(*upsert_);
    upsert_->BindText(1, key);
    upsert_->BindInt(2, static_cast<std::int64_t>(kind));
    bindValue(*upsert_);
    upsert_->Step();
}

void PrefsDatabase::WriteString(std::string_view key, std::string_view value) {
    Write(key, Kind::String, [&](SqliteStatement& s) { s.BindText(3, value); });
}

void PrefsDatabase::WriteInt(std::string_view key, std::int32_t value) {
    Write(key, Kind::Int, [&](SqliteStatement& s) { s.BindInt(3, value); });
}

void PrefsDatabase::WriteFloat(std::string_view key, float value) {
    Write(key, Kind::Float, [&](SqliteStatement& s) { s.BindDouble(3, value); });
}

bool PrefsDatabase::Contains(std::string_view key) {
    SqliteStatement::Use use(*select_);
    select_->BindText(1, key);
    return select_->Step();
}

void PrefsDatabase::Delete(std::string_view key) {
    SqliteStatement::Use use(*delete_);
    delete_->BindText(1, key);
    delete_->Step();
}

void PrefsDatabase::DeleteAll() {
    SqliteStatement::Use use(*deleteAll_);
    deleteAll_->Step();
}

void PrefsDatabase::BeginBatch() {
    SqliteStatement::Use use(*savepoint_);
    savepoint_->Step();
}

void PrefsDatabase::CommitBatch() {
    SqliteStatement::Use use(*release_);
    release_->Step();
}

void PrefsDatabase::RollBackBatch() {
    {
        SqliteStatement::Use use(*rollbackTo_);
        rollbackTo_->Step();
    }
    // ROLLBACK TO keeps the savepoint open; releasing it ends the (now empty) batch.
    CommitBatch();
}

} // namespace Engine
