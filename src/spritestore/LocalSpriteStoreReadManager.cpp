#include "src/spritestore/LocalSpriteStoreReadManager.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/async/Exceptions.h"
#include "engine/async/FileAsync.h"
#include "engine/async/Scheduler.h"
#include "engine/loop/Time.h"
#include "engine/render/TextureConversion.h"
#include "src/foundation/LogHelper.h"

using Pelk::Utility::LogHelper;

std::filesystem::path LocalSpriteStoreReadManager::PathOf(const std::string& spriteFileName) {
    // Expects a relative name: when the right-hand side is an absolute path, the / operator drops
    // the data folder.
    return std::filesystem::path(Engine::Application::persistentDataPath()) / spriteFileName;
}

std::shared_ptr<Engine::Sprite> LocalSpriteStoreReadManager::WholeSprite(
    std::shared_ptr<Engine::Texture> texture, Engine::Vec2 pivot) {
    // The size is read before the texture is moved away below, so the two statements cannot be
    // merged or swapped. A 64x32 texture gives the rectangle (0, 0, 64, 32). The texture must not
    // be null.
    const Engine::Rect whole(0, 0, static_cast<float>(texture->width()),
                             static_cast<float>(texture->height()));
    return Engine::Sprite::Create(std::move(texture), whole, pivot);
}

Engine::Task<void> LocalSpriteStoreReadManager::SaveSpriteToLocalAsync(
    std::shared_ptr<Engine::Sprite> sprite, std::string spriteFileName) {
    // A null sprite is logged and the task completes normally, unlike a missing texture or a
    // failed encoding, which throw to the awaiting caller.
    if (!sprite) {
        LogHelper::LogError("Cannot save a null Sprite.");
        co_return;
    }
    // Our textures keep their pixels, so the whole texture is encoded as it is: no render target
    // or read-back is needed. A failure here, before the write, faults the task.
    if (!sprite->texture()) throw std::runtime_error("the sprite has no texture");
    std::string error;
    std::vector<std::uint8_t> png = Engine::EncodeToPNG(*sprite->texture(), &error);
    // Empty output is the sign that encoding failed; the reason is in the error text.
    if (png.empty()) throw std::runtime_error(error);
    try {
        co_await WriteBytesToFileAsync(PathOf(spriteFileName), std::move(png));
    } catch (const std::exception& e) {
        LogHelper::LogError(std::string("Error saving sprite to file: ") + e.what());
    }
}

std::shared_ptr<Engine::Sprite> LocalSpriteStoreReadManager::LoadSpriteFromLocal(
    const std::string& spriteFileName) {
    const std::filesystem::path path = PathOf(spriteFileName);
    std::error_code ec;
    // The overload with an error code returns false instead of throwing, so a path that cannot be
    // examined is handled like a missing file.
    if (std::filesystem::exists(path, ec)) {
        try {
            std::string error;
            auto texture =
                Engine::Texture::LoadFromBytes(ReadBytesFromFile(path), spriteFileName, &error);
            // Thrown so that a decoding failure meets a failed file read in the same catch, which
            // logs it and returns null.
            if (!texture) throw std::runtime_error(error);
            return WholeSprite(std::move(texture), {0.5f, 0.5f});
        } catch (const std::exception& e) {
            LogHelper::LogError(std::string("Error loading sprite from file: ") + e.what());
            return nullptr;
        }
    }
    // On the first run a missing file is no surprise, so it is logged only on later runs.
    if (!Engine::Application::isFirstRun())
        LogHelper::LogError("LoadSpriteFromLocal failure: File does not exist");
    return nullptr;
}

Engine::Task<std::shared_ptr<Engine::Sprite>> LocalSpriteStoreReadManager::LoadSpriteFromLocalAsync(
    std::string spriteFileName, std::chrono::duration<double> timeout) {
    const std::filesystem::path path = PathOf(spriteFileName);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) co_return nullptr;
    try {
        // The co_await inside the try is what brings the inner task's exception to this catch.
        // Read errors and the time-out are already handled inside, so this covers what throws
        // after the read.
        co_return co_await LoadSpriteWithTimeoutAsync(path, timeout);
    } catch (const std::exception&) {
        co_return nullptr;
    }
}

Engine::Task<std::shared_ptr<Engine::Sprite>>
LocalSpriteStoreReadManager::LoadSpriteWithTimeoutAsync(std::filesystem::path filePath,
                                                        std::chrono::duration<double> timeout) {
    std::vector<std::uint8_t> bytes;
    try {
        // The wait, not the read, ends at the time-out: the read finishes on its own and is
        // dropped. The time-out counts scaled game time and is checked once a frame.
        Engine::Task<std::vector<std::uint8_t>> read = ReadBytesFromFileAsync(filePath);
        double waited = 0;
        while (!read.IsCompleted()) {
            if (waited >= timeout.count()) throw Engine::TimeoutException();
            co_await Engine::NextFrame();
            waited += Engine::Time::deltaTime();
        }
        bytes = read.Result();
    } catch (const std::exception& e) {
        LogHelper::LogError(std::string("Error loading sprite from file: ") + e.what());
        co_return nullptr;
    }
    // A file that is no picture is a failed read, as it is for the synchronous read: no sprite.
    std::string error;
    auto texture = Engine::Texture::LoadFromBytes(bytes, filePath.filename().string(), &error);
    if (!texture) {
        LogHelper::LogError("Error loading sprite from file: " + error);
        co_return nullptr;
    }
    co_return WholeSprite(std::move(texture), {0.0f, 0.0f});
}

Engine::Task<void> LocalSpriteStoreReadManager::WriteBytesToFileAsync(
    std::filesystem::path filePath, std::vector<std::uint8_t> bytes) {
    // The picture goes to a file beside the target, which it replaces only once it is whole: a
    // write that fails (a full disk) leaves the picture saved before as it was.
    std::filesystem::path temporary = filePath;
    temporary += ".saving";
    std::error_code ignored;
    try {
        co_await Engine::WriteAllBytesAsync(temporary, std::move(bytes));
    } catch (...) {
        std::filesystem::remove(temporary, ignored);
        throw;
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, filePath, renamed);
    if (renamed) {
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error("cannot replace " + filePath.string() + ": " + renamed.message());
    }
}

Engine::Task<std::vector<std::uint8_t>> LocalSpriteStoreReadManager::ReadBytesFromFileAsync(
    std::filesystem::path filePath) {
    return Engine::ReadAllBytesAsync(std::move(filePath));
}

std::vector<std::uint8_t> LocalSpriteStoreReadManager::ReadBytesFromFile(
    const std::filesystem::path& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + filePath.string());
    // Stream-buffer iterators copy raw bytes without skipping white space, which would damage
    // binary data. The extra parentheses keep the line from being parsed as a function
    // declaration. An empty file gives an empty vector, not an error.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + filePath.string());
    return bytes;
}
