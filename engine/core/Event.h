#pragma once
// Engine::Event<Args...>: a list of handlers raised in subscription order.
// Main thread only. Raising iterates a copy, so handlers may subscribe or unsubscribe freely:
// a handler added during a raise waits for the next one, a handler removed does not run again.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = unsigned long;

    Id Subscribe(Handler handler) {
        Id id = ++nextId_;
        handlers_->push_back({id, std::move(handler)});
        return id;
    }
    void Unsubscribe(Id id) {
        auto& list = *handlers_;
        list.erase(
            std::remove_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; }),
            list.end());
    }
    void Clear() { handlers_->clear(); }
    bool Empty() const { return handlers_->empty(); }
    size_t Count() const { return handlers_->size(); }

    void Raise(Args... args) const {
        auto snapshot = *handlers_;
        for (auto& e : snapshot) {
            if (!Contains(e.id)) continue;
            if (e.handler) e.handler(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    bool Contains(Id id) const {
        return std::any_of(handlers_->begin(), handlers_->end(),
                           [id](const Entry& e) { return e.id == id; });
    }
    std::shared_ptr<std::vector<Entry>> handlers_ = std::make_shared<std::vector<Entry>>();
    Id nextId_ = 0;
};

} // namespace Engine
