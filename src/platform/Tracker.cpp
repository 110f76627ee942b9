#include "src/platform/Tracker.h"

#include <type_traits>

#include "sdk/platform/SdkServices.h"
#include "src/foundation/ExceptionHelper.h"

namespace {
std::vector<Tracker::Record>& Records() {
    static std::vector<Tracker::Record> records;
    return records;
}

// Until the server log lands, each event is kept in memory and also handed to the app-platform
// analytics service as an event of the same name, its label and extras as parameters (on the desktop:
// analytics_events.jsonl). Errors of the service are ignored.
void Keep(Tracker::Record record) {
    if (auto analytics = Sdk::Services::Current().analytics) {
        try {
            std::vector<Sdk::AppPlatform::AnalyticsParameter> parameters{{"label", record.label}};
            for (const auto& [name, value] : record.extras) {
                std::visit(
                    [&parameters, &name](const auto& v) {
                        using V = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<V, std::string>)
                            parameters.push_back({name, v});
                        else if constexpr (std::is_floating_point_v<V>)
                            parameters.push_back({name, static_cast<double>(v)});
                        else
                            parameters.push_back({name, static_cast<int64_t>(v)});
                    },
                    value);
            }
            analytics->LogEvent(record.name, parameters);
        } catch (...) {}
    }
    auto& records = Records();
    if (records.size() >= 1000) records.erase(records.begin());
    records.push_back(std::move(record));
}

std::string& CachedAttributionId() {
    static std::string id;
    return id;
}
} // namespace

std::string Tracker::AttributionId() {
    std::string& cached = CachedAttributionId();
    if (!cached.empty()) return cached;
    if (auto attribution = Sdk::Services::Current().attribution) {
        try {
            cached = attribution->GetAttributionId();
        } catch (...) {
            // The id is a query parameter of every request: a failing SDK must not stop one.
            Pelk::Global::ExceptionHelper::Handle(std::current_exception());
        }
    }
    return cached;
}

void Tracker::ResetAttributionId() { CachedAttributionId().clear(); }

std::string Tracker::ToDescription(Category category) {
    switch (category) {
        case Category::SPLASH:
            return "splash";
        case Category::MAINGAME:
            return "main_game";
        case Category::AD:
            return "ad";
        case Category::USER_BEHAVIOR:
            return "user_behavior";
    }
    return "";
}

std::string Tracker::ToDescription(Event eventName) {
    switch (eventName) {
        case Event::LOAD:
            return "load";
        case Event::PLAYROOM:
            return "playroom";
    }
    return "";
}

void Tracker::Send(Category category, Event eventName, const std::string& label,
                   std::optional<double>, const Extras& extra) {
    std::string c = ToDescription(category), e = ToDescription(eventName);
    if (c.empty() || e.empty() || label.empty()) return;
    Keep({c + "_" + e, label, extra});
}

void Tracker::SendStr(const std::string& category, const std::string& eventName,
                      const std::string& label, std::optional<ExtraValue> value,
                      std::optional<Extras> extra) {
    if (category.empty() || eventName.empty() || label.empty()) return;
    Extras fields = extra ? std::move(*extra) : Extras{};
    if (value) fields["value"] = std::move(*value);
    Keep({category + "_" + eventName, label, std::move(fields)});
}

const std::vector<Tracker::Record>& Tracker::Recent() { return Records(); }

void Tracker::ClearRecent() { Records().clear(); }
