#pragma once
// Engine::Disposable: a shared handle to a subscription. Copies refer to the same subscription;
// dropping every handle does not dispose it (a timer keeps running until disposed or bound to
// an object's life with AddTo). An empty handle disposes nothing. Main thread only.
#include <functional>
#include <memory>

#include "engine/rx/IDisposable.h"

namespace Engine {

class CompositeDisposable;
class Object;

class Disposable {
public:
    Disposable() = default;
    explicit Disposable(std::shared_ptr<IDisposable> subscription)
        : subscription_(std::move(subscription)) {}
    // A disposable that runs `action` on its first Dispose.
    static Disposable Create(std::function<void()> action);

    void Dispose() const;
    // True once disposed, and for an empty handle.
    bool IsDisposed() const;
    explicit operator bool() const { return subscription_ != nullptr; }

    // Disposes the subscription when the object (a GameObject or a component) is destroyed, at
    // once if it already is. Returns this handle.
    Disposable AddTo(Object& owner) const;
    // Puts the subscription into the group, which disposes it with itself. Returns this handle.
    Disposable AddTo(CompositeDisposable& group) const;

    const std::shared_ptr<IDisposable>& subscription() const { return subscription_; }

private:
    std::shared_ptr<IDisposable> subscription_;
};

} // namespace Engine
