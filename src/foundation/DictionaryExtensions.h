#pragma once
// Pelk::Utility::DictionaryExtensions: map helpers that accept a null map (a null pointer). Main thread.
namespace Pelk::Utility {

class DictionaryExtensions {
public:
    // Removes the key when the map is set and holds it.
    template <class Map, class Key> static void RemoveIfContains(Map* map, const Key& key) {
        if (!map) return;
        auto found = map->find(key);
        if (found != map->end()) map->erase(found);
    }
};

} // namespace Pelk::Utility
