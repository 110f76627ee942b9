#pragma once
// DifferentImgForWQ: an image with an edition variant. At start it shows normalSprite; the variant
// wqSprite is kept in the template but nothing shows it. Main thread only.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

class DifferentImgForWQ : public Engine::MonoBehaviour {
public:
    // Template values.
    std::shared_ptr<Engine::Sprite> wqSprite;
    std::shared_ptr<Engine::Sprite> normalSprite;

    void Start() override;

private:
    Engine::Image* image = nullptr;
};
