#pragma once
// Engine::World: owns every GameObject and Scene of a running engine, runs the behaviours'
// per-frame callbacks for the player loop, and removes destroyed objects at the end of the frame.
// One world is current at a time (the player loop makes it); main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Engine {

class MonoBehaviour;

class World {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // Objects
    GameObject& CreateObject(std::string name, Transform* parent);
    // Marks the object (and its children) or component destroyed now; removal waits for the end of the frame.
    void Destroy(Object* object);
    // Destroys at once, running OnDisable/OnDestroy now; the memory is released with the
    // rest of the frame's destroyed objects at the end of the frame.
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject& object);
    // Removes what was destroyed this frame, running OnDisable and OnDestroy first.
    void FlushDestroyed();
    // Destroys every object (engine shut-down).
    void DestroyAll();

    // Construction: while a builder runs, added components wait for their Awake/OnEnable until the
    // whole tree exists (so the builder can wire fields first, as a loaded template would).
    void Construct(const std::function<void()>& builder);

    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& go : objects_) {
            if (go->IsDestroyed() || !go->scene().isLoaded()) continue;
            if (!includeInactive && !go->activeInHierarchy()) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& go : objects_) {
            if (go->IsDestroyed() || !go->scene().isLoaded()) continue;
            if (!includeInactive && !go->activeInHierarchy()) continue;
            for (T* t : go->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    // Live objects in creation order.
    std::vector<GameObject*> Objects() const;
    // Calls visit(object) for each live object in creation order, without making a list.
    template <class Visit> void ForEachObject(Visit visit) const {
        for (auto& go : objects_)
            if (!go->IsDestroyed()) visit(*go);
    }
    // Root objects of a scene, in creation order.
    std::vector<GameObject*> RootObjects(const Scene& scene) const;
    GameObject* FindByName(std::string_view name) const;

    // Scenes
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Loads a registered scene additively; throws std::out_of_range for an unknown name.
    Scene& LoadScene(const std::string& name);
    // Destroys the scene's objects; false when no loaded scene has that name.
    bool UnloadScene(const std::string& name);
    Scene* GetSceneByName(const std::string& name) const;
    Scene& activeScene() const { return *activeScene_; }
    void SetActiveScene(Scene& scene) { activeScene_ = &scene; }
    Scene& dontDestroyOnLoadScene() const { return *ddolScene_; }
    std::vector<Scene*> LoadedScenes() const;

    // Player loop callbacks
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    void RunFixedUpdate();
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    bool isPlaying() const { return playing_; }
    void SetPlaying(bool playing) { playing_ = playing; }

private:
    friend class GameObject;
    friend class Component;
    void RegisterComponent(Component& c);
    bool ConstructionSuspended() const { return constructionDepth_ > 0; }
    void RemoveFinalized();
    Scene& NewScene(const std::string& name);
    // The behaviours called in one per-frame pass: started, active and enabled, in the order
    // they were registered. The list changes only between runs of its pass: behaviours that
    // join wait in `joining`, and those that leave are skipped, then dropped at the next run.
    struct PassList {
        std::vector<MonoBehaviour*> members;
        std::vector<MonoBehaviour*> joining;
        bool anyLeft = false;
        bool running = false;
    };
    friend class MonoBehaviour;
    void BehaviourEnabled(MonoBehaviour& b);
    void BehaviourDisabled(MonoBehaviour& b);
    void JoinPasses(MonoBehaviour& b);
    void Settle(PassList& list, unsigned bit);
    void RunPass(unsigned bit, void (MonoBehaviour::*callback)());
    void SendToActive(const std::function<void(MonoBehaviour&)>& fn);
    void DestroyNow(Object* object);
    static bool Finalized(const Object* object);

    // Counts the passes over the behaviours under way; memory is not released while one runs.
    struct PassGuard {
        int& depth;
        explicit PassGuard(int& d) : depth(d) { ++depth; }
        ~PassGuard() { --depth; }
        PassGuard(const PassGuard&) = delete;
        PassGuard& operator=(const PassGuard&) = delete;
    };

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<MonoBehaviour*> behaviours_; // every registered behaviour (application events)
    PassList passes_[3];                     // Update, LateUpdate, FixedUpdate
    std::vector<MonoBehaviour*> starting_;   // enabled, waiting for their Start
    unsigned long nextBehaviourOrder_ = 0;
    std::vector<Object*> destroyQueue_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::map<std::string, SceneBuilder> builders_;
    Scene* activeScene_ = nullptr;
    Scene* ddolScene_ = nullptr;
    Scene* defaultScene_ = nullptr;
    Scene* buildingScene_ = nullptr;
    std::vector<std::pair<std::shared_ptr<detail::ObjectState>, Component*>> pendingActivation_;
    int nextSceneHandle_ = 0;
    int constructionDepth_ = 0;
    int passDepth_ = 0;
    bool anyFinalized_ = false; // something awaits removal (skips the removal pass otherwise)
    bool playing_ = true;
    World* previous_ = nullptr;
};

// Free functions in the style of the engine's scripting API, acting on the current world.
void Destroy(Object* object);
inline void Destroy(Object& object) { Destroy(&object); }
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject& object);

} // namespace Engine
