/*
 * Plays keyframe data on an object: each curve is evaluated at a time in seconds and written to
 * one property, in list order. An animator state wraps the same sampling for playback.
 */
#include "src/game/AnimationClip.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace Game {

float AnimationClip::Curve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    // Stops at the first key not earlier than time, which is why the keys must be ordered. Keys
    // (0, 2) and (1, 4) at time 0.25 give 2.5. Two keys with the same time make a jump: the first
    // one's value holds at that time, the later one's just after it.
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (time > b.time) continue;
        float span = b.time - a.time;
        return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
    }
    return keys.back().value;
}

void AnimationClip::Sample(Engine::GameObject& target, float time) const {
    Engine::Transform& t = target.transform();
    for (const Curve& curve : curves) {
        float value = curve.Evaluate(time);
        // Read again for each curve, so that a Y curve keeps the x an earlier curve has just set;
        // a single read before the loop would undo it.
        Engine::Vec3 p = t.localPosition();
        switch (curve.property) {
            case Property::PositionX:
                t.SetLocalPosition({value, p.y, p.z});
                break;
            case Property::PositionY:
                t.SetLocalPosition({p.x, value, p.z});
                break;
            case Property::PositionZ:
                t.SetLocalPosition({p.x, p.y, value});
                break;
            case Property::OrthographicSize:
                if (auto* camera = target.GetComponent<Engine::Camera>())
                    camera->SetOrthographicSize(value);
                break;
        }
    }
}

Engine::AnimatorState AnimationClip::ToAnimatorState(std::string stateName) const {
    // The state shares ownership of a copy, so it can outlive this clip, and later edits to the
    // clip do not reach it.
    auto clip = std::make_shared<const AnimationClip>(*this);
    Engine::AnimatorState state;
    state.name = std::move(stateName);
    state.length = length;
    state.loop = loop;
    state.sample = [clip](Engine::GameObject& target, float t) {
        // The state passes time as a fraction of the clip: with length 2, a t of 0.5 samples at
        // second 1.
        clip->Sample(target, t * clip->length);
    };
    return state;
}

} // namespace Game
