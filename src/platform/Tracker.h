#pragma once
// Tracker: the analytics facade every subsystem reports to. Until the server log lands, events
// are recorded in memory (tests read them) and handed to the app-platform analytics service.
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
    // The attribution SDK's id of this install, asked once it is known and cached; an empty answer is
    // asked again next time. An error of the SDK is reported and gives the empty text.
    static std::string AttributionId();
    // Forgets the cached id (a new process, in tests).
    static void ResetAttributionId();
    static std::string ToDescription(Category category);
    static std::string ToDescription(Event eventName);

    // What was sent in this process, oldest first (bounded).
    static const std::vector<Record>& Recent();
    static void ClearRecent();
};
