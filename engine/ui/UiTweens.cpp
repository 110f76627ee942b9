/*
 * Each shortcut hands Tween::To a target component, a getter that reads the animated value, a
 * setter that writes it back through the component's own Set method, the end value and the
 * duration. The lambdas capture nothing and are given the component as a parameter, so they hold
 * no reference of their own to it.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace Engine {

Tween DOFade(CanvasGroup& group, float end, double duration) {
    return Tween::To<CanvasGroup, float>(
        group, [](CanvasGroup& g) { return g.alpha(); },
        [](CanvasGroup& g, float a) { g.SetAlpha(a); }, end, duration);
}

// Only the alpha is tweened: a colour set meanwhile by other code keeps its red, green and blue.
Tween DOFade(Graphic& graphic, float end, double duration) {
    return Tween::To<Graphic, float>(
        graphic, [](Graphic& g) { return g.color().a; },
        [](Graphic& g, float a) { g.SetColor(g.color().WithAlpha(a)); }, end, duration);
}

Tween DOColor(Graphic& graphic, Color end, double duration) {
    return Tween::To<Graphic, Color>(
        graphic, [](Graphic& g) { return g.color(); }, [](Graphic& g, Color c) { g.SetColor(c); },
        end, duration);
}

Tween DOFillAmount(Image& image, float end, double duration) {
    return Tween::To<Image, float>(
        image, [](Image& i) { return i.fillAmount(); },
        [](Image& i, float f) { i.SetFillAmount(f); }, end, duration);
}

} // namespace Engine
