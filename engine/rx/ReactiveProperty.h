#pragma once
// Engine::ReactiveProperty<T>: a value that tells its observers when it changes. Subscribe
// delivers the current value at once, then every new value; setting a value equal (==) to the
// current one notifies nobody. Observers may dispose themselves or others, subscribe, or set the
// value while being notified: a value set during a notification is delivered to everyone, and
// the older one is then not delivered to the observers it had not reached yet. Subscriptions
// outlive the property safely. Main thread only.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/rx/Disposable.h"

namespace Engine {

template <class T> class ReactiveProperty {
public:
    using Observer = std::function<void(const T&)>;

    ReactiveProperty() : ReactiveProperty(T{}) {}
    explicit ReactiveProperty(T initial) : state_(std::make_shared<State>()) {
        state_->value = std::move(initial);
    }
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const { return state_->value; }

    void SetValue(T value) {
        if (state_->value == value) return;
        state_->value = std::move(value);
        Notify(state_); // by value: an observer may destroy this property
    }

    Disposable Subscribe(Observer observer) {
        auto sub = std::make_shared<Subscription>();
        sub->owner = state_;
        sub->observer = std::move(observer);
        state_->observers.push_back(sub);
        T current = state_->value;
        sub->Deliver(current);
        return Disposable(sub);
    }

    size_t ObserverCount() const { return state_->observers.size(); }

private:
    struct State;

    struct Subscription final : IDisposable {
        std::weak_ptr<State> owner;
        Observer observer;
        bool disposed = false;
        int delivering = 0;

        void Deliver(const T& value) {
            if (disposed || !observer) return;
            ++delivering;
            observer(value);
            if (--delivering == 0 && disposed) observer = nullptr;
        }
        void Dispose() override {
            if (disposed) return;
            disposed = true;
            if (auto s = owner.lock()) {
                auto& list = s->observers;
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [this](const auto& o) { return o.get() == this; }),
                           list.end());
            }
            // A running observer is released once it returns.
            if (delivering == 0) observer = nullptr;
        }
        bool IsDisposed() const override { return disposed; }
    };

    struct State {
        T value{};
        unsigned long version = 0;
        std::vector<std::shared_ptr<Subscription>> observers;
    };

    static void Notify(std::shared_ptr<State> state) {
        const unsigned long version = ++state->version;
        const T value = state->value;
        // A copy: observers may subscribe or dispose while this runs.
        auto observers = state->observers;
        for (auto& o : observers) {
            if (state->version != version) return; // a newer value was delivered meanwhile
            o->Deliver(value);
        }
    }

    std::shared_ptr<State> state_;
};

} // namespace Engine
