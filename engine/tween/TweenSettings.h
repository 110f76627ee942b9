#pragma once
// Engine::TweenSettings: the options of one tween or sequence that its frames read, with their
// defaults in one place. The fluent setters of Tween and Sequence fill it; a parent sequence
// ignores the time kind of its steps, since it drives them itself. (The id, read only when tweens
// are killed by id, lives with the tween's callbacks.)
#include "engine/loop/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace Engine {

struct TweenSettings {
    Ease ease = Ease::OutQuad; // a sequence starts from Ease::Linear instead
    int loops = 1;             // cycles to play; -1 plays endlessly (once inside a sequence)
    LoopType loopType = LoopType::Restart;
    double delay = 0; // seconds before the first cycle; the start value is read after it
    TimeKind timeKind = TimeKind::Game;
};

} // namespace Engine
