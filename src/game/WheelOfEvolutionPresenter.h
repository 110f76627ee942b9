#pragma once
// WheelOfEvolutionPresenter: the evolution chart of the HUD. It shows the current skin's chart
// picture and follows every skin change. Main thread only.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

class WheelOfEvolutionPresenter : public Engine::MonoBehaviour {
public:
    // Set when the scene is built.
    Engine::Ref<Engine::Image> iconImg;

    // Shows the current skin's chart picture (nothing changes while no skin is set).
    void OnSkinChanged();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Event<>::Id skinSubscription = 0;
};
