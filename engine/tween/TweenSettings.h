#pragma once
// Engine::TweenSettings: the options of one tween or sequence, with their defaults in one place.
// The fluent setters of Tween and Sequence fill it; a parent sequence ignores the time kind of
// its steps, since it drives them itself.
#include <string>

#include "engine/loop/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace Engine {

struct TweenSettings {
    std::string
        id; // for Tween::Kill(id); empty: none. First: the fields after it are read every frame
    Ease ease = Ease::OutQuad; // a sequence starts from Ease::Linear instead
    int loops = 1;             // cycles to play; -1 plays endlessly (once inside a sequence)
    LoopType loopType = LoopType::Restart;
    double delay = 0; // seconds before the first cycle; the start value is read after it
    TimeKind timeKind = TimeKind::Game;
};

} // namespace Engine
