/*
 * Makes each shortcut from a getter and a setter on the transform, passed to the target form of
 * Tween::To. That form holds the transform by Ref and sets it as the tween's target. The functions
 * differ only in the property they read and write and in the type of the value, Vec3 or float.
 */
#include "engine/tween/TransformTweens.h"

namespace Engine {

Tween DOMove(Transform& transform, Vec3 end, double duration) {
    // Naming the target and value types selects the target form of To; the getter and setter types
    // are deduced from the lambdas.
    return Tween::To<Transform, Vec3>(
        transform, [](Transform& t) { return t.position(); },
        [](Transform& t, Vec3 v) { t.SetPosition(v); }, end, duration);
}

Tween DOLocalMove(Transform& transform, Vec3 end, double duration) {
    return Tween::To<Transform, Vec3>(
        transform, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, Vec3 v) { t.SetLocalPosition(v); }, end, duration);
}

// The other coordinates are read at each step, so another tween may move them meanwhile.
Tween DOLocalMoveX(Transform& transform, float end, double duration) {
    return Tween::To<Transform, float>(
        transform, [](Transform& t) { return t.localPosition().x; },
        [](Transform& t, float x) {
            Vec3 p = t.localPosition();
            t.SetLocalPosition({x, p.y, p.z});
        },
        end, duration);
}

Tween DOLocalMoveY(Transform& transform, float end, double duration) {
    return Tween::To<Transform, float>(
        transform, [](Transform& t) { return t.localPosition().y; },
        [](Transform& t, float y) {
            // With x at 5 and z at 2 by now, a step to y 3 writes {5, 3, 2}; keeping the values
            // from the tween's start would undo a DOLocalMoveX running beside it.
            Vec3 p = t.localPosition();
            t.SetLocalPosition({p.x, y, p.z});
        },
        end, duration);
}

Tween DOScale(Transform& transform, Vec3 end, double duration) {
    return Tween::To<Transform, Vec3>(
        transform, [](Transform& t) { return t.localScale(); },
        [](Transform& t, Vec3 s) { t.SetLocalScale(s); }, end, duration);
}

Tween DOScale(Transform& transform, float end, double duration) {
    // The Vec3 argument selects the overload above, so this does not call itself.
    return DOScale(transform, Vec3{end, end, end}, duration);
}

Tween DORotateZ(Transform& transform, float degrees, double duration) {
    // From 350 to 10 the value falls by 340, passing 180 halfway on a linear ease, instead of
    // turning 20 forward.
    return Tween::To<Transform, float>(
        transform, [](Transform& t) { return t.rotationZ(); },
        [](Transform& t, float z) { t.SetRotationZ(z); }, degrees, duration);
}

Tween DOLocalRotateZ(Transform& transform, float degrees, double duration) {
    return Tween::To<Transform, float>(
        transform, [](Transform& t) { return t.localRotationZ(); },
        [](Transform& t, float z) { t.SetLocalRotationZ(z); }, degrees, duration);
}

} // namespace Engine
