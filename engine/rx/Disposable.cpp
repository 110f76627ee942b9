#include "engine/rx/Disposable.h"

#include <unordered_map>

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

// The subscriptions bound to each live object, disposed together when it is destroyed. One
// destroy action per object, however many subscriptions it collects. Never freed, so that an
// object outliving static destruction still finds it.
std::unordered_map<const detail::ObjectState*, std::unique_ptr<CompositeDisposable>>&
LifeBindings() {
    static auto* bindings =
        new std::unordered_map<const detail::ObjectState*, std::unique_ptr<CompositeDisposable>>();
    return *bindings;
}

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
    const detail::ObjectState* key = owner.LifeState().get();
    auto& bindings = LifeBindings();
    auto& group = bindings[key];
    if (!group) {
        group = std::make_unique<CompositeDisposable>();
        owner.OnDestroyed([key] {
            auto& all = LifeBindings();
            auto it = all.find(key);
            if (it == all.end()) return;
            auto dying = std::move(it->second);
            all.erase(it);
            dying->Dispose();
        });
    }
    group->Add(*this);
    return *this;
}

Disposable Disposable::AddTo(CompositeDisposable& group) const {
    group.Add(*this);
    return *this;
}

} // namespace Engine
