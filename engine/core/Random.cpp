/*
 * Draws integers and floats from one shared Mersenne Twister, created and clock-seeded on first
 * use. A seeded run repeats only if the same draws come in the same order.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <random>

namespace Engine {

namespace {
std::mt19937& Generator() {
    static std::mt19937 gen(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return gen;
}
} // namespace

void Random::InitState(uint32_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the - 1: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Draw on a grid that includes both ends.
    uint32_t raw = Generator()();
    double t = static_cast<double>(raw) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * t);
}

float Random::value() { return Range(0.0f, 1.0f); }

} // namespace Engine
