#pragma once
// Test: a scene component left for trying out piece animations by hand. Its three references are
// set when the scene is built; its start does nothing. Nothing in the game uses it.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Animator.h"

class Test : public Engine::MonoBehaviour {
public:
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::GameObject> fruit1;
    Engine::Ref<Engine::GameObject> fruit2;

    void Start() override;
};
