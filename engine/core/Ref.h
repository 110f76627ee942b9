#pragma once
// Engine::Ref<T>: a weak handle to an engine object. It reads as null from the moment the object
// is destroyed, so anything that outlives a frame (tweens, timers, callbacks, pending replies)
// holds a Ref rather than a raw pointer. Main thread only; it owns nothing.
#include <memory>

#include "engine/core/Object.h"

namespace Engine {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) state_ = object->LifeState();
    }
    Ref(T& object) : Ref(&object) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.Raw()), state_(other.State()) {}

    T* Get() const { return state_ && !state_->destroyed ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        state_.reset();
    }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    // The pointer whatever the life state; for identity comparisons only.
    T* Raw() const { return ptr_; }
    const std::shared_ptr<detail::ObjectState>& State() const { return state_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::ObjectState> state_;
};

} // namespace Engine
