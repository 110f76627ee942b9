/*
 * Answers the pointer test, with false while no event system exists.
 */
#include "src/startup/GameCenter.h"

#include "engine/ui/EventSystem.h"

bool GameCenter::IsPointerOverUIObject() {
    Engine::EventSystem* events = Engine::EventSystem::Find();
    return events && events->IsPointerOverGameObject();
}
