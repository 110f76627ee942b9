#pragma once
// Engine::Behaviour and Engine::MonoBehaviour: components with an enabled flag and the per-frame
// callbacks. The player loop calls Start before a behaviour's first Update, then Update and
// LateUpdate every frame and FixedUpdate every fixed step while it is active and enabled.
// Application callbacks reach every active behaviour. Main thread only.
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

private:
    friend class World;
    bool started_ = false;
};

} // namespace Engine
