#pragma once
// Engine::Component: something attached to a GameObject. The object owns its components;
// hold a Ref<T> to keep a reference across frames. Main thread only.
//
// Life-cycle callbacks (in the order the engine calls them):
//   Awake     once, when the object is first active in the hierarchy (or at once when added to one);
//   OnEnable  each time the component becomes active and enabled;
//   Start     (behaviours) once, before the first Update;
//   OnDisable each time it stops being active and enabled, including on destruction;
//   OnDestroy once, at destruction, if Awake ran.
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    // Whether the component takes part in life-cycle callbacks now (behaviours add an enabled flag).
    virtual bool enabledSelf() const { return true; }
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // For behaviours that switch their enabled flag: runs OnEnable / OnDisable as needed.
    void RefreshEnabledState();

private:
    friend class GameObject;
    friend class World;
    void CallAwake();
    void CallEnable();
    void CallDisable();
    void CallDestroy();
    // Told, before OnEnable / OnDisable, that the component became active and enabled (true)
    // or stopped being so (false). Behaviours join or leave the world's per-frame passes here.
    virtual void ActiveAndEnabledChanged(bool /*now*/) {}

    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool destroyCalled_ = false;
    bool finalized_ = false; // callbacks done; memory released at the next removal pass
};

} // namespace Engine
