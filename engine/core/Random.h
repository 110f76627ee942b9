#pragma once
// Engine::Random: the engine's shared random number generator, as game code draws from it
// (piece levels, shake kicks, shuffles). Seeded from the clock at start-up; InitState makes a run
// reproducible (tests, the scripted player). Main thread only.
#include <cstdint>

namespace Engine {

class Random {
public:
    static void InitState(uint32_t seed);
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    static float value();
};

} // namespace Engine
