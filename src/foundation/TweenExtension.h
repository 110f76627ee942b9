#pragma once
// Pelk::Utility::TweenExtension: a move measured from another object, which follows that object while
// it moves. Main thread only.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Transform;
}

namespace Pelk::Utility {

class TweenExtension {
public:
    // Moves transform over duration seconds to target's world position + targetLocalEndPosition; the
    // offset to the target is read and written on each step. Bound to transform; once target is gone
    // the tween leaves transform where it is.
    static Engine::Tween TweenMoveInTargetLocalSpace(Engine::Transform& transform,
                                                     Engine::Transform& target,
                                                     Engine::Vec3 targetLocalEndPosition,
                                                     double duration);
};

} // namespace Pelk::Utility
