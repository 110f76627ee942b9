/*
 * Collects assets in memory and lays them out as a bundle. Add keeps one item per name and type,
 * and the other adders go through it; Bytes builds the image from the items, and Write puts that
 * image on disk.
 */
#include "engine/assets/AssetBundleWriter.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/assets/AssetBundleFormat.h"

namespace Engine {

namespace {

// Lowest byte first, whatever the host's order: 300 is written as 2C 01 00 00.
void PutLittleEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

} // namespace

AssetBundleWriter& AssetBundleWriter::Add(std::string name, std::string type,
                                          std::vector<std::uint8_t> bytes, nlohmann::json meta) {
    // A replaced item keeps its place, so the order in the bundle is that of first addition.
    for (Item& item : items_)
        if (item.name == name && item.type == type) {
            item.bytes = std::move(bytes);
            item.meta = std::move(meta);
            return *this;
        }
    items_.push_back({std::move(name), std::move(type), std::move(bytes), std::move(meta)});
    return *this;
}

AssetBundleWriter& AssetBundleWriter::AddText(std::string name, const std::string& text,
                                              std::string type) {
    return Add(std::move(name), std::move(type),
               std::vector<std::uint8_t>(text.begin(), text.end()));
}

AssetBundleWriter& AssetBundleWriter::AddFile(std::string name, std::string type,
                                              const std::filesystem::path& file,
                                              nlohmann::json meta) {
    std::ifstream in(file, std::ios::binary);
    // Thrown before Add, so the items stay as they were.
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    return Add(std::move(name), std::move(type), std::move(bytes), std::move(meta));
}

std::vector<std::uint8_t> AssetBundleWriter::Bytes() const {
    nlohmann::json assets = nlohmann::json::array();
    // Offsets count from the end of the table, so they do not depend on its length. Items of 5 and
    // 7 bytes get offsets 0 and 5; the loop that appends the data must follow the same item order.
    std::uint64_t offset = 0;
    for (const Item& item : items_) {
        nlohmann::json entry = {{"name", item.name},
                                {"type", item.type},
                                {"offset", offset},
                                {"size", item.bytes.size()}};
        // The reader starts from an empty object, so an empty meta need not be stored.
        if (!item.meta.empty()) entry["meta"] = item.meta;
        assets.push_back(std::move(entry));
        offset += item.bytes.size();
    }
    const std::string table = nlohmann::json{{"assets", assets}}.dump();
    std::vector<std::uint8_t> out(std::begin(AssetBundleFormat::kMagic),
                                  std::end(AssetBundleFormat::kMagic));
    PutLittleEndian32(out, AssetBundleFormat::kVersion);
    PutLittleEndian32(out, static_cast<std::uint32_t>(table.size()));
    out.insert(out.end(), table.begin(), table.end());
    for (const Item& item : items_) out.insert(out.end(), item.bytes.begin(), item.bytes.end());
    return out;
}

void AssetBundleWriter::Write(const std::filesystem::path& file) const {
    const std::vector<std::uint8_t> bytes = Bytes();
    std::filesystem::path temporary = file;
    // Stays in the target's folder, so the rename does not have to move data between folders.
    temporary += ".writing";
    {
        // The enclosing block closes the stream before the rename. A failed open also shows up in
        // the test after the write.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) throw std::runtime_error("cannot write " + file.string() + ": " + ec.message());
}

} // namespace Engine
