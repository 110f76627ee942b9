#pragma once
// Engine::SkeletonData: the animations a SkeletonAnimation can play. Our stand-in for a skeletal
// rig is frame-by-frame: each animation is a list of sprites shown at a fixed rate, with named
// events at given times. Built in code or read from JSON:
//   {"animations": [{"name": "idle", "fps": 12, "frames": ["a", "b"],
//                    "events": [{"name": "hit", "time": 0.25}]}]}
// where frame names are looked up in a sprite atlas. Shared and read-only once made.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

namespace Engine {

class SkeletonData {
public:
    struct EventKey {
        std::string name;
        float time = 0; // seconds from the animation's start
    };
    struct Animation {
        std::string name;
        std::vector<std::shared_ptr<Sprite>> frames;
        float fps = 12.0f;
        std::vector<EventKey> events; // in time order
        // Seconds: frame count / fps.
        float duration() const { return fps > 0 ? static_cast<float>(frames.size()) / fps : 0.0f; }
    };

    // Adds an animation, replacing one of the same name; events are kept in time order.
    void AddAnimation(Animation animation);
    const Animation* FindAnimation(std::string_view name) const;
    const std::vector<Animation>& animations() const { return animations_; }

    // Parses the JSON above; null with the reason in *error when the text is malformed or a frame
    // is missing from the atlas.
    static std::shared_ptr<SkeletonData> FromJson(std::string_view json, const SpriteAtlas& atlas,
                                                  std::string* error = nullptr);

private:
    std::vector<Animation> animations_;
};

} // namespace Engine
