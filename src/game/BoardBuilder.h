#pragma once
// BoardBuilder: makes the board part of the main scene — camera, skin background and container
// parents, dropper with its piece point and guide line, piece parent, the board presenter — and
// the piece base template. The sizes come from the catalogue's board settings.
#include <memory>

#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"

class GameWorldPresenter;

namespace Game {

struct BoardLayout {
    float cameraOrthographicSize = 5.0f;
    float pitcherY = 2.5f;        // the dropper's height
    float throwOffsetY = -0.15f;  // the piece point under the dropper
    float dropperOffsetY = 0.32f; // the dropper's picture above the dropper point
    float gravityY = -30.0f;
    float shakeLength = 1.5f; // the camera shake that plays with a shake of the container
    float shakeAmplitude = 0.14f;
    std::shared_ptr<Engine::Sprite> dropperSprite;
    std::shared_ptr<Engine::Sprite> guideLineSprite;
    std::shared_ptr<Engine::Sprite> dangerLineSprite;
};

class BoardBuilder {
public:
    // The piece base: a root with the Fruit component, a dynamic rigid body and the body point.
    static Engine::Template FruitBaseTemplate();
    // Builds the board under parent and returns its presenter (awake, with a fresh board).
    static GameWorldPresenter& Build(Engine::Transform* parent, const BoardLayout& layout);
};

} // namespace Game
