#pragma once
// LocalSpriteStoreReadManager: keeps a sprite's picture as a PNG file in the persistent data folder
// and reads such files back as sprites, at once or asynchronously with a time-out. The file name
// is the caller's own (it may hold sub-folders, which must exist); the store keeps no state. Every
// report goes to LogHelper::LogError. Main thread only; the file work runs on the thread pool.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/render/Sprite.h"

class LocalSpriteStoreReadManager {
public:
    static constexpr const char* SPLASH_BG_IMG = "splash_bg_img.png";

    // Writes the sprite's whole texture (the whole atlas for an atlas sprite) as PNG, through a
    // temporary file that replaces the stored one when whole. A failed write is reported, leaves
    // the stored picture as it was, and the save finishes; a picture that cannot be encoded faults
    // the task.
    static Engine::Task<void> SaveSpriteToLocalAsync(std::shared_ptr<Engine::Sprite> sprite,
                                                     std::string spriteFileName);
    // The stored picture as a sprite pivoted at its centre, or none (reported, except a missing
    // file in the first session after installation).
    static std::shared_ptr<Engine::Sprite> LoadSpriteFromLocal(const std::string& spriteFileName);
    // The stored picture as a sprite pivoted at its lower-left corner, or none: a missing file
    // silently; a failed read, a file that is no picture or a read slower than `timeout` of scaled
    // game time with a report.
    static Engine::Task<std::shared_ptr<Engine::Sprite>> LoadSpriteFromLocalAsync(
        std::string spriteFileName, std::chrono::duration<double> timeout);

private:
    static Engine::Task<std::shared_ptr<Engine::Sprite>> LoadSpriteWithTimeoutAsync(
        std::filesystem::path filePath, std::chrono::duration<double> timeout);
    static Engine::Task<void> WriteBytesToFileAsync(std::filesystem::path filePath,
                                                    std::vector<std::uint8_t> bytes);
    static Engine::Task<std::vector<std::uint8_t>> ReadBytesFromFileAsync(
        std::filesystem::path filePath);
    static std::vector<std::uint8_t> ReadBytesFromFile(const std::filesystem::path& filePath);
    static std::filesystem::path PathOf(const std::string& spriteFileName);
    static std::shared_ptr<Engine::Sprite> WholeSprite(std::shared_ptr<Engine::Texture> texture,
                                                       Engine::Vec2 pivot);
};
