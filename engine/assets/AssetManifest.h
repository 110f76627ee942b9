#pragma once
// Engine::AssetManifest: the list of file assets, read from JSON. The document is an array of
// entries or an object holding one under "assets" (or "entries"); an entry is an object
//   {"key": "Bgm", "file": "audio/music/Bgm.wav", "type": "audio", "labels": ["Music"], ...}
// Reading is tolerant: an entry without a key or a file, or with a key seen before, is skipped and
// noted in problems; a missing type is taken from the file's extension; labels may be one string;
// other fields are kept for the loaders. A document that is not JSON, or holds no entry list, is
// an error (std::runtime_error naming the source and the fault). Any thread.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetLocation.h"

namespace Engine {

struct AssetManifest {
    std::vector<AssetLocation> entries;
    std::vector<std::string> problems;

    // Files are resolved against folder; source names the document in messages.
    static AssetManifest Parse(const std::string& text, const std::filesystem::path& folder,
                               const std::string& source);
    // Reads a manifest file; its files are relative to the file's folder.
    static AssetManifest Read(const std::filesystem::path& file);
};

} // namespace Engine
