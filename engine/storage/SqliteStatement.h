#pragma once
// One prepared SQLite statement, reused for every call; values are always bound as parameters, never
// spliced into the SQL text. Failures throw PlayerPrefsError with SQLite's message.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // A use of the statement: starts from a reset statement without bindings, and resets it at the end so
    // that a read does not hold its snapshot of the database open.
    class Use {
    public:
        explicit Use(SqliteStatement& statement);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        SqliteStatement& statement_;
    };

    // Parameter indexes start at 1, as in SQLite.
    void BindText(int index, std::string_view text);
    void BindInt(int index, std::int64_t value);
    void BindDouble(int index, double value);

    // Runs to the next row; false when the statement is done.
    bool Step();

    std::int64_t ColumnInt(int column) const;
    double ColumnDouble(int column) const;
    std::string ColumnText(int column) const;

private:
    [[noreturn]] void Fail(const char* what) const;

    sqlite3* database_;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace Engine
