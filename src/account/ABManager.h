#pragma once
// ABManager: the A/B values that tune ads and other switches. Until remote configuration lands,
// every getter answers its built-in default, and the A/B values sent with requests are only those
// set in memory with SetABEntry (none at start).
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Pelk {

class ABManager {
public:
    static int PassiveADOpenGameCount() { return 0; }
    static int InnerGamePassiveADOpenGameCount() { return 9999; }
    static int PassiveADSecondInterval() { return 60; }
    static int BannerOpenGameCount() { return 0; }
    static int InnerGamePassiveADOpenFruitLevel() { return 2; }
    static bool NotificationEnableForRetention() { return true; }

    // Every A/B key, in list order.
    static std::vector<std::string> localAllKeys() {
        std::vector<std::string> keys;
        for (const Entry& entry : entries()) keys.push_back(entry.key);
        return keys;
    }
    // The key's server query key, or the empty text.
    static std::string RetServeQueryStringKey(const std::string& key) {
        const Entry* entry = Find(key);
        return entry ? entry->queryKey : std::string();
    }
    // The key's current value as text, or none when it has no value.
    static std::optional<std::string> RetServeQueryStringValue(const std::string& key) {
        const Entry* entry = Find(key);
        return entry ? entry->value : std::nullopt;
    }
    // Sets an A/B key in memory (appended to the list when new).
    static void SetABEntry(const std::string& key, const std::string& queryKey,
                           std::optional<std::string> value) {
        for (Entry& entry : entries())
            if (entry.key == key) {
                entry.queryKey = queryKey;
                entry.value = std::move(value);
                return;
            }
        entries().push_back({key, queryKey, std::move(value)});
    }
    static void ClearABEntries() { entries().clear(); }

private:
    struct Entry {
        std::string key;
        std::string queryKey;
        std::optional<std::string> value;
    };
    static std::vector<Entry>& entries() {
        static std::vector<Entry> held;
        return held;
    }
    static const Entry* Find(const std::string& key) {
        for (const Entry& entry : entries())
            if (entry.key == key) return &entry;
        return nullptr;
    }
};

} // namespace Pelk
