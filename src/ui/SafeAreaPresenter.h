#pragma once
// Pelk::Module::Localization::SafeAreaPresenter: moves its element up, when it wakes, by 0.3 of the
// screen height that the safe area leaves uncovered at the top (in pixels). Main thread only.
#include "engine/core/Behaviour.h"

namespace Pelk::Module::Localization {

class SafeAreaPresenter : public Engine::MonoBehaviour {
protected:
    void Awake() override;
};

} // namespace Pelk::Module::Localization
