/*
 * Builds a tween whose animated value is the offset between two transforms instead of a position,
 * so the target's own movement is added afresh on each write.
 */
#include "src/foundation/TweenExtension.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Pelk::Utility {

// Only positions are added: the target's rotation and scale do not change the offset. With the
// target at x 5, an offset of 2 gives 7; if the target moves to 6, the same offset gives 8.
Engine::Tween TweenExtension::TweenMoveInTargetLocalSpace(Engine::Transform& transform,
                                                          Engine::Transform& target,
                                                          Engine::Vec3 targetLocalEndPosition,
                                                          double duration) {
    // The lambdas outlive this call, so they hold a Ref that can be tested on each step, not a
    // bare reference.
    Engine::Ref<Engine::Transform> followed(target);
    return Engine::Tween::To<Engine::Transform, Engine::Vec3>(
               transform,
               [followed](Engine::Transform& moved) {
                   const Engine::Transform* t = followed.Get();
                   return t ? moved.position() - t->position() : Engine::Vec3{};
               },
               [followed](Engine::Transform& moved, Engine::Vec3 offset) {
                   if (const Engine::Transform* t = followed.Get())
                       moved.SetPosition(t->position() + offset);
               },
               targetLocalEndPosition, duration)
        .SetLink(transform);
}

} // namespace Pelk::Utility
