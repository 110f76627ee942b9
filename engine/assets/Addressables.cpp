/*
 * Hands calls on to the AssetService of the current runtime, or to World for scenes. The
 * asynchronous forms do the work before they return and turn an exception from it into a failed
 * task, so the caller meets the failure when it looks at the task.
 */
#include "engine/assets/Addressables.h"

#include "engine/core/World.h"

namespace Engine {

Task<void> Addressables::InitializeAsync() {
    try {
        Service().EnsureInitialized();
        return CompletedTask();
    } catch (...) {
        return FromException<void>(std::current_exception());
    }
}

void Addressables::LoadManifest(const std::filesystem::path& file) {
    AssetService& service = Service();
    // The data folder's own manifest goes in first, so the entries of this file are added after
    // it. The file is read before Add is called, so one that cannot be read adds nothing.
    service.EnsureInitialized();
    service.Add(AssetManifest::Read(file));
}

void Addressables::RegisterText(const std::string& key, std::string text,
                                std::vector<std::string> labels) {
    // T is deduced as TextAsset, so LoadAsset<TextAsset> is the lookup that matches. The asset
    // also holds its own copy of the key.
    RegisterAsset(key, std::make_shared<TextAsset>(TextAsset{key, std::move(text)}),
                  std::move(labels));
}

void Addressables::RegisterTemplate(Template source, std::vector<std::string> labels) {
    Service().RegisterTemplate(std::move(source), std::move(labels));
}

bool Addressables::HasKey(const std::string& key) { return Service().HasKey(key); }

GameObject& Addressables::Instantiate(const std::string& key, Transform* parent) {
    return Service().Instantiate(key, parent);
}

Task<Ref<GameObject>> Addressables::InstantiateAsync(const std::string& key, Transform* parent) {
    try {
        // The object exists by the time the task is returned, even if nobody awaits it.
        return FromResult(Ref<GameObject>(Instantiate(key, parent)));
    } catch (...) {
        return FromException<Ref<GameObject>>(std::current_exception());
    }
}

bool Addressables::ReleaseInstance(GameObject& instance) {
    return Service().ReleaseInstance(instance);
}

Task<Scene*> Addressables::LoadSceneAsync(const std::string& key) {
    World& world = World::Current();
    // Checked first, so an unknown key gives an InvalidKeyException as it does for assets; a
    // failure while loading a known scene keeps its own exception type.
    if (!world.HasScene(key))
        return FromException<Scene*>(
            std::make_exception_ptr(InvalidKeyException(key, " that is a scene")));
    try {
        return FromResult(&world.LoadScene(key));
    } catch (...) {
        return FromException<Scene*>(std::current_exception());
    }
}

} // namespace Engine
