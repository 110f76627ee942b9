/*
 * Keeps one ordered list of entries, with an index from key to position, and serves loads, counted
 * releases and template instances from it. Code registrations and manifest entries both go through
 * Claim, which hands back the entry of a key or appends a blank one. Load and LoadLabel ask
 * CanGive whether an entry fits the type, then call Give, which runs the loader or reuses its
 * cached result and raises the count that Release lowers. Loads, key checks and Instantiate call
 * EnsureInitialized before they look anything up.
 */
#include "engine/assets/AssetService.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/assets/DataFolder.h"
#include "engine/assets/InvalidKeyException.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/World.h"
#include "engine/loop/Runtime.h"

namespace Engine {

namespace {

std::shared_ptr<void> ReadText(const AssetLocation& at) {
    // Binary mode keeps line endings as they are in the file. The asset is named by the stem, so
    // "texts/intro.json" gives "intro".
    std::ifstream in(at.path, std::ios::binary);
    if (!in) throw std::runtime_error("asset \"" + at.key + "\": cannot read " + at.path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return std::make_shared<TextAsset>(TextAsset{at.path.stem().string(), text.str()});
}

} // namespace

AssetService::AssetService() {
    // Text files need no outside service; pictures and sounds get their loaders from the render and
    // audio services at start-up.
    RegisterLoader("text", typeid(TextAsset), ReadText);
    RegisterLoader("json", typeid(TextAsset), ReadText);
}

AssetService& AssetService::Current() { return Runtime::Current().Service<AssetService>(); }

void AssetService::EnsureInitialized() {
    if (initialized_) return;
    // Set before the read, so a manifest that throws is not read again by the next call.
    initialized_ = true;
    std::filesystem::path file = DataFolder::Get() / "manifest.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    AssetManifest manifest = AssetManifest::Read(file);
    for (const std::string& problem : manifest.problems)
        std::fprintf(stderr, "assets: %s\n", problem.c_str());
    Add(manifest);
}

size_t AssetService::Add(const AssetManifest& manifest) {
    size_t added = 0;
    for (const AssetLocation& location : manifest.entries) {
        if (Find(location.key)) continue; // code registrations and earlier manifests win
        Entry& entry = Claim(location.key);
        entry.labels = location.labels;
        entry.file = location;
        ++added;
    }
    return added;
}

void AssetService::RegisterLoader(const std::string& type, std::type_index produced,
                                  AnyLoader loader) {
    loaders_[{type, produced}] = std::move(loader);
}

void AssetService::RegisterAsset(const std::string& key, std::type_index type,
                                 std::shared_ptr<void> asset, std::vector<std::string> labels) {
    // A key already present is overwritten in place: it keeps its position for label loads but
    // loses its old file, template, cached assets and counts.
    Entry& entry = Claim(key);
    entry = Entry{key, std::move(labels), std::nullopt, std::nullopt, type, std::move(asset), {}};
}

void AssetService::RegisterTemplate(Template source, std::vector<std::string> labels) {
    // Copied out first, because source is moved into the entry below while the key is still
    // needed.
    std::string key = source.key;
    Entry& entry = Claim(key);
    entry =
        Entry{key, std::move(labels), std::nullopt, std::move(source), std::nullopt, nullptr, {}};
}

AssetService::Entry* AssetService::Find(const std::string& key) {
    // The index holds positions, which stay right when entries_ grows. The returned pointer does
    // not: appending an entry may move them all.
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

AssetService::Entry& AssetService::Claim(const std::string& key) {
    if (Entry* existing = Find(key)) return *existing;
    index_.emplace(key, entries_.size());
    entries_.push_back(Entry{key, {}, std::nullopt, std::nullopt, std::nullopt, nullptr, {}});
    return entries_.back();
}

bool AssetService::HasKey(const std::string& key) {
    EnsureInitialized();
    return Find(key) != nullptr;
}

bool AssetService::CanGive(const Entry& entry, std::type_index type) const {
    // The type must match exactly; a base class of the registered type is refused. A template
    // entry has neither a code type nor a file, so it falls through to false and can only be
    // instantiated.
    if (entry.codeType) return *entry.codeType == type;
    if (entry.file) return loaders_.count({entry.file->type, type}) > 0;
    return false;
}

// Call only after CanGive said yes: the file branch dereferences entry.file and uses at() on the
// loaders.
std::shared_ptr<void> AssetService::Give(Entry& entry, std::type_index type) {
    if (entry.codeType) {
        ++entry.loaded[type].count;
        return entry.codeAsset;
    }
    // Each requested type has its own cache and count, so one "json" file read as two types is
    // loaded twice and released separately.
    Loaded& loaded = entry.loaded[type];
    if (!loaded.asset) {
        const AssetLocation& at = *entry.file;
        loaded.asset = loaders_.at({at.type, type})(at);
        if (!loaded.asset)
            throw std::runtime_error("asset \"" + at.key + "\" (" + at.type +
                                     ") could not be loaded from " + at.path.string());
    }
    // Counted only once the asset exists. A loader that throws or returns null leaves the count at
    // 0 and the cache empty, so the next load tries again.
    ++loaded.count;
    return loaded.asset;
}

std::shared_ptr<void> AssetService::Load(const std::string& key, std::type_index type) {
    EnsureInitialized();
    Entry* entry = Find(key);
    if (!entry) throw InvalidKeyException(key);
    if (!CanGive(*entry, type)) throw InvalidKeyException(key, " of the requested type");
    return Give(*entry, type);
}

std::vector<std::shared_ptr<void>> AssetService::LoadLabel(const std::string& label,
                                                           std::type_index type) {
    EnsureInitialized();
    // Collected before anything is loaded, so a label with no fitting entry throws without running
    // a loader.
    std::vector<Entry*> matching;
    for (Entry& entry : entries_)
        if (std::find(entry.labels.begin(), entry.labels.end(), label) != entry.labels.end() &&
            CanGive(entry, type))
            matching.push_back(&entry);
    if (matching.empty())
        throw InvalidKeyException(label, " carrying that label, of the requested type");
    std::vector<std::shared_ptr<void>> assets;
    assets.reserve(matching.size());
    for (Entry* entry : matching) assets.push_back(Give(*entry, type));
    return assets;
}

// Finds the load by the asset's address. After two loads the count is 2; the first release makes
// it 1, the second makes it 0 and empties the cache, and a third returns false. A code asset stays
// in its entry at 0.
bool AssetService::Release(const void* asset) {
    if (!asset) return false;
    for (Entry& entry : entries_)
        for (auto& [type, loaded] : entry.loaded) {
            bool same =
                entry.codeType ? entry.codeAsset.get() == asset : loaded.asset.get() == asset;
            // An entry with no load outstanding is passed over, since the same pointer may be
            // registered under another key that still has one.
            if (!same || loaded.count <= 0) continue;
            // A file asset's cache goes with its last load; the holders' own pointers keep it alive.
            if (--loaded.count == 0 && !entry.codeType) loaded.asset.reset();
            return true;
        }
    return false;
}

GameObject& AssetService::Instantiate(const std::string& key, Transform* parent) {
    EnsureInitialized();
    Entry* entry = Find(key);
    if (!entry) throw InvalidKeyException(key);
    if (!entry->objectTemplate) throw InvalidKeyException(key, " that is an object template");
    GameObject& instance = Engine::Instantiate(*entry->objectTemplate, parent);
    // Drops references that have become null, so the list does not keep growing with instances
    // destroyed elsewhere.
    instances_.erase(std::remove(instances_.begin(), instances_.end(), nullptr), instances_.end());
    instances_.emplace_back(instance);
    return instance;
}

bool AssetService::ReleaseInstance(GameObject& instance) {
    auto it = std::find_if(instances_.begin(), instances_.end(),
                           [&](const Ref<GameObject>& r) { return r.Get() == &instance; });
    if (it == instances_.end()) return false;
    // Forgotten before it is destroyed, so a second release of the same object finds nothing.
    instances_.erase(it);
    Destroy(instance);
    return true;
}

} // namespace Engine
