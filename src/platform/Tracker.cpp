#include "src/platform/Tracker.h"

namespace {
std::vector<Tracker::Record>& Records() {
    static std::vector<Tracker::Record> records;
    return records;
}
} // namespace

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
    auto& records = Records();
    if (records.size() >= 1000) records.erase(records.begin());
    records.push_back({c + "_" + e, label, extra});
}

void Tracker::SendStr(const std::string& category, const std::string& eventName,
                      const std::string& label, std::optional<ExtraValue> value,
                      std::optional<Extras> extra) {
    if (category.empty() || eventName.empty() || label.empty()) return;
    Extras fields = extra ? std::move(*extra) : Extras{};
    if (value) fields["value"] = std::move(*value);
    auto& records = Records();
    if (records.size() >= 1000) records.erase(records.begin());
    records.push_back({category + "_" + eventName, label, std::move(fields)});
}

const std::vector<Tracker::Record>& Tracker::Recent() { return Records(); }

void Tracker::ClearRecent() { Records().clear(); }
