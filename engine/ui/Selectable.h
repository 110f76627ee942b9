#pragma once
// Engine::Selectable: the base of interface controls (Button, Slider, InputField). It knows whether
// the control is interactable (its own flag and the canvas groups above it) and tints its target
// graphic for the normal, pressed and disabled states (the tint multiplies the graphic's colour at
// draw time; the graphic's own colour is left alone). A change of state fades the tint over the
// colour block's fadeDuration in unscaled time; enabling the control or changing its target, colours
// or transition sets the tint at once. A press selects the control in the event system. Subclasses that override the pointer handlers call the base first. Main thread only.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventInterfaces.h"

namespace Engine {

class Graphic;

class Selectable : public MonoBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    struct ColorBlock {
        Color normalColor = Color::White();
        Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
        Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
        float colorMultiplier = 1.0f;
        // Seconds of unscaled time a tint takes to reach a new state's colour (0: at once).
        float fadeDuration = 0.1f;
    };
    enum class State { Normal, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // The own flag and every canvas group that applies.
    bool IsInteractable() const;

    // The graphic the transition tints; the graphic on the same object unless set.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    Transition transition() const { return transition_; }
    void SetTransition(Transition transition);
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& colors);

    bool isPointerDown() const { return pointerDown_; }
    State currentState() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnSelect() override {}
    void OnDeselect() override {}

    // A subclass that overrides LateUpdate calls this one too: it follows canvas-group changes.
    void LateUpdate() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Moves the tint towards the current state's colour: at once, or fading when the state changed.
    void ApplyTransition(bool instant = false);

private:
    Color StateColor() const;

    bool interactable_ = true;
    bool pointerDown_ = false;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    Ref<Graphic> targetGraphic_;
    bool targetSet_ = false;
    // The running fade of the tint: from, to, and the unscaled time it started at.
    bool fading_ = false;
    Color fadeFrom_ = Color::White();
    Color fadeTo_ = Color::White();
    double fadeStart_ = 0;
};

} // namespace Engine
