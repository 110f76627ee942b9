/*
 * Accepts a hit when the screen point falls within the mask object's own RectTransform.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

bool RectMask2D::IsRaycastLocationValid(Vec2 screenPoint) const {
    return RectTransform::Of(gameObject()).ContainsScreenPoint(screenPoint);
}

} // namespace Engine
