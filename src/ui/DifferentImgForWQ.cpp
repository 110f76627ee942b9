/*
 * Finds or adds the object's image and gives it normalSprite.
 */
#include "src/ui/DifferentImgForWQ.h"

#include "engine/core/GameObject.h"

void DifferentImgForWQ::Start() {
    image = &gameObject().GetOrAddComponent<Engine::Image>();
    image->SetSprite(normalSprite);
}
