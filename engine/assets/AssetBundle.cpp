/*
 * Opens bundles, turns their entries into shared objects through registered loaders, and tracks
 * what the engine still holds. Both ways of loading a bundle meet in Open, which checks the
 * preamble and table before the bundle enters a process-wide registry. A load goes through
 * FindLoader to LoadEntry, which reads the bytes, runs the loader and caches the result in the
 * bundle. Close empties that cache, and assets to be kept move to the registry, where
 * ReleaseUnreferencedAssets later drops those without another owner.
 */
#include "engine/assets/AssetBundle.h"

#include <algorithm>
#include <exception>
#include <set>
#include <type_traits>

#include "engine/assets/TextAsset.h"

namespace Engine {

namespace {

// What is shared by every bundle. Lock order: `mutex` before a bundle's own lock (a bundle never
// takes `mutex` while holding its own), and `loaderMutex` is taken alone, from anywhere.
struct BundleRegistry {
    std::mutex loaderMutex;
    std::map<std::pair<std::string, std::type_index>, AssetBundle::AnyLoader> loaders;
    std::mutex mutex;
    std::set<AssetBundle*> open;
    // Assets of bundles unloaded with their assets kept, until nobody else holds them.
    std::vector<std::shared_ptr<void>> kept;
};

std::shared_ptr<void> ReadText(const BundleAsset& asset) {
    return std::make_shared<TextAsset>(TextAsset{asset.name(), asset.text()});
}

BundleRegistry& Registry() {
    // Never destroyed: bundles held by static objects may outlive any static registry.
    static auto* registry = [] {
        auto* r = new BundleRegistry();
        for (const char* type : {"text", "json", "bytes"})
            r->loaders.emplace(
                std::make_pair(std::string(type), std::type_index(typeid(TextAsset))), ReadText);
        return r;
    }();
    return *registry;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Drops every held asset nobody else holds; repeated because releasing one (a sprite) can leave
// another (its texture) held only here.
template <class Holder> std::size_t DropUnreferenced(Holder& holder) {
    std::size_t released = 0;
    for (auto it = holder.begin(); it != holder.end();) {
        // The return type must be a reference: a lambda returning by value would copy the pointer,
        // the count would be at least 2, and nothing would ever be released.
        const std::shared_ptr<void>& asset = [&]() -> const std::shared_ptr<void>& {
            if constexpr (std::is_same_v<typename Holder::value_type, std::shared_ptr<void>>)
                return *it;
            else
                return it->second;
        }();
        if (asset.use_count() == 1) {
            it = holder.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

} // namespace

AssetBundle::AssetBundle(std::string name, AssetBundleTable table)
    : name_(std::move(name)), table_(std::move(table)) {}

// Close takes this bundle out of the registry before its members go, so `open` is not left with a
// dangling pointer. After an earlier Unload the cache is already empty and nothing more is kept.
AssetBundle::~AssetBundle() { Close(true); }

void AssetBundle::RegisterAnyLoader(const std::string& type, std::type_index produced,
                                    AnyLoader loader) {
    BundleRegistry& registry = Registry();
    std::lock_guard lock(registry.loaderMutex);
    registry.loaders[{type, produced}] = std::move(loader);
}

// Returns a copy, so the loader runs after loaderMutex is released. A loader that loads another
// asset comes back here, and would deadlock on the non-recursive mutex if it were still held. An
// empty function means no loader.
AssetBundle::AnyLoader AssetBundle::FindLoader(const std::string& type, std::type_index produced) {
    BundleRegistry& registry = Registry();
    std::lock_guard lock(registry.loaderMutex);
    auto it = registry.loaders.find({type, produced});
    return it == registry.loaders.end() ? AnyLoader{} : it->second;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& file,
                                                       std::string* error) {
    auto stream = std::make_unique<std::ifstream>(file, std::ios::binary | std::ios::ate);
    std::error_code ec;
    if (!*stream || !std::filesystem::is_regular_file(file, ec)) {
        SetError(error, file.string() + ": cannot open the asset bundle");
        return nullptr;
    }
    const auto size = static_cast<std::uint64_t>(stream->tellg());
    stream->seekg(0);
    std::string reason;
    auto bundle = Open(file.filename().string(), {}, std::move(stream), size, &reason);
    if (!bundle) SetError(error, file.string() + ": " + reason);
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                         std::string* error) {
    const std::uint64_t size = bytes.size();
    return Open("", std::move(bytes), nullptr, size, error);
}

std::shared_ptr<AssetBundle> AssetBundle::Open(std::string name, std::vector<std::uint8_t> memory,
                                               std::unique_ptr<std::ifstream> file,
                                               std::uint64_t fileSize, std::string* error) {
    std::uint8_t preamble[AssetBundleFormat::kPreambleSize] = {};
    std::size_t have = static_cast<std::size_t>(
        std::min<std::uint64_t>(fileSize, AssetBundleFormat::kPreambleSize));
    if (file) {
        file->read(reinterpret_cast<char*>(preamble), static_cast<std::streamsize>(have));
        if (!*file) have = 0;
    } else {
        std::copy_n(memory.begin(), have, preamble);
    }
    std::uint32_t tableSize = 0;
    std::string reason;
    if (!AssetBundleFormat::ReadPreamble(preamble, have, tableSize, reason)) {
        SetError(error, reason);
        return nullptr;
    }
    // Checked before the table is allocated and copied: with a table size of 100, a bundle of 90
    // bytes is refused because 116 are needed. The copy from memory below has no bounds check of
    // its own.
    if (fileSize < AssetBundleFormat::kPreambleSize + tableSize) {
        SetError(error, "damaged asset bundle: cut off in its table");
        return nullptr;
    }
    std::vector<std::uint8_t> tableBytes(tableSize);
    if (file) {
        file->read(reinterpret_cast<char*>(tableBytes.data()), tableSize);
        if (!*file) {
            SetError(error, "damaged asset bundle: unreadable table");
            return nullptr;
        }
    } else {
        std::copy_n(memory.begin() + AssetBundleFormat::kPreambleSize, tableSize,
                    tableBytes.begin());
    }
    AssetBundleTable table;
    if (!AssetBundleFormat::ParseTable(tableBytes.data(), tableSize, fileSize, table, reason)) {
        SetError(error, reason);
        return nullptr;
    }
    std::shared_ptr<AssetBundle> bundle(new AssetBundle(std::move(name), std::move(table)));
    bundle->memory_ = std::move(memory);
    bundle->file_ = std::move(file);
    // The bundle is registered last, once its bytes or stream are in place, because a sweep on
    // another thread can reach it from here on.
    BundleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.open.insert(bundle.get());
    return bundle;
}

// Takes no lock because the table stays unchanged after construction; Close leaves it alone too,
// so names can still be listed after Unload. A name shared by several types appears once, at its
// first position.
std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& entry : table_.entries)
        if (std::find(names.begin(), names.end(), entry.name) == names.end())
            names.push_back(entry.name);
    return names;
}

bool AssetBundle::Contains(const std::string& name) const {
    return std::any_of(table_.entries.begin(), table_.entries.end(),
                       [&](const AssetBundleEntry& e) { return e.name == name; });
}

bool AssetBundle::unloaded() const {
    std::lock_guard lock(mutex_);
    return unloaded_;
}

std::vector<std::uint8_t> AssetBundle::ReadBytes(const AssetBundleEntry& entry) {
    std::lock_guard lock(mutex_);
    if (unloaded_) return {};
    // The entry must come from this bundle's table, where ParseTable has checked that its range
    // lies inside the data. With a 100-byte table the data starts at 116, so offset 12 means byte
    // 128.
    const std::uint64_t at = table_.dataStart + entry.offset;
    if (!file_) {
        auto begin = memory_.begin() + static_cast<std::ptrdiff_t>(at);
        return {begin, begin + static_cast<std::ptrdiff_t>(entry.size)};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry.size));
    // Clears the failure a previous read may have left; otherwise the seek and every later read
    // would fail too.
    file_->clear();
    file_->seekg(static_cast<std::streamoff>(at));
    file_->read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(entry.size));
    if (!*file_) return {};
    return bytes;
}

std::shared_ptr<void> AssetBundle::LoadAny(const std::string& name, std::type_index type,
                                           std::string* error) {
    // Held while the loader runs. The mutex is recursive so that a loader can load more from this
    // bundle on the same thread; other threads wait, and so do not build the same asset a second
    // time.
    std::lock_guard lock(mutex_);
    if (unloaded_) {
        SetError(error, "the asset bundle " + name_ + " is unloaded");
        return nullptr;
    }
    bool named = false;
    for (const AssetBundleEntry& entry : table_.entries) {
        if (entry.name != name) continue;
        named = true;
        // The first entry of this name with a suitable loader decides, even if its load then
        // fails. With "hero" stored as texture and then as text, a request for TextAsset passes
        // over the texture unless a loader is registered for that pair.
        if (AnyLoader loader = FindLoader(entry.type, type))
            return LoadEntry(entry, loader, type, error);
    }
    SetError(error, named ? "asset \"" + name + "\" is not of the requested type"
                          : "no asset \"" + name + "\" in the bundle");
    return nullptr;
}

std::vector<std::shared_ptr<void>> AssetBundle::LoadAllAny(std::type_index type) {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<void>> out;
    if (unloaded_) return out;
    for (const AssetBundleEntry& entry : table_.entries)
        if (AnyLoader loader = FindLoader(entry.type, type))
            if (auto asset = LoadEntry(entry, loader, type, nullptr)) out.push_back(asset);
    return out;
}

// Callers hold mutex_, which covers the cache lookup, the read and the insertion. Only successes
// are cached, so a failed asset is tried again on the next request.
std::shared_ptr<void> AssetBundle::LoadEntry(const AssetBundleEntry& entry, const AnyLoader& loader,
                                             std::type_index type, std::string* error) {
    CacheKey key{entry.name, type};
    if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
    const std::vector<std::uint8_t> bytes = ReadBytes(entry);
    // ReadBytes returns an empty vector on failure; comparing sizes tells that apart from an entry
    // that really has 0 bytes.
    if (bytes.size() != entry.size) {
        SetError(error, "asset \"" + entry.name + "\" cannot be read from the bundle");
        return nullptr;
    }
    try {
        std::shared_ptr<void> asset = loader(BundleAsset{entry, bytes, *this});
        if (!asset) {
            SetError(error, "asset \"" + entry.name + "\" did not load");
            return nullptr;
        }
        loaded_.emplace(key, asset);
        return asset;
    } catch (const std::exception& e) {
        SetError(error, "asset \"" + entry.name + "\": " + e.what());
        return nullptr;
    }
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) { Close(!unloadAllLoadedObjects); }

void AssetBundle::Close(bool keepLoaded) {
    // Declared ahead of the registry lock so that it is destroyed after that lock is released: an
    // asset's destructor may then use the registry without deadlock.
    std::map<CacheKey, std::shared_ptr<void>> loaded;
    {
        std::lock_guard lock(mutex_);
        loaded.swap(loaded_);
        unloaded_ = true;
        file_.reset();
        memory_.clear();
        memory_.shrink_to_fit();
    }
    // Taken only after the bundle's lock is released, since the reverse nesting could deadlock
    // with a sweep, which holds the registry while locking each bundle.
    BundleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.open.erase(this);
    if (keepLoaded)
        for (auto& [key, asset] : loaded) registry.kept.push_back(std::move(asset));
    // Assets dropped here are released when `loaded` goes, outside the bundle's lock.
}

std::size_t AssetBundle::ReleaseUnreferencedLocked() {
    std::lock_guard lock(mutex_);
    return DropUnreferenced(loaded_);
}

std::size_t AssetBundle::ReleaseUnreferencedAssets() {
    BundleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    std::size_t total = 0;
    // Runs until a full pass releases nothing, since one holder's asset may keep another's alive.
    // If a texture is visited before the sprite that holds it, pass one drops the sprite, pass two
    // the texture, pass three finds nothing and 2 is returned.
    for (;;) {
        std::size_t released = DropUnreferenced(registry.kept);
        for (AssetBundle* bundle : registry.open) released += bundle->ReleaseUnreferencedLocked();
        if (released == 0) return total;
        total += released;
    }
}

std::size_t AssetBundle::HeldAssetCount() {
    BundleRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    std::size_t count = registry.kept.size();
    for (AssetBundle* bundle : registry.open) {
        std::lock_guard bundleLock(bundle->mutex_);
        count += bundle->loaded_.size();
    }
    return count;
}

} // namespace Engine
