#pragma once
// Tween shortcuts for the interface, built on Tween::To with the component as target (they stop
// when it is destroyed, and Tween::Kill(component) finds them). Main thread only.
#include "engine/tween/Tween.h"

namespace Engine {

class CanvasGroup;
class Graphic;
class Image;

// The group's alpha to `end` (0..1).
Tween DOFade(CanvasGroup& group, float end, double duration);
// The graphic's colour alpha to `end`, keeping its red, green and blue.
Tween DOFade(Graphic& graphic, float end, double duration);
// The graphic's whole colour to `end`.
Tween DOColor(Graphic& graphic, Color end, double duration);
// A filled image's fill amount to `end` (0..1).
Tween DOFillAmount(Image& image, float end, double duration);

} // namespace Engine
