/*
 * Forwards the static preference calls to one database connection held in a process-wide Store.
 * Open has to come first: it creates the folder, opens the database and records the calling thread
 * as owner. Reads and writes then go through Database(), which throws when nothing is open and
 * asserts the thread in debug builds. WriteBatch counts its nesting in the Store so that Close can
 * refuse to drop the connection under a running batch.
 */
#include "engine/storage/PlayerPrefs.h"

#include <cassert>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/storage/PrefsDatabase.h"

namespace Engine {
namespace {

struct Store {
    std::unique_ptr<PrefsDatabase> database;
    std::thread::id owner;
    int batchDepth = 0;
};

Store& TheStore() {
    static Store store;
    return store;
}

PrefsDatabase& Database() {
    Store& store = TheStore();
    if (!store.database) throw PlayerPrefsError("preference store: not open");
    assert(std::this_thread::get_id() == store.owner && "PlayerPrefs is main-thread only");
    return *store.database;
}

} // namespace

void PlayerPrefs::Open(const std::filesystem::path& folder) {
    // Throws inside a batch, before anything has changed. Once it succeeds, a failure further down
    // leaves the store closed rather than back on the old database.
    Close();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw PlayerPrefsError("preference store: cannot create folder " + folder.string() + ": " +
                               error.message());
    }
    Store& store = TheStore();
    store.database = std::make_unique<PrefsDatabase>(folder / FileName);
    store.owner = std::this_thread::get_id();
}

void PlayerPrefs::Close() {
    Store& store = TheStore();
    if (store.batchDepth > 0) throw PlayerPrefsError("preference store: Close inside WriteBatch");
    store.database.reset();
}

bool PlayerPrefs::IsOpen() { return TheStore().database != nullptr; }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> value = Database().ReadString(key);
    return value ? std::move(*value) : std::string(defaultValue);
}

std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Database().ReadInt(key).value_or(defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Database().ReadFloat(key).value_or(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Database().WriteString(key, value);
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    Database().WriteInt(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) { Database().WriteFloat(key, value); }

bool PlayerPrefs::HasKey(std::string_view key) { return Database().Contains(key); }

void PlayerPrefs::DeleteKey(std::string_view key) { Database().Delete(key); }

void PlayerPrefs::DeleteAll() { Database().DeleteAll(); }

// Called only for its checks, so that saving while closed throws as the other calls do.
void PlayerPrefs::Save() { Database(); }

void PlayerPrefs::WriteBatch(const std::function<void()>& writes) {
    PrefsDatabase& database = Database();
    Store& store = TheStore();
    database.BeginBatch();
    // Raised only after BeginBatch has succeeded; a throw there must not leave a count that blocks
    // Close.
    ++store.batchDepth;
    try {
        writes();
    } catch (...) {
        // Lowered before the rollback, which can throw itself and would otherwise leave the count
        // too high.
        --store.batchDepth;
        database.RollBackBatch();
        throw;
    }
    --store.batchDepth;
    try {
        database.CommitBatch();
    } catch (const PlayerPrefsError&) {
        // A commit that failed (disk full, I/O error) may leave the transaction open; end it without its
        // writes so that later writes are not silently held in it. SQLite may have rolled it back already.
        try {
            database.RollBackBatch();
        } catch (const PlayerPrefsError&) {}
        // The inner handler has ended by now, so this rethrows the commit error and not one from
        // the rollback.
        throw;
    }
}

} // namespace Engine
