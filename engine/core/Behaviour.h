#pragma once
// Engine::Behaviour and Engine::MonoBehaviour: components with an enabled flag and the per-frame
// callbacks. The player loop calls Start before a behaviour's first Update, then Update and
// LateUpdate every frame and FixedUpdate every fixed step while it is active and enabled.
// Application callbacks reach every active behaviour. Main thread only.
#include <type_traits>

#include "engine/core/Component.h"

namespace Engine {

class Collider2D;

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool enabledSelf() const override { return enabled_; }

private:
    bool enabled_ = true;
};

class MonoBehaviour : public Behaviour {
public:
    ~MonoBehaviour() override;

    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Physics: another collider began touching one of this object's colliders (delivered after the step).
    virtual void OnCollisionEnter2D(Collider2D& /*other*/) {}

    bool started() const { return started_; }

    // The per-frame passes, one bit each; a behaviour is called only in the passes it overrides.
    enum Pass : unsigned { UpdatePass = 1, LateUpdatePass = 2, FixedUpdatePass = 4, AllPasses = 7 };
    // The passes T overrides. A callback that cannot be named from here (declared non-public or
    // overloaded) counts as overridden.
    template <class T> static constexpr unsigned PassesOf() {
        unsigned passes = 0;
        if constexpr (requires { &T::Update; }) {
            if (!IsOwn(&T::Update)) passes |= UpdatePass;
        } else {
            passes |= UpdatePass;
        }
        if constexpr (requires { &T::LateUpdate; }) {
            if (!IsOwn(&T::LateUpdate)) passes |= LateUpdatePass;
        } else {
            passes |= LateUpdatePass;
        }
        if constexpr (requires { &T::FixedUpdate; }) {
            if (!IsOwn(&T::FixedUpdate)) passes |= FixedUpdatePass;
        } else {
            passes |= FixedUpdatePass;
        }
        return passes;
    }

private:
    friend class World;
    friend class GameObject;
    void ActiveAndEnabledChanged(bool now) final;
    // A callback named through a derived class has this type only when it is the one declared
    // here, that is, not overridden.
    template <class M> static constexpr bool IsOwn(M) {
        return std::is_same_v<M, void (MonoBehaviour::*)()>;
    }

    // Kept by the world that registered it.
    World* world_ = nullptr;
    unsigned long order_ = 0;     // registration order: the order of every pass
    unsigned passes_ = AllPasses; // the passes it overrides
    unsigned listedIn_ = 0;       // the passes whose lists hold it (joined or joining)
    bool started_ = false;
    bool running_ = false;     // started, active and enabled: called in its passes
    bool startQueued_ = false; // waiting for its Start
};

} // namespace Engine
