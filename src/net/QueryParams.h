#pragma once
// Pelk::Global::QueryParams: the insertion-ordered map of query parameters. Setting a key that is
// present replaces its value in place; a new key goes last; nothing is ever removed. The order is
// the order of the query string. A value may be absent: it is written as the key and "=" alone.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Pelk::Global {

class QueryParams {
public:
    using Value = std::optional<std::string>;
    using Entry = std::pair<std::string, Value>;

    QueryParams() = default;
    QueryParams(std::initializer_list<Entry> entries) {
        for (const Entry& entry : entries) Set(entry.first, entry.second);
    }

    void Set(std::string_view key, Value value) {
        for (Entry& entry : entries_)
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        entries_.emplace_back(std::string(key), std::move(value));
    }
    // Sets every entry of other, in its order.
    void SetAll(const QueryParams& other) {
        for (const Entry& entry : other) Set(entry.first, entry.second);
    }
    // The entry's value, or null when the key is missing.
    const Value* Find(std::string_view key) const {
        for (const Entry& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    bool operator==(const QueryParams&) const = default;

private:
    std::vector<Entry> entries_;
};

} // namespace Pelk::Global
