#pragma once
// Engine::Object: the base of game objects and components. It carries the object's life state,
// which weak handles (Ref<T>) share so that they read as null from the moment of Destroy,
// even though the memory is released only at the end of the frame. Main thread only.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class World;

namespace detail {
struct ObjectState {
    bool destroyed = false;
    // Run once when the object is marked destroyed (cancellation tokens, tweens bound to it).
    std::vector<std::function<void()>> onDestroyed;
    // The cancellation state that fires on destruction, made on first request and shared after.
    std::shared_ptr<void> destroyCancellation;
    // The subscriptions bound to the object's life (engine/rx), made on first binding. Released
    // with the object: disposed when it is destroyed, or when it is freed without Destroy.
    std::shared_ptr<void> lifeBindings;
};

// Moves on each time any object is marked destroyed (or freed without Destroy). Whoever found an
// object alive may go on trusting that while this has not moved: the per-frame passes skip
// re-reading the life states of what they hold. Starts at 1, so that 0 can mean "never checked".
inline std::atomic<unsigned long> g_destroyCount{1};
inline unsigned long DestroyCount() { return g_destroyCount.load(std::memory_order_relaxed); }
} // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // True once Destroy was called on this object (or on what owns it).
    bool IsDestroyed() const { return state_->destroyed; }
    // Registers an action run once when the object is marked destroyed; runs at once if it already is.
    void OnDestroyed(std::function<void()> action);

    const std::shared_ptr<detail::ObjectState>& LifeState() const { return state_; }

protected:
    friend class World;
    // Marks the object destroyed and runs its destroy actions. Idempotent.
    void MarkDestroyed();

private:
    std::shared_ptr<detail::ObjectState> state_;
};

} // namespace Engine
