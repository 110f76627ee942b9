#pragma once
// Pelk::Utility::SingletonMono<T>: the base of scene services. Instance() returns the live T found
// in the loaded scenes, or makes one on a new object named "(singleton) " + T's full type name that
// is kept across scene loads; null outside play when none exists. A T found in a scene lives and
// dies with that scene. Main thread only (the lookup itself is serialised by a per-type lock).
//
// T declares its full name with namespace: static constexpr const char* kTypeFullName = "Pelk.Utility.SEPlayer";
#include <mutex>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace Pelk::Utility {

template <class T> class SingletonMono : public Engine::MonoBehaviour {
public:
    static T* Instance() {
        std::lock_guard<std::recursive_mutex> lock(_lock);
        if (T* live = _instance.Get()) return live;
        Engine::World* world = Engine::World::CurrentOrNull();
        if (!world) return nullptr;
        _instance = world->FindObjectOfType<T>();
        if (world->FindObjectsOfType<T>().size() > 1) return _instance.Get();
        if (!_instance && world->isPlaying()) {
            Engine::GameObject& go =
                Engine::GameObject::Create(std::string("(singleton) ") + T::kTypeFullName);
            T& made = go.AddComponent<T>();
            _instance = &made;
            if (isGolbal) Engine::DontDestroyOnLoad(go);
        }
        return _instance.Get();
    }
    static bool IsNull() { return !_instance; }
    static bool IsNotNull() { return static_cast<bool>(_instance); }
    // Destroys the live instance's object at once.
    static void DestroyImmediate() {
        if (T* live = _instance.Get()) Engine::DestroyImmediate(&live->gameObject());
    }

private:
    static inline Engine::Ref<T> _instance;
    static inline std::recursive_mutex _lock;
    static inline const bool isGolbal = true;
};

} // namespace Pelk::Utility
