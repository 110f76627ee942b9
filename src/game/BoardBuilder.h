#pragma once
// BoardBuilder: makes the board part of the main scene — camera, skin background and container
// parents, dropper with its piece point and guide line, piece parent, the board presenter — and
// the piece base template. The sizes, the physics settings and the camera shake come from the
// catalogue's board settings; the defaults below are the shipped ones.
#include <memory>

#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "src/game/AnimationClip.h"

class GameWorldPresenter;

namespace Game {

// The rigid body of the piece base template.
struct FruitBodySettings {
    Engine::RigidbodyType2D bodyType = Engine::RigidbodyType2D::Dynamic;
    float mass = 1.0f;
    float gravityScale = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool fixedRotation = false;
    // Sweeps against other pieces too (the container is always swept). Off: no piece moves as far as
    // the smallest piece is wide in a step, and the sweeps would keep a resting pile awake.
    bool continuousCollision = false;
};

struct BoardLayout {
    float cameraOrthographicSize = 5.0f;
    float pitcherY = 2.5f;        // the dropper's height
    float throwOffsetY = -0.15f;  // the piece point under the dropper
    float dropperOffsetY = 0.32f; // the dropper's picture above the dropper point
    float gravityY = -30.0f;
    double fixedDeltaTime = 0.02; // seconds of game time per physics step
    int velocityIterations = 8;
    int positionIterations = 3;
    // The surface of every collider on the board (pieces, walls, floor).
    Engine::PhysicsMaterial2D material{0.4f, 0.1f};
    float bounceThreshold = 1.0f; // slower contacts do not bounce (world units per second)
    FruitBodySettings fruitBody;
    // The camera's "ShakeAnim"; without a clip, a generic shake of this length and amplitude.
    std::shared_ptr<const AnimationClip> shakeAnim;
    float shakeLength = 1.5f;
    float shakeAmplitude = 0.14f;
    std::shared_ptr<Engine::Sprite> dropperSprite;
    std::shared_ptr<Engine::Sprite> guideLineSprite;
    std::shared_ptr<Engine::Sprite> dangerLineSprite;
};

class BoardBuilder {
public:
    // The piece base: a root with the Fruit component, a rigid body of those settings and the body
    // point.
    static Engine::Template FruitBaseTemplate(const FruitBodySettings& body = {});
    // Applies the layout's physics settings to the current runtime, builds the board under parent
    // and returns its presenter (awake, with a fresh board).
    static GameWorldPresenter& Build(Engine::Transform* parent, const BoardLayout& layout);
};

} // namespace Game
