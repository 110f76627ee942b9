/*
 * Checks the bytes of a bundle in two steps and does no file access itself. ReadPreamble takes the
 * first 16 bytes and yields the table size; the caller then fetches that many bytes and hands them
 * to ParseTable with the size of the whole file. The first fault stops the work, and its reason
 * goes into error. The outputs are to be used only after a true result.
 */
#include "engine/assets/AssetBundleFormat.h"

#include <cstring>
#include <set>
#include <utility>

#include "engine/json/JsonDocument.h"

namespace Engine::AssetBundleFormat {

namespace {

// Each byte is widened before its shift, since a plain byte would become a signed int and the top
// one could reach the sign bit. Bytes 16, 1, 0, 0 give 16 + 256 = 272.
std::uint32_t LittleEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// A failure can leave entry partly filled; ParseTable drops it and puts its own prefix before the
// error.
bool ReadEntry(const nlohmann::json& item, std::uint64_t dataSize, AssetBundleEntry& entry,
               std::string& error) {
    if (!item.is_object()) {
        error = "an asset entry is not an object";
        return false;
    }
    auto name = item.find("name");
    auto type = item.find("type");
    auto offset = item.find("offset");
    auto size = item.find("size");
    if (name == item.end() || !name->is_string() || name->get<std::string>().empty() ||
        type == item.end() || !type->is_string() || type->get<std::string>().empty()) {
        error = "an asset entry has no name or type";
        return false;
    }
    entry.name = name->get<std::string>();
    entry.type = type->get<std::string>();
    // Only unsigned integers pass, so -1 or 12.5 is refused before the conversion to 64 bits could
    // change it.
    if (offset == item.end() || !offset->is_number_unsigned() || size == item.end() ||
        !size->is_number_unsigned()) {
        error = "asset \"" + entry.name + "\" has no offset or size";
        return false;
    }
    entry.offset = offset->get<std::uint64_t>();
    entry.size = size->get<std::uint64_t>();
    // Written so that it cannot overflow: offset + size <= dataSize.
    if (entry.offset > dataSize || entry.size > dataSize - entry.offset) {
        // With 100 bytes of data, offset 90 and size 20 fail because 20 > 10, while offset 100
        // with size 0 passes.
        error = "asset \"" + entry.name + "\" lies outside the data";
        return false;
    }
    if (auto meta = item.find("meta"); meta != item.end()) {
        if (!meta->is_object()) {
            error = "asset \"" + entry.name + "\" has a meta that is not an object";
            return false;
        }
        entry.meta = *meta;
    }
    return true;
}

} // namespace

bool HasMagic(const std::uint8_t* head, std::size_t size) {
    // The size is tested first so that memcmp cannot read past the end of head.
    return size >= sizeof kMagic && std::memcmp(head, kMagic, sizeof kMagic) == 0;
}

bool ReadPreamble(const std::uint8_t* head, std::size_t size, std::uint32_t& tableSize,
                  std::string& error) {
    if (size < kPreambleSize || !HasMagic(head, size)) {
        error = "not an asset bundle";
        return false;
    }
    std::uint32_t version = LittleEndian32(head + 8);
    if (version != kVersion) {
        error = "asset bundle format " + std::to_string(version) + " is not supported";
        return false;
    }
    tableSize = LittleEndian32(head + 12);
    if (tableSize > kMaxTableSize) {
        error = "damaged asset bundle: table too large";
        return false;
    }
    return true;
}

bool ParseTable(const std::uint8_t* table, std::size_t tableSize, std::uint64_t fileSize,
                AssetBundleTable& out, std::string& error) {
    out = {};
    out.dataStart = kPreambleSize + tableSize;
    // Must come before dataSize is computed, because the unsigned subtraction would wrap. A table
    // of 100 bytes puts dataStart at 116, so a file of 150 bytes leaves 34 for data.
    if (fileSize < out.dataStart) {
        error = "damaged asset bundle: cut off in its table";
        return false;
    }
    auto parsed = ParseJsonAs<nlohmann::json>(
        std::string_view(reinterpret_cast<const char*>(table), tableSize));
    nlohmann::json& document = parsed.value;
    // The order matters: the type and the key are checked before the lookup with [], which would
    // insert a missing key.
    if (!parsed || !document.is_object() || !document.contains("assets") ||
        !document["assets"].is_array()) {
        error = "damaged asset bundle: unreadable table";
        return false;
    }
    const std::uint64_t dataSize = fileSize - out.dataStart;
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& item : document["assets"]) {
        AssetBundleEntry entry;
        if (!ReadEntry(item, dataSize, entry, error)) {
            error = "damaged asset bundle: " + error;
            return false;
        }
        // Name and type count together: "hero" may be both a texture and a sprite, but not two
        // textures. The set keeps copies, so entry can still be moved afterwards.
        if (!seen.emplace(entry.name, entry.type).second) {
            error = "damaged asset bundle: two assets \"" + entry.name + "\" of type " + entry.type;
            return false;
        }
        out.entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace Engine::AssetBundleFormat
