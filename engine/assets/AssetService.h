#pragma once
// Engine::AssetService: the addressable assets of one runtime (a service, Runtime::Service), behind
// the Addressables facade. Assets are type-erased here; Addressables adds the types.
// An entry is one of: an asset registered in code (any type), an object template registered in
// code, or a file of the manifest, made into an object by the loader registered for its type and
// the C++ type asked for (several loaders may serve one file type: a "json" file can be read as a
// TextAsset or as a model with its own loader). Loaded file assets are cached and counted; Release
// undoes one load and the last one drops the cache. Main thread only.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetLocation.h"
#include "engine/assets/AssetManifest.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace Engine {

class AssetService {
public:
    using AnyLoader = std::function<std::shared_ptr<void>(const AssetLocation&)>;

    AssetService();
    static AssetService& Current();

    // Reads <data folder>/manifest.json the first time (a missing file is an empty manifest);
    // later calls do nothing. Throws std::runtime_error for a malformed manifest.
    void EnsureInitialized();
    // Adds a manifest's entries; keys already taken keep their entry. Returns the number added.
    size_t Add(const AssetManifest& manifest);

    void RegisterLoader(const std::string& type, std::type_index produced, AnyLoader loader);
    void RegisterAsset(const std::string& key, std::type_index type, std::shared_ptr<void> asset,
                       std::vector<std::string> labels);
    void RegisterTemplate(Template source, std::vector<std::string> labels);

    bool HasKey(const std::string& key);
    // Throw InvalidKeyException when nothing under the key (or label) can be had as that type;
    // a loader's failure comes out as std::runtime_error.
    std::shared_ptr<void> Load(const std::string& key, std::type_index type);
    std::vector<std::shared_ptr<void>> LoadLabel(const std::string& label, std::type_index type);
    // Undoes one load of the asset; false when it was not loaded through this service.
    bool Release(const void* asset);

    GameObject& Instantiate(const std::string& key, Transform* parent);
    // Destroys an instance made by Instantiate; false (and nothing done) for any other object.
    bool ReleaseInstance(GameObject& instance);

private:
    struct Loaded {
        std::shared_ptr<void> asset;
        int count = 0;
    };
    struct Entry {
        std::string key;
        std::vector<std::string> labels;
        std::optional<AssetLocation> file; // from the manifest
        std::optional<Template> objectTemplate;
        std::optional<std::type_index> codeType;
        std::shared_ptr<void> codeAsset;
        std::map<std::type_index, Loaded> loaded;
    };

    Entry* Find(const std::string& key);
    Entry& Claim(const std::string& key);
    bool CanGive(const Entry& entry, std::type_index type) const;
    std::shared_ptr<void> Give(Entry& entry, std::type_index type);

    bool initialized_ = false;
    std::vector<Entry> entries_; // in order of registration: label loads keep it
    std::unordered_map<std::string, size_t> index_;
    std::map<std::pair<std::string, std::type_index>, AnyLoader> loaders_;
    std::vector<Ref<GameObject>> instances_;
};

} // namespace Engine
