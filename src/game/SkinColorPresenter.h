#pragma once
// SkinColorPresenter: paints a screen in the current skin's colours. Each target graphic has a
// role in the scheme (panel, accent, text, ...) and keeps its own alpha; the colours are applied
// when the screen wakes and again at every skin change. Main thread only.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "src/game/SkinColorScheme.h"

class SkinColorPresenter : public Engine::MonoBehaviour {
public:
    enum class Role { Background, Panel, Accent, Text, ButtonText };
    struct Target {
        Engine::Ref<Engine::Graphic> graphic;
        Role role = Role::Panel;
        float alpha = 1;
    };

    // Set when the screen is built.
    std::vector<Target> targets;

    void Add(Engine::Graphic& graphic, Role role, float alpha = 1) {
        targets.push_back({&graphic, role, alpha});
    }
    void Apply();

    static Engine::Color ColorOf(const Game::SkinColorScheme& scheme, Role role);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Event<>::Id skinSubscription = 0;
};
