#pragma once
// Engine::Addressables: the addressable-asset service of the current runtime. Assets are found by
// key (or by label) and come as std::shared_ptr<T>:
//   - registered in code: data objects (RegisterAsset), object templates (RegisterTemplate);
//   - listed in <data folder>/manifest.json (see AssetManifest), read on InitializeAsync or the
//     first lookup, and made by the loader registered for the entry's type and T (RegisterLoader;
//     "text" and "json" files load as TextAsset without one).
// A key (or label) with nothing of type T is an InvalidKeyException, thrown by the synchronous
// calls and carried by the tasks of the asynchronous ones; a loader's failure is a
// std::runtime_error. The asynchronous calls do their work at once on the calling thread and return
// a finished task, so that awaiting them costs no frame. Main thread only; needs a running Runtime.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/AssetLocation.h"
#include "engine/assets/AssetService.h"
#include "engine/assets/InvalidKeyException.h"
#include "engine/assets/TextAsset.h"
#include "engine/async/Task.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace Engine {

class Addressables {
public:
    template <class T> using Loader = std::function<std::shared_ptr<T>(const AssetLocation&)>;

    // Reads the manifest of the data folder (once); the task fails when it is malformed.
    static Task<void> InitializeAsync();
    // Adds the entries of another manifest file; throws std::runtime_error when it is unreadable or malformed.
    static void LoadManifest(const std::filesystem::path& file);

    // How files of a manifest type become a T (a later loader for the same type and T replaces the earlier).
    template <class T> static void RegisterLoader(const std::string& type, Loader<T> loader) {
        Service().RegisterLoader(type, typeid(T),
                                 [loader = std::move(loader)](const AssetLocation& at) {
                                     return std::static_pointer_cast<void>(loader(at));
                                 });
    }
    // An object made in code, under a key (replacing what the key held).
    template <class T> static void RegisterAsset(const std::string& key, std::shared_ptr<T> asset,
                                                 std::vector<std::string> labels = {}) {
        Service().RegisterAsset(key, typeid(T), std::static_pointer_cast<void>(std::move(asset)),
                                std::move(labels));
    }
    static void RegisterText(const std::string& key, std::string text,
                             std::vector<std::string> labels = {});
    // An object template under its key.
    static void RegisterTemplate(Template source, std::vector<std::string> labels = {});

    static bool HasKey(const std::string& key);

    template <class T> static std::shared_ptr<T> LoadAsset(const std::string& key) {
        return std::static_pointer_cast<T>(Service().Load(key, typeid(T)));
    }
    template <class T> static Task<std::shared_ptr<T>> LoadAssetAsync(const std::string& key) {
        try {
            return FromResult(LoadAsset<T>(key));
        } catch (...) {
            return FromException<std::shared_ptr<T>>(std::current_exception());
        }
    }

    // Every asset of type T that carries the label, in registration order; each is also handed to
    // `each` as it loads.
    template <class T> static std::vector<std::shared_ptr<T>> LoadAssets(
        const std::string& label, const std::function<void(const std::shared_ptr<T>&)>& each = {}) {
        std::vector<std::shared_ptr<T>> assets;
        for (auto& any : Service().LoadLabel(label, typeid(T))) {
            assets.push_back(std::static_pointer_cast<T>(any));
            if (each) each(assets.back());
        }
        return assets;
    }
    template <class T> static Task<std::vector<std::shared_ptr<T>>> LoadAssetsAsync(
        const std::string& label, const std::function<void(const std::shared_ptr<T>&)>& each = {}) {
        try {
            return FromResult(LoadAssets<T>(label, each));
        } catch (...) {
            return FromException<std::vector<std::shared_ptr<T>>>(std::current_exception());
        }
    }

    // Undoes one load; false when the asset did not come from here.
    template <class T> static bool Release(const std::shared_ptr<T>& asset) {
        return Service().Release(static_cast<const void*>(asset.get()));
    }

    // A new instance of the template under the key, made under parent in the parent's space
    // (nullptr: at the root of the active scene), and tracked for ReleaseInstance.
    static GameObject& Instantiate(const std::string& key, Transform* parent = nullptr);
    static Task<Ref<GameObject>> InstantiateAsync(const std::string& key,
                                                  Transform* parent = nullptr);
    // Destroys an instance made here and returns true; any other object is left alone (false).
    static bool ReleaseInstance(GameObject& instance);

    // Loads the scene registered in the world under the key, added to the loaded scenes.
    static Task<Scene*> LoadSceneAsync(const std::string& key);

private:
    static AssetService& Service() { return AssetService::Current(); }
};

} // namespace Engine
