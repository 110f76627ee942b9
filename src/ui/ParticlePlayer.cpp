/*
 * Moves the system mapped to a type before playing it, and returns quietly when there is none.
 */
#include "src/ui/ParticlePlayer.h"

#include "engine/core/Transform.h"

void ParticlePlayer::PlayOneShot(ParticleType type, Engine::Vec3 pos) {
    auto found = particles.find(type);
    if (found == particles.end()) return;
    Engine::ParticleSystem* system = found->second.Get();
    if (!system) return;
    system->transform().SetPosition(pos);
    system->Play();
}
