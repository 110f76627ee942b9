/*
 * Turns a list of animation models into one sequence. Start remembers the object's position, angle
 * and scale, and Play builds the sequence from them, with MakeTween turning each model into a
 * tween. Since the targets count from the remembered values, playing again does not add up
 * offsets.
 */
#include "src/ui/UITweenPresenter.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/rx/Observable.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"

namespace {

// An angle in 0..360.
float Repeat360(float degrees) {
    // fmod keeps the sign of its argument, so -90 stays -90 here and becomes 270 below.
    float r = std::fmod(degrees, 360.0f);
    return r < 0 ? r + 360.0f : r;
}

// The signed shortest turn from one angle to another, in -180..180.
float DeltaAngle(float from, float to) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, returned as -20.
    float d = Repeat360(to - from);
    return d > 180.0f ? d - 360.0f : d;
}

} // namespace

void UITweenPresenter::Start() {
    Engine::RectTransform& rect = Engine::RectTransform::Of(gameObject());
    // The layout has to be current before the position is read, as every later move and Reset
    // start from it.
    rect.ForceUpdate();
    rectTransform = &transform();
    const Engine::Vec3 position = rectTransform->localPosition();
    oldPosition = {position.x, position.y};
    // The engine turns objects about z only, so the x and y angles are always 0.
    oldRotationAngle = {0, 0, Repeat360(rectTransform->localRotationZ())};
    oldScale = rectTransform->localScale();
    if (delay <= 0) {
        Play();
        return;
    }
    // Tying the subscription to the component keeps the timer from calling Play on a destroyed
    // one.
    Engine::Observable::Timer(delay).Subscribe([this] { Play(); }).AddTo(*this);
}

Engine::Tween UITweenPresenter::MakeTween(const CustomAnimationModel& model) {
    Engine::Tween tween;
    switch (model.animationType) {
        case AnimationType::Move:
            // Two appended moves by 100 both end at the start position plus 100, so the second one
            // moves nothing.
            tween = Engine::DOLocalMove(transform(),
                                        {oldPosition.x + model.v.x, oldPosition.y + model.v.y, 0},
                                        model.duration);
            break;
        case AnimationType::Rotate: {
            const float target = oldRotationAngle.z + model.v.z;
            // With a start angle of 350 and an offset of 270 the target is 620: Fast turns by -90
            // to 260, FastBeyond360 turns all the way to 620.
            const float end = model.rotateMode == RotateMode::Fast
                                  ? oldRotationAngle.z + DeltaAngle(oldRotationAngle.z, target)
                                  : target;
            tween = Engine::DOLocalRotateZ(transform(), end, model.duration);
            break;
        }
        case AnimationType::Scale:
            // The offset is added, not multiplied: a scale of 1 with 0.5 ends at 1.5.
            tween = Engine::DOScale(transform(), oldScale + model.v, model.duration);
            break;
    }
    tween.SetEase(model.ease);
    return tween;
}

void UITweenPresenter::Play() {
    seq.Kill();
    seq = Engine::Sequence::Create();
    for (const CustomAnimationModel& model : animationModels) {
        // An interval uses the model's duration alone and needs no tween.
        if (model.dealType == DealType::AppendInterval) {
            seq.AppendInterval(model.duration);
            continue;
        }
        Engine::Tween tween = MakeTween(model);
        if (model.dealType == DealType::Insert)
            seq.Insert(model.ts, tween);
        else
            seq.Append(tween);
    }
    // A loop count of 0 plays once, as does 1; below -1 plays endlessly, as does -1.
    const int loops = loopTimes == 0 ? 1 : (loopTimes < -1 ? -1 : loopTimes);
    seq.SetLoops(loops, Engine::LoopType::Restart).SetLink(gameObject());
}

// Ends the sequence for good; Play builds a new one from the beginning.
void UITweenPresenter::Stop() { seq.Kill(); }

void UITweenPresenter::Reset() {
    // Nothing is remembered before Start has run. A sequence still running would move the object
    // again, so call Stop first.
    if (!rectTransform) return;
    rectTransform->SetLocalPosition({oldPosition.x, oldPosition.y, 0});
    rectTransform->SetLocalRotationZ(oldRotationAngle.z);
    rectTransform->SetLocalScale(oldScale);
}
