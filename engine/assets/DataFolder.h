#pragma once
// Engine::DataFolder: the folder of the game's content (manifest.json, Resources/, art, sounds).
// It is, in order: the folder set with Set (the executable's start-up), the POMVEX_DATA_DIR
// environment variable, the nearest data/ folder with a manifest.json or a Resources/ folder in the
// executable's folder or one above it, and else ./data. Found once, then kept. Main thread.
#include <filesystem>

namespace Engine {

class DataFolder {
public:
    static std::filesystem::path Get();
    static void Set(std::filesystem::path folder);
    // Forgets a folder set or found, so that the next Get looks again.
    static void Reset();
};

} // namespace Engine
