#pragma once
// The preference store's SQLite database: one table of typed values under text keys, in WAL mode with
// synchronous=FULL, so every committed write is on disk when the call returns and a killed process leaves
// each key at its last committed value. Used only through PlayerPrefs (one thread, no locks).
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/SqliteStatement.h"

namespace Engine {

class PrefsDatabase {
public:
    // Opens or creates the database file; throws PlayerPrefsError naming the file on failure.
    explicit PrefsDatabase(const std::filesystem::path& file);
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Each read gives nothing when the key is missing or holds another type.
    std::optional<std::string> ReadString(std::string_view key);
    std::optional<std::int32_t> ReadInt(std::string_view key);
    std::optional<float> ReadFloat(std::string_view key);

    // Each write outside a batch is its own transaction.
    void WriteString(std::string_view key, std::string_view value);
    void WriteInt(std::string_view key, std::int32_t value);
    void WriteFloat(std::string_view key, float value);

    bool Contains(std::string_view key);
    void Delete(std::string_view key);
    void DeleteAll();

    // A batch is a savepoint: the outermost release commits, and batches nest.
    void BeginBatch();
    void CommitBatch();
    void RollBackBatch();

private:
    // How a value was stored; a read of another kind gives nothing.
    enum class Kind : std::int64_t { String = 0, Int = 1, Float = 2 };

    struct Connection {
        void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
    };

    void Execute(const char* sql);
    // Binds the key and runs the select; true when the key holds a value of the given kind.
    bool Select(std::string_view key, Kind kind);
    void Write(std::string_view key, Kind kind, const auto& bindValue);

    std::filesystem::path file_;
    std::unique_ptr<sqlite3, Connection> database_;
    std::unique_ptr<SqliteStatement> select_;
    std::unique_ptr<SqliteStatement> upsert_;
    std::unique_ptr<SqliteStatement> delete_;
    std::unique_ptr<SqliteStatement> deleteAll_;
    std::unique_ptr<SqliteStatement> savepoint_;
    std::unique_ptr<SqliteStatement> release_;
    std::unique_ptr<SqliteStatement> rollbackTo_;
};

} // namespace Engine
