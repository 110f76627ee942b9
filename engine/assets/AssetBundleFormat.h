#pragma once
// The asset-bundle file format: data only, no code. A bundle is
//   8 bytes   magic "PVXBUNDL"
//   4 bytes   format version, little-endian (1)
//   4 bytes   size N of the table, little-endian
//   N bytes   the table, a UTF-8 JSON document:
//             {"assets": [{"name": "...", "type": "...", "offset": 0, "size": 12, "meta": {...}}]}
//   the data  every asset's bytes; "offset" counts from the end of the table
// An asset is found by its name and made into an object by the loader registered for its type
// ("text", "json", "texture", "sprite", ...); "meta" holds what only that type's loader reads.
// Names may repeat across types, never within one type.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

struct AssetBundleEntry {
    std::string name;
    std::string type;
    std::uint64_t offset = 0; // from the start of the data
    std::uint64_t size = 0;
    nlohmann::json meta = nlohmann::json::object();
};

struct AssetBundleTable {
    std::vector<AssetBundleEntry> entries;
    std::uint64_t dataStart = 0; // where the data begins in the file
};

namespace AssetBundleFormat {

inline constexpr char kMagic[8] = {'P', 'V', 'X', 'B', 'U', 'N', 'D', 'L'};
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kPreambleSize = 16;
// A table larger than this is refused before it is read: the size is outside input.
inline constexpr std::uint32_t kMaxTableSize = 16u << 20;

// Whether the first bytes are a bundle's magic (at least kPreambleSize bytes are needed).
bool HasMagic(const std::uint8_t* head, std::size_t size);
// Reads the table size from the preamble; false with the reason when the preamble is wrong.
bool ReadPreamble(const std::uint8_t* head, std::size_t size, std::uint32_t& tableSize,
                  std::string& error);
// Parses and checks the table against the file size: every asset lies inside the data, names are
// set and unique per type. False with the reason on any fault.
bool ParseTable(const std::uint8_t* table, std::size_t tableSize, std::uint64_t fileSize,
                AssetBundleTable& out, std::string& error);

} // namespace AssetBundleFormat
} // namespace Engine
