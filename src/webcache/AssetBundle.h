#pragma once
// AssetBundle: an asset bundle opened from downloaded bytes. The engine has no bundle reader yet, so a
// bundle here holds its bytes and serves no assets; unloading drops the bytes. Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Brask::Tools::UWebCache {

class AssetBundle {
public:
    // Null when there is nothing to open.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes) {
        if (bytes.empty()) return nullptr;
        auto bundle = std::shared_ptr<AssetBundle>(new AssetBundle());
        bundle->bytes_ = std::move(bytes);
        return bundle;
    }

    // Frees the bundle's own data; objects already loaded from it stay when unloadAllLoadedObjects
    // is false (a bundle here has none).
    void Unload(bool unloadAllLoadedObjects) {
        (void)unloadAllLoadedObjects;
        bytes_.clear();
        bytes_.shrink_to_fit();
        unloaded_ = true;
    }
    bool unloaded() const { return unloaded_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    AssetBundle() = default;
    std::vector<std::uint8_t> bytes_;
    bool unloaded_ = false;
};

} // namespace Brask::Tools::UWebCache
