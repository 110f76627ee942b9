#pragma once
// Game::Manager::NotificationCenter: the process-wide hub through which a service announces a
// named event to the observers registered for it. Main thread only; no lock.
#include <any>
#include <functional>
#include <map>
#include <variant>
#include <vector>

namespace Game::Manager {

using NotificationHandler0 = std::function<void()>;
using NotificationHandlerN = std::function<void(const std::vector<std::any>& args)>;

class NotificationCenter {
public:
    enum class Name : int {
        ApplicationDidEnterBackground = 0,
        ApplicationDidEnterForeground = 1,
        NeedSilence = 2,
        GetCoinByAdSuccess = 3,
        ChangeSkinSuccess = 4,
        ChangeChooseSkinItem = 5,
        ClickBoxItem = 6,
    };

    static NotificationCenter& DefaultCenter();

    // An observer is any non-null object, compared by identity; a null one is ignored. An observer
    // already registered for the name keeps its first handler.
    void AddObserver(const void* observer, Name name, NotificationHandler0 handler);
    void AddObserver(const void* observer, Name name, NotificationHandlerN handler);
    void RemoveObserver(const void* observer, Name name);
    void RemoveAllObserver(Name name);
    // Calls the name's handlers in the order their observers were added, over a copy of the table:
    // handlers that add or remove observers change the live table, not the running post.
    // A handler's exception ends the post and reaches the caller.
    void PostNotification(Name name, const std::vector<std::any>& args = {});

    bool HasObservers(Name name) const { return notifications.count(name) > 0; }

private:
    NotificationCenter() = default;
    using Handler = std::variant<NotificationHandler0, NotificationHandlerN>;
    using ObserverTable = std::vector<std::pair<const void*, Handler>>;
    void Add(const void* observer, Name name, Handler handler);

    std::map<Name, ObserverTable> notifications;
};

} // namespace Game::Manager
