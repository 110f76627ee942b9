#include "engine/render/AnimatorState.h"

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"

namespace Engine {

AnimatorState MakeShakeState(std::string name, float length, float amplitude, float frequency) {
    auto origin = std::make_shared<Vec3>();
    AnimatorState state;
    state.name = std::move(name);
    state.length = length;
    state.onEnter = [origin](GameObject& go) { *origin = go.transform().localPosition(); };
    state.sample = [origin, amplitude, frequency, length](GameObject& go, float t) {
        // Two swings out of phase so the object moves in both axes; the envelope fades to rest.
        float seconds = t * length;
        float envelope = amplitude * (1.0f - t);
        float phase = 2.0f * Mathf::PI * frequency * seconds;
        Vec3 offset{envelope * std::sin(phase), envelope * std::sin(phase * 1.3f + 1.0f), 0};
        go.transform().SetLocalPosition(*origin + offset);
    };
    state.onExit = [origin](GameObject& go) { go.transform().SetLocalPosition(*origin); };
    return state;
}

} // namespace Engine
