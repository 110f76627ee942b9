#pragma once
// Tracker: the analytics facade every subsystem reports to. Until the server log lands, events
// are recorded in memory only (tests read them) and go nowhere else.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class Tracker {
public:
    enum class Category { SPLASH, MAINGAME, AD, USER_BEHAVIOR };
    enum class Event { LOAD, PLAYROOM };
    using ExtraValue = std::variant<int, long long, float, double, bool, std::string>;
    using Extras = std::map<std::string, ExtraValue>;

    struct Record {
        std::string name; // category and event joined by "_"
        std::string label;
        Extras extras;
    };

    static void Send(Category category, Event eventName, const std::string& label,
                     std::optional<double> value = std::nullopt, const Extras& extra = {});
    // Queues the event named category + "_" + eventName; a value is kept in the extras under "value".
    // An empty category, event name or label drops the event.
    static void SendStr(const std::string& category, const std::string& eventName,
                        const std::string& label, std::optional<ExtraValue> value = std::nullopt,
                        std::optional<Extras> extra = std::nullopt);
    // The attribution SDK's id of this install. Until the attribution SDK is linked in there is
    // none, and the id is the empty text.
    static std::string AttributionId() { return {}; }
    static std::string ToDescription(Category category);
    static std::string ToDescription(Event eventName);

    // What was sent in this process, oldest first (bounded).
    static const std::vector<Record>& Recent();
    static void ClearRecent();
};
