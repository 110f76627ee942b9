/*
 * Assembles the playing field in code: first the engine's time and physics settings, then a tree
 * of objects under one board root, and last the presenter, whose references are filled with the
 * parts made before it. Fruits are not made here; the presenter receives a template that builds
 * one each time it runs. The layout's sprites decide whether the danger line and the dropper exist
 * at all, while the other parts are made in every case.
 */
#include "src/game/BoardBuilder.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "src/game/Fruit.h"
#include "src/game/GameWorldPresenter.h"

namespace Game {

namespace {

void ApplyBodySettings(Engine::Rigidbody2D& body, const FruitBodySettings& settings) {
    body.SetBodyType(settings.bodyType);
    // Switched off before the mass is set, so that the body uses the configured mass and not one
    // worked out from its colliders.
    body.SetUseAutoMass(false);
    body.SetMass(settings.mass);
    body.SetGravityScale(settings.gravityScale);
    body.SetDrag(settings.linearDamping);
    body.SetAngularDrag(settings.angularDamping);
    body.SetFreezeRotation(settings.fixedRotation);
    body.SetCollisionDetectionMode(settings.continuousCollision
                                       ? Engine::CollisionDetectionMode2D::Continuous
                                       : Engine::CollisionDetectionMode2D::Discrete);
}

// These values belong to the running engine, not to the board: they act on other bodies too, and
// nothing here puts the old ones back. The last board built therefore decides them.
void ApplyPhysicsSettings(const BoardLayout& layout) {
    Engine::Runtime::Current().time().fixedDeltaTime = layout.fixedDeltaTime;
    Engine::Physics2D::SetGravity({0, layout.gravityY});
    Engine::Physics2D::SetVelocityIterations(layout.velocityIterations);
    Engine::Physics2D::SetPositionIterations(layout.positionIterations);
    Engine::Physics2D::SetDefaultMaterial(layout.material);
    Engine::Physics2D::SetBounceThreshold(layout.bounceThreshold);
}

} // namespace

Engine::Template BoardBuilder::FruitBaseTemplate(const FruitBodySettings& settings) {
    // The settings are captured by value, so the template still works after the layout it came
    // from is gone, and later changes to that layout do not affect it.
    return Engine::Template{
        "FruitBase", [settings](Engine::Transform* parent) -> Engine::GameObject& {
            Engine::GameObject& root = Engine::GameObject::Create("Fruit", parent);
            auto& body = root.AddComponent<Engine::Rigidbody2D>();
            ApplyBodySettings(body, settings);
            Engine::GameObject& point =
                Engine::GameObject::Create("FruitParent", &root.transform());
            auto& fruit = root.AddComponent<Fruit>();
            // Both references are set only after AddComponent has returned, so code that runs
            // while the component is being added cannot count on them yet.
            fruit.rigidbody2D = &body;
            fruit.fruitParent = &point.transform();
            return root;
        }};
}

GameWorldPresenter& BoardBuilder::Build(Engine::Transform* parent, const BoardLayout& layout) {
    ApplyPhysicsSettings(layout);
    GameWorldPresenter* presenter = nullptr;
    // The callback has to run before Construct returns: it captures locals by reference, and the
    // presenter it sets is dereferenced right after.
    Engine::World::Current().Construct([&] {
        Engine::GameObject& board = Engine::GameObject::Create("Board", parent);

        Engine::GameObject& cameraObject =
            Engine::GameObject::Create("Main Camera", &board.transform());
        // The parts positioned below lie at z 0, so the camera stands ten units away from them
        // along z.
        cameraObject.transform().SetPosition({0, 0, -10});
        auto& camera = cameraObject.AddComponent<Engine::Camera>();
        camera.SetOrthographicSize(layout.cameraOrthographicSize);
        auto& animator = cameraObject.AddComponent<Engine::Animator>();
        // Unscaled time lets the shake play at normal speed even when the game's time scale is
        // lowered or set to zero.
        animator.SetUpdateMode(Engine::AnimatorUpdateMode::UnscaledTime);
        // The presenter plays the state "ShakeAnim" whatever the clip in the content is called.
        animator.AddState(layout.shakeAnim ? layout.shakeAnim->ToAnimatorState("ShakeAnim")
                                           : Engine::MakeShakeState("ShakeAnim", layout.shakeLength,
                                                                    layout.shakeAmplitude));

        // Background, cup and fruits stay empty here; they are separate parents that the presenter
        // is given for its content.
        Engine::GameObject& background =
            Engine::GameObject::Create("Background", &board.transform());
        Engine::GameObject& cup = Engine::GameObject::Create("Cup", &board.transform());
        Engine::GameObject& fruits = Engine::GameObject::Create("Fruits", &board.transform());

        if (layout.dangerLineSprite) {
            Engine::GameObject& danger =
                Engine::GameObject::Create("DangerLine", &board.transform());
            // A world position taken from the presenter's own constant, so the drawn line stays at
            // the height the presenter names, wherever the board's parent stands.
            danger.transform().SetPosition({0, GameWorldPresenter::kDangerLineY, 0});
            auto& r = danger.AddComponent<Engine::SpriteRenderer>();
            r.SetSprite(layout.dangerLineSprite);
            r.SetSortingOrder(5);
        }

        Engine::GameObject& pitcher = Engine::GameObject::Create("Pitcher", &board.transform());
        // The dropper, throw point and guide line are children with local offsets, so moving the
        // pitcher moves all three. With an unscaled parent, a pitcherY of 4 and a throwOffsetY of
        // -0.5 put the throw point at 3.5.
        pitcher.transform().SetPosition({0, layout.pitcherY, 0});
        if (layout.dropperSprite) {
            Engine::GameObject& dropper =
                Engine::GameObject::Create("Dropper", &pitcher.transform());
            dropper.transform().SetLocalPosition({0, layout.dropperOffsetY, 0});
            auto& r = dropper.AddComponent<Engine::SpriteRenderer>();
            r.SetSprite(layout.dropperSprite);
            r.SetSortingOrder(20);
        }
        Engine::GameObject& throwPos =
            Engine::GameObject::Create("ThrowFruitPos", &pitcher.transform());
        throwPos.transform().SetLocalPosition({0, layout.throwOffsetY, 0});
        Engine::GameObject& line = Engine::GameObject::Create("GuideLine", &pitcher.transform());
        // The same offset as the throw point, so that the guide line stays in line with the spot
        // the fruit leaves from.
        line.transform().SetLocalPosition({0, layout.throwOffsetY, 0});
        auto& lineRenderer = line.AddComponent<Engine::SpriteRenderer>();
        // Unlike the dropper, the guide line is made even when its sprite is not set, because the
        // presenter is handed its renderer below.
        lineRenderer.SetSprite(layout.guideLineSprite);
        lineRenderer.SetSortingOrder(1);

        Engine::GameObject& host =
            Engine::GameObject::Create("GameWorldPresenter", &board.transform());
        auto& voice = host.AddComponent<Engine::AudioSource>();
        presenter = &host.AddComponent<GameWorldPresenter>();
        // Everything assigned here must already have been created above, so a new presenter
        // reference needs its object made before this point.
        presenter->mainCamera = &camera;
        presenter->throwFruitPos = &throwPos.transform();
        presenter->fruitParent = &fruits.transform();
        presenter->backgroundParent = &background.transform();
        presenter->cupParent = &cup.transform();
        presenter->pitcherTrans = &pitcher.transform();
        presenter->lineSpriteRenderer = &lineRenderer;
        presenter->animator = &animator;
        presenter->fruitBasePrefab = FruitBaseTemplate(layout.fruitBody);
        presenter->audioSource = &voice;
    });
    return *presenter;
}

} // namespace Game
