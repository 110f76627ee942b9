#pragma once
// LogoPresenter: shows the logo picture of the current language (the English one when the current
// language has none) at the sprite's native size, once, when its object wakes. Main thread only.
#include <map>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "src/ui/LocalizationManager.h"

class LogoPresenter : public Engine::MonoBehaviour {
public:
    using Lang = Pelk::Global::Localization::LocalizationManager::Lang;

    // Template values.
    Engine::Ref<Engine::Image> image;
    std::map<Lang, std::shared_ptr<Engine::Sprite>> logoSpriteDict;

protected:
    void Awake() override;
};
