#pragma once
// ParticlePlayer: the game's particle effects, one particle system per effect type, placed by the
// scene's template. PlayOneShot moves that type's system to a world position and plays a burst there.
// A scene singleton; main thread only.
#include <cstdint>
#include <map>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "src/foundation/SingletonMono.h"

class ParticlePlayer : public Pelk::Utility::SingletonMono<ParticlePlayer> {
public:
    static constexpr const char* kTypeFullName = "ParticlePlayer";

    enum class ParticleType : std::int32_t { None = 0, MergeEffect = 101 };

    // Set by the template.
    std::map<ParticleType, Engine::Ref<Engine::ParticleSystem>> particles;

    // Plays the effect of type at the world position; a type without a (live) system does nothing.
    void PlayOneShot(ParticleType type, Engine::Vec3 pos);
};
