#pragma once
// Engine::AssetBundle: an open asset bundle (the data-only format of AssetBundleFormat.h), read
// from a file or from bytes in memory. Assets are taken by name and C++ type: the asset's type in
// the bundle and the C++ type pick the loader (RegisterLoader; "text", "json" and "bytes" load as
// TextAsset everywhere, render registers "texture" and "sprite"). An asset loaded twice is the same
// object.
//
// Unload(false) closes the bundle and keeps what was loaded from it: those assets stay in the
// engine's table of loaded assets until Resources::UnloadUnusedAssets finds nobody else holding
// them. Unload(true) closes the bundle and drops its loaded assets at once: they live on only
// where a caller still holds them. A bundle that goes away without Unload unloads keeping its
// assets. Thread-safe; a loader may load other assets of its bundle.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/AssetBundleFormat.h"
#include "engine/assets/BundleAsset.h"

namespace Engine {

class AssetBundle {
public:
    template <class T> using Loader = std::function<std::shared_ptr<T>(const BundleAsset&)>;
    using AnyLoader = std::function<std::shared_ptr<void>(const BundleAsset&)>;

    // Opens a bundle file: its table is read and checked now, assets are read when loaded (the file
    // stays open until Unload). Null with the reason in *error when the file is missing, is not a
    // bundle or is damaged.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& file,
                                                     std::string* error = nullptr);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                       std::string* error = nullptr);

    // How assets of a bundle type become a T (a later loader for the same pair replaces the
    // earlier). A loader throws std::exception for an asset it cannot make.
    template <class T> static void RegisterLoader(const std::string& type, Loader<T> loader) {
        RegisterAnyLoader(type, typeid(T), [loader = std::move(loader)](const BundleAsset& asset) {
            return std::static_pointer_cast<void>(loader(asset));
        });
    }

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // The file name of a bundle from a file; "" for one from memory.
    const std::string& name() const { return name_; }
    const std::vector<AssetBundleEntry>& entries() const { return table_.entries; }
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(const std::string& name) const;
    bool unloaded() const;

    // The asset of that name as a T; null (with the reason in *error) when the bundle has no such
    // name, nothing under it can be a T, its loader fails or the bundle is unloaded.
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& name, std::string* error = nullptr) {
        return std::static_pointer_cast<T>(LoadAny(name, typeid(T), error));
    }
    // Every asset that can be a T, in the bundle's order; assets whose loader fails are left out.
    template <class T> std::vector<std::shared_ptr<T>> LoadAllAssets() {
        std::vector<std::shared_ptr<T>> out;
        for (auto& any : LoadAllAny(typeid(T))) out.push_back(std::static_pointer_cast<T>(any));
        return out;
    }
    // The raw bytes of an entry (empty when unloaded or unreadable).
    std::vector<std::uint8_t> ReadBytes(const AssetBundleEntry& entry);

    void Unload(bool unloadAllLoadedObjects);

    // Releases every loaded asset (of open bundles, and kept from unloaded ones) that nothing
    // outside the engine holds. Returns how many were released. Resources::UnloadUnusedAssets.
    static std::size_t ReleaseUnreferencedAssets();
    // How many assets the engine holds for bundles (open or unloaded keeping their assets).
    static std::size_t HeldAssetCount();

private:
    using CacheKey = std::pair<std::string, std::type_index>;

    AssetBundle(std::string name, AssetBundleTable table);
    static void RegisterAnyLoader(const std::string& type, std::type_index produced,
                                  AnyLoader loader);
    static AnyLoader FindLoader(const std::string& type, std::type_index produced);
    static std::shared_ptr<AssetBundle> Open(std::string name, std::vector<std::uint8_t> memory,
                                             std::unique_ptr<std::ifstream> file,
                                             std::uint64_t fileSize, std::string* error);
    std::shared_ptr<void> LoadAny(const std::string& name, std::type_index type,
                                  std::string* error);
    std::vector<std::shared_ptr<void>> LoadAllAny(std::type_index type);
    std::shared_ptr<void> LoadEntry(const AssetBundleEntry& entry, const AnyLoader& loader,
                                    std::type_index type, std::string* error);
    std::size_t ReleaseUnreferencedLocked();
    void Close(bool keepLoaded);

    std::string name_;
    AssetBundleTable table_;
    mutable std::recursive_mutex mutex_;
    bool unloaded_ = false;
    std::vector<std::uint8_t> memory_;    // the whole bundle, for one from memory
    std::unique_ptr<std::ifstream> file_; // the open file, for one from a file
    std::map<CacheKey, std::shared_ptr<void>> loaded_;
};

} // namespace Engine
