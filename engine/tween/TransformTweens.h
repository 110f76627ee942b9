#pragma once
// Tween shortcuts for a Transform: each returns a tween whose target is the transform (so it
// stops with it, and Tween::Kill(transform) finds it). Rotations are degrees, counter-clockwise,
// tweened as plain numbers: a turn to -365 goes past a full circle rather than the short way.
// Other owners add their shortcuts (alpha, colour, volume) the same way, on Tween::To(target, ...).
// Main thread only.
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Engine {

Tween DOMove(Transform& transform, Vec3 end, double duration);
Tween DOLocalMove(Transform& transform, Vec3 end, double duration);
Tween DOLocalMoveX(Transform& transform, float end, double duration);
Tween DOLocalMoveY(Transform& transform, float end, double duration);
Tween DOScale(Transform& transform, Vec3 end, double duration);        // local scale
Tween DOScale(Transform& transform, float end, double duration);       // the same on every axis
Tween DORotateZ(Transform& transform, float degrees, double duration); // world rotation
Tween DOLocalRotateZ(Transform& transform, float degrees, double duration); // local rotation

} // namespace Engine
