#pragma once
// The key-value preference store: strings, 32-bit integers and floats under text keys, in an SQLite
// database in a folder given at start-up. Every write is on disk when its call returns (WAL,
// synchronous=FULL); WriteBatch makes several writes one atomic transaction. A killed process leaves every
// key at its old or its new value.
//
// Main thread only: the store is one static SQLite connection without locks (checked in debug builds).
// Values are returned by value; the caller owns them. Keys are arbitrary text and always bound as SQL
// parameters. Database failures (disk full, I/O error, corruption) and use while closed throw
// PlayerPrefsError; a missing key, or one holding another type, gives the default.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/storage/PlayerPrefsError.h"

namespace Engine {

class PlayerPrefs {
public:
    // The database file inside the folder given to Open.
    static constexpr const char* FileName = "prefs.db";

    // Opens (creating the folder and the file when missing) the store that the static API uses from then
    // on; a store already open is closed first. Throws PlayerPrefsError naming the file on failure.
    static void Open(const std::filesystem::path& folder);
    // Closes the store; nothing is lost, as every write is already on disk. Does nothing when closed.
    static void Close();
    static bool IsOpen();

    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);

    // A write replaces the key's value whatever its type was.
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes are durable when made, so there is nothing left to flush; kept for callers that save
    // explicitly at a life-cycle point.
    static void Save();

    // Runs writes, which calls the Set and Delete functions above, as one transaction: all of its writes
    // reach the disk together or none does. Reads inside see the batch's own writes. When writes throws,
    // the batch is rolled back and the exception goes on to the caller. Batches nest: an inner batch that
    // throws undoes only its own writes.
    static void WriteBatch(const std::function<void()>& writes);
};

} // namespace Engine
