/*
 * Picks the content folder on the first Get and keeps it in one static optional, which Set fills
 * directly and Reset empties.
 */
#include "engine/assets/DataFolder.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace Engine {

namespace {

std::optional<std::filesystem::path>& Chosen() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

bool LooksLikeData(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / "manifest.json", ec) ||
           std::filesystem::is_directory(folder / "Resources", ec);
}

std::filesystem::path Locate() {
    if (const char* env = std::getenv("POMVEX_DATA_DIR"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // For /opt/game/bin/run this tries /opt/game/bin/data, /opt/game/data, /opt/data and /data.
    if (!ec)
        for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (LooksLikeData(dir / "data")) return dir / "data";
            // The parent of the root is the root itself, so without this stop the loop would not
            // end.
            if (dir == dir.root_path()) break;
        }
    return std::filesystem::current_path(ec) / "data";
}

} // namespace

std::filesystem::path DataFolder::Get() {
    if (!Chosen()) Chosen() = Locate();
    return *Chosen();
}

void DataFolder::Set(std::filesystem::path folder) { Chosen() = std::move(folder); }

void DataFolder::Reset() { Chosen().reset(); }

} // namespace Engine
