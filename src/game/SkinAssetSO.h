#pragma once
// SkinAssetSO: the assets of one skin — background and container templates, the look of each
// level, the evolution chart and the optional music. Read-only after loading.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "src/game/FruitLevel.h"

namespace Game {

struct SingleFruitAssetModel {
    std::shared_ptr<Engine::Sprite> sprite;            // the next-piece preview
    Engine::Template prefab;                           // the visible body with its 2D collider
    std::shared_ptr<Engine::AudioClip> mergeAudioClip; // may be absent
};

class SkinAssetSO {
public:
    Engine::Template backgroundPrefab;
    Engine::Template cupPrefab;
    std::map<FruitLevel, SingleFruitAssetModel> Fruits;
    std::shared_ptr<Engine::Sprite> wheelOfEvolutionSprite;
    std::shared_ptr<Engine::AudioClip> bgm; // may be absent
    // The interface colours of the skin by name ("backgroundColor", "panelColor", "accentColor", "textColor", ...).
    std::map<std::string, Engine::Color> colorScheme;

    // The level's look, or null when the skin has no entry for it.
    const SingleFruitAssetModel* FindFruit(FruitLevel level) const {
        auto it = Fruits.find(level);
        return it == Fruits.end() ? nullptr : &it->second;
    }
};

} // namespace Game
