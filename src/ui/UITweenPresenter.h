#pragma once
// UITweenPresenter: a tween sequence described by data in the template: moves, turns and scalings
// relative to where the object stood when the component started, appended, inserted at a time or
// separated by intervals, looped loopTimes times. It plays at start, or once `delay` seconds later,
// on game time, and dies with its object. Main thread only.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenSettings.h"

class UITweenPresenter : public Engine::MonoBehaviour {
public:
    enum class AnimationType { Move = 0, Rotate = 1, Scale = 2 };
    enum class DealType { Append = 0, AppendInterval = 1, Insert = 2 };
    // How a turn reaches its angle: the short way round, or as a plain number (past full turns).
    enum class RotateMode { Fast = 0, FastBeyond360 = 1 };

    struct CustomAnimationModel {
        AnimationType animationType = AnimationType::Move;
        Engine::Vec3 v;     // offset from the remembered value
        float duration = 0; // seconds
        float ts = 0;       // insertion time, seconds (Insert)
        DealType dealType = DealType::Append;
        RotateMode rotateMode = RotateMode::Fast;
        Engine::Ease ease = Engine::TweenSettings{}.ease;
    };

    // Template values.
    int loopTimes = 0;
    float delay = 0;
    std::vector<CustomAnimationModel> animationModels;

    void Start() override;
    void Play();
    void Stop();
    // Puts the object back where it stood at start.
    void Reset();

private:
    Engine::Tween MakeTween(const CustomAnimationModel& model);

    Engine::Transform* rectTransform = nullptr;
    Engine::Vec2 oldPosition;
    Engine::Vec3 oldRotationAngle;
    Engine::Vec3 oldScale{1, 1, 1};
    Engine::Sequence seq;
};
