#pragma once
// Engine::Event<Args...>: a list of handlers raised in subscription order. Main thread only.
// Handlers may subscribe or unsubscribe freely while the event is raised: a handler added during
// a raise waits for the next one, a handler removed does not run again. A handler may also
// destroy the event's owner: the raise then stops, and the handlers it had not reached yet do
// not run. A handler that throws is reported (ReportCallbackError) and the raise goes on with the
// next one. An event belongs to its owner and is neither copied nor moved.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/CallbackErrors.h"

namespace Engine {

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = unsigned long;

    Event() = default;
    ~Event() { Clear(); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Id Subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{++nextId_, std::move(handler), false});
        handlers_.push_back(entry);
        return entry->id;
    }
    void Unsubscribe(Id id) {
        auto it = std::find_if(handlers_.begin(), handlers_.end(),
                               [id](const std::shared_ptr<Entry>& e) { return e->id == id; });
        if (it == handlers_.end()) return;
        (*it)->removed = true;
        handlers_.erase(it);
    }
    void Clear() {
        for (auto& e : handlers_) e->removed = true;
        handlers_.clear();
    }
    bool Empty() const { return handlers_.empty(); }
    size_t Count() const { return handlers_.size(); }

    void Raise(Args... args) const {
        // A snapshot of the entries, not of the event: nothing below reads `this`, which a
        // handler may have freed.
        const std::vector<std::shared_ptr<Entry>> snapshot = handlers_;
        for (const auto& e : snapshot) {
            if (e->removed) continue;
            if (e->handler) RunContained([&] { e->handler(args...); });
        }
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry {
        Id id;
        Handler handler;
        bool removed; // unsubscribed, cleared, or the event is gone
    };
    std::vector<std::shared_ptr<Entry>> handlers_;
    Id nextId_ = 0;
};

} // namespace Engine
