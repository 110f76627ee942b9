#pragma once
// GameConfigSO: the per-level merge settings of the catalogue. Read-only after loading.
#include <map>
#include <optional>

#include "src/game/FruitLevel.h"

namespace Game {

struct SingleFruitConfig {
    int mergeScore = 0;   // points added when two pieces of this level merge
    float mergeScale = 1; // carried in the data; nothing reads it
    float rotationZ = 0;  // carried in the data; nothing reads it
};

class GameConfigSO {
public:
    std::map<FruitLevel, SingleFruitConfig> FruitConfigs;

    // The level's settings, or none when the map has no entry.
    std::optional<SingleFruitConfig> GetFruitConfig(FruitLevel level) const {
        auto it = FruitConfigs.find(level);
        if (it == FruitConfigs.end()) return std::nullopt;
        return it->second;
    }
};

} // namespace Game
