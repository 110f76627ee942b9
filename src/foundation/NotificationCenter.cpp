/*
 * Keeps one ordered table of observers per name, and posting walks a copy of that table. Both
 * handler forms share the table, so an observer has one entry per name whichever form it
 * registered with.
 */
#include "src/foundation/NotificationCenter.h"

#include <algorithm>

namespace Game::Manager {

NotificationCenter& NotificationCenter::DefaultCenter() {
    // Never deleted, so destructors of other static objects can still reach it during exit.
    static NotificationCenter* defaultCenter = new NotificationCenter();
    return *defaultCenter;
}

void NotificationCenter::AddObserver(const void* observer, Name name,
                                     NotificationHandler0 handler) {
    Add(observer, name, Handler(std::move(handler)));
}

void NotificationCenter::AddObserver(const void* observer, Name name,
                                     NotificationHandlerN handler) {
    Add(observer, name, Handler(std::move(handler)));
}

void NotificationCenter::Add(const void* observer, Name name, Handler handler) {
    if (!observer) return;
    ObserverTable& table = notifications[name];
    // The scan compares addresses only; a second registration is dropped, even with a different
    // handler.
    bool present =
        std::any_of(table.begin(), table.end(), [&](auto& e) { return e.first == observer; });
    if (!present) table.push_back({observer, std::move(handler)});
}

void NotificationCenter::RemoveObserver(const void* observer, Name name) {
    auto it = notifications.find(name);
    if (it == notifications.end()) return;
    auto& table = it->second;
    table.erase(
        std::remove_if(table.begin(), table.end(), [&](auto& e) { return e.first == observer; }),
        table.end());
    // HasObservers only checks that the name has an entry, so an emptied table must not stay
    // behind.
    if (table.empty()) notifications.erase(it);
}

void NotificationCenter::RemoveAllObserver(Name name) { notifications.erase(name); }

void NotificationCenter::PostNotification(Name name, const std::vector<std::any>& args) {
    auto it = notifications.find(name);
    if (it == notifications.end()) return;
    // An observer removed by an earlier handler is still called in this post, and one added waits
    // for the next.
    ObserverTable copy = it->second;
    for (auto& [observer, handler] : copy) {
        if (auto* h0 = std::get_if<NotificationHandler0>(&handler)) {
            // Calling an empty std::function throws, so an observer registered with one is passed
            // over.
            if (*h0) (*h0)();
        } else if (auto* hn = std::get_if<NotificationHandlerN>(&handler)) {
            if (*hn) (*hn)(args);
        }
    }
}

} // namespace Game::Manager
