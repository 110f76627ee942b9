#pragma once
// SpriteManager: icons by type and name, from the sprite atlases "BoosterIcon" and "RewardIcon"
// (addressable assets of type "atlas": a sheet and its named cells), each loaded once on first use
// and kept. Nothing in the system calls it. Main thread only; needs a running runtime.
#include <map>
#include <memory>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "src/foundation/Singleton.h"

class SpriteManager : public Pelk::Utility::Singleton<SpriteManager> {
public:
    enum class IconType { BoosterIcon = 0, RewardIcon = 1 };

    // The icon of that name; null when the atlas has no such sprite or cannot be loaded (the load
    // failure is reported).
    std::shared_ptr<Engine::Sprite> GetIcon(IconType iconType, const std::string& spriteName);

    static const char* ToName(IconType iconType);

    std::map<IconType, std::shared_ptr<Engine::SpriteAtlas>> allSprites;
};
