#pragma once
// Cancellation: a CancellationTokenSource fires once; its tokens tell awaiting work to stop
// (delays and waits then throw OperationCanceledException). A token tied to an object's life
// fires when the object is destroyed. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/async/Exceptions.h"

namespace Engine {

class Object;

namespace detail {
struct CancellationState {
    bool cancelled = false;
    unsigned long nextId = 0;
    std::vector<std::pair<unsigned long, std::function<void()>>> callbacks;
};
} // namespace detail

class CancellationToken {
public:
    CancellationToken() = default; // never cancelled
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> s)
        : state_(std::move(s)) {}
    bool IsCancellationRequested() const { return state_ && state_->cancelled; }
    bool CanBeCanceled() const { return state_ != nullptr; }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw OperationCanceledException();
    }
    // Runs fn when the token fires (at once if it has); returns an id for Unregister.
    unsigned long Register(std::function<void()> fn) const;
    void Unregister(unsigned long id) const;
    static CancellationToken None() { return {}; }

private:
    std::shared_ptr<detail::CancellationState> state_;
};

class CancellationTokenSource {
public:
    CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}
    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const { return state_->cancelled; }
    void Cancel();

private:
    std::shared_ptr<detail::CancellationState> state_;
};

// A token that fires when the object (a GameObject or component) is destroyed.
CancellationToken GetCancellationTokenOnDestroy(Object& object);

} // namespace Engine
