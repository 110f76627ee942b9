/*
 * Loads the catalogue when none is held, so Set(nullptr) makes the next call load again.
 */
#include "src/game/SOCenter.h"

#include "engine/assets/Addressables.h"

namespace Game {

SOCenter& SOCenter::Instance() {
    if (!instance) instance = Engine::Addressables::LoadAsset<SOCenter>("SOCenter");
    return *instance;
}

} // namespace Game
