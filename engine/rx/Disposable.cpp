#include "engine/rx/Disposable.h"

#include "engine/core/Object.h"
#include "engine/rx/CompositeDisposable.h"

namespace Engine {

namespace {

class ActionDisposable final : public IDisposable {
public:
    explicit ActionDisposable(std::function<void()> action) : action_(std::move(action)) {}
    void Dispose() override {
        if (disposed_) return;
        disposed_ = true;
        auto action = std::move(action_);
        action_ = nullptr;
        if (action) action();
    }
    bool IsDisposed() const override { return disposed_; }

private:
    std::function<void()> action_;
    bool disposed_ = false;
};

} // namespace

Disposable Disposable::Create(std::function<void()> action) {
    return Disposable(std::make_shared<ActionDisposable>(std::move(action)));
}

void Disposable::Dispose() const {
    if (subscription_) subscription_->Dispose();
}

bool Disposable::IsDisposed() const { return !subscription_ || subscription_->IsDisposed(); }

Disposable Disposable::AddTo(Object& owner) const {
    if (!subscription_) return *this;
    if (owner.IsDestroyed()) {
        Dispose();
        return *this;
    }
    // The group lives in the object's own life state, so it is found by that state alone and
    // goes with it: a later object never meets it, wherever its state is placed in memory. One
    // destroy action per object, however many subscriptions it collects.
    const std::shared_ptr<detail::ObjectState>& state = owner.LifeState();
    if (!state->lifeBindings) {
        state->lifeBindings = std::make_shared<CompositeDisposable>();
        owner.OnDestroyed([weak = std::weak_ptr<detail::ObjectState>(state)] {
            auto alive = weak.lock();
            if (!alive) return;
            auto dying =
                std::static_pointer_cast<CompositeDisposable>(std::move(alive->lifeBindings));
            if (dying) dying->Dispose();
        });
    }
    static_cast<CompositeDisposable*>(state->lifeBindings.get())->Add(*this);
    return *this;
}

Disposable Disposable::AddTo(CompositeDisposable& group) const {
    group.Add(*this);
    return *this;
}

} // namespace Engine
