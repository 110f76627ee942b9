#pragma once
// MovableButton: a button whose face sinks while it is pressed. Its foreground objects sit
// originalOffset units up in normalColor, and drop flat in clickedColor while the pointer holds the
// button down. Main thread only.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class MovableButton : public Engine::Button {
public:
    // Template values.
    std::vector<Engine::Ref<Engine::GameObject>> foregroundObjects;
    bool needFill = true;
    float originalOffset = 2;
    Engine::Color normalColor{1, 1, 1, 1};
    Engine::Color clickedColor{1, 0, 0, 1};

    void Start() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;

private:
    // Puts every foreground object at height y in colour c.
    void PlaceFaces(float y, Engine::Color c);
};
