/*
 * Wraps one prepared statement and turns SQLite error codes into PlayerPrefsError. A caller first
 * makes a Use, which clears what the last call left, then binds, steps and reads columns before
 * the Use ends and resets the statement. The connection is borrowed and must stay open while the
 * statement is in use.
 */
#include "engine/storage/SqliteStatement.h"

#include "engine/storage/PlayerPrefsError.h"

namespace Engine {

SqliteStatement::SqliteStatement(sqlite3* database, std::string_view sql) : database_(database) {
    if (sqlite3_prepare_v3(database, sql.data(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK) {
        // A throw here skips the destructor, but a failed prepare sets statement_ to null, so
        // nothing is left to finalize.
        Fail("prepare");
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement::Use::Use(SqliteStatement& statement) : statement_(statement) {
    // A reset keeps the bindings, so they are cleared separately; otherwise an unbound parameter
    // would reuse the previous call's value.
    sqlite3_reset(statement_.statement_);
    sqlite3_clear_bindings(statement_.statement_);
}

// The result is ignored because it only repeats an error for which Step has already thrown.
SqliteStatement::Use::~Use() { sqlite3_reset(statement_.statement_); }

void SqliteStatement::BindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer need not outlive this
    // call.
    if (sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK) {
        Fail("bind");
    }
}

void SqliteStatement::BindInt(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) Fail("bind");
}

void SqliteStatement::BindDouble(int index, double value) {
    if (sqlite3_bind_double(statement_, index, value) != SQLITE_OK) Fail("bind");
}

bool SqliteStatement::Step() {
    switch (sqlite3_step(statement_)) {
        case SQLITE_ROW:
            return true;
        case SQLITE_DONE:
            return false;
        // A database still locked after the busy timeout also ends here.
        default:
            Fail("step");
    }
}

std::int64_t SqliteStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string SqliteStatement::ColumnText(int column) const {
    // Blob access keeps the bytes as stored, including any NUL characters inside the text.
    const void* bytes = sqlite3_column_blob(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    // SQLite gives a null pointer for a zero-length value as well as for NULL, so both read as an
    // empty string.
    return bytes == nullptr
               ? std::string()
               : std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

void SqliteStatement::Fail(const char* what) const {
    // sqlite3_errmsg describes the connection's latest call, so Fail has to run before any other
    // call on it.
    throw PlayerPrefsError(std::string("preference store: ") + what +
                           " failed: " + sqlite3_errmsg(database_));
}

} // namespace Engine
