#pragma once
// UIMimic: a rectangle that follows another: at start it takes the target's pivot and anchors, and
// every frame its world position and size delta. Main thread only.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

class UIMimic : public Engine::MonoBehaviour {
public:
    // Template value.
    Engine::Ref<Engine::RectTransform> target;

    void Start() override;
    void Update() override;

private:
    Engine::RectTransform* rectTransform = nullptr;
};
