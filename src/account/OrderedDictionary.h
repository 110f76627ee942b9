#pragma once
// Game::Models::OrderedDictionary<T>: a JSON object read into text keys and values of T that keeps
// the document's order of members, for the maps whose entries are applied in that order. An entry
// that does not read as T (a member of the wrong type) is left out; the others are kept.
#include <string>
#include <utility>
#include <vector>

#include "engine/json/Json.h"

namespace Game::Models {

template <class T> struct OrderedDictionary {
    std::vector<std::pair<std::string, T>> entries;

    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    const T* Find(const std::string& key) const {
        for (const auto& [name, value] : entries)
            if (name == key) return &value;
        return nullptr;
    }
    // Sets the key's value, in place when it is there, else at the end.
    void Set(const std::string& key, T value) {
        for (auto& [name, held] : entries)
            if (name == key) {
                held = std::move(value);
                return;
            }
        entries.emplace_back(key, std::move(value));
    }
    bool operator==(const OrderedDictionary&) const = default;
};

template <class T> void to_json(Engine::Json& json, const OrderedDictionary<T>& dictionary) {
    json = Engine::Json::object();
    for (const auto& [key, value] : dictionary.entries) json[key] = value;
}

template <class T> void from_json(const Engine::Json& json, OrderedDictionary<T>& dictionary) {
    if (!json.is_object()) throw Engine::Json::type_error::create(302, "expected an object", &json);
    dictionary.entries.clear();
    for (const auto& [key, value] : json.items()) {
        T entry{};
        if (Engine::ReadJson(value, entry).Ok()) dictionary.Set(key, std::move(entry));
    }
}

} // namespace Game::Models
