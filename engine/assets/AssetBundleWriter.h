#pragma once
// Engine::AssetBundleWriter: makes asset-bundle files (see AssetBundleFormat.h) for content and
// tests. Add assets, then Write or Bytes. Plain value.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

class AssetBundleWriter {
public:
    // An asset of a type with its bytes; a second asset with the same name and type replaces it.
    AssetBundleWriter& Add(std::string name, std::string type, std::vector<std::uint8_t> bytes,
                           nlohmann::json meta = nlohmann::json::object());
    AssetBundleWriter& AddText(std::string name, const std::string& text,
                               std::string type = "text");
    // The bytes of a file; throws std::runtime_error when it cannot be read.
    AssetBundleWriter& AddFile(std::string name, std::string type,
                               const std::filesystem::path& file,
                               nlohmann::json meta = nlohmann::json::object());

    std::vector<std::uint8_t> Bytes() const;
    // Writes the bundle to a file (through a temporary file renamed into place); throws
    // std::runtime_error when it cannot be written.
    void Write(const std::filesystem::path& file) const;

private:
    struct Item {
        std::string name;
        std::string type;
        std::vector<std::uint8_t> bytes;
        nlohmann::json meta;
    };
    std::vector<Item> items_;
};

} // namespace Engine
