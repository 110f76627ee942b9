#pragma once
// Brask::Tools::MonoSingleton<T> and NormalSingleton<T>: the resource cache's own singleton bases.
// MonoSingleton finds a T in the loaded scenes or makes one on an object named after T's simple
// name under a shared object "Singletion" (not kept across scene loads). NormalSingleton holds one
// T made at static initialisation. Main thread only; no lock.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace Brask::Tools {

// T declares: static constexpr const char* kTypeName = "WebCacher";
template <class T> class MonoSingleton : public Engine::MonoBehaviour {
public:
    static T* Instance() {
        if (T* live = s_pInstance.Get()) return live;
        Engine::World* world = Engine::World::CurrentOrNull();
        if (!world) return nullptr;
        s_pInstance = world->FindObjectOfType<T>();
        if (!s_pInstance && s_bEnableAutoCreate) {
            Engine::GameObject* holder = world->FindByName("Singletion");
            if (!holder) holder = &Engine::GameObject::Create("Singletion");
            Engine::GameObject& go = Engine::GameObject::Create(T::kTypeName, &holder->transform());
            s_pInstance = &go.AddComponent<T>();
        }
        return s_pInstance.Get();
    }
    virtual void Initial() {}

protected:
    static inline Engine::Ref<T> s_pInstance;
    static inline bool s_bEnableAutoCreate = true;
};

template <class T> class NormalSingleton {
public:
    static T& Instance() { return s_pInstance; }
    virtual ~NormalSingleton() = default;
    virtual void Initial() {}

private:
    static inline T s_pInstance{};
};

} // namespace Brask::Tools
