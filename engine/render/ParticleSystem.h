#pragma once
// Engine::ParticleSystem: a burst of sprites thrown out from the object's position (the merge
// effect). Each Play emits burstCount particles in world space with a random direction, speed and
// lifetime; they fall with gravity, change scale and colour over their life and fade out, then die.
// Drawn in the world pass like a sprite renderer. Main thread only.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace Engine {

struct ParticleSystemSettings {
    std::shared_ptr<Sprite> sprite; // null: a plain square of the white texture
    int burstCount = 12;
    float minSpeed = 1.0f, maxSpeed = 3.0f;       // world units per second
    float minLifetime = 0.4f, maxLifetime = 0.8f; // seconds
    float minAngle = 0.0f,
          maxAngle = 360.0f; // emission directions, degrees counter-clockwise from +x
    float startScale = 0.3f,
          endScale = 0.1f; // world units for the white square; sprite scale otherwise
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool fadeOut = true;        // alpha goes to 0 over the life
    Vec2 gravity{0.0f, -9.81f}; // world units per second squared
    bool useUnscaledTime = false;
    std::uint32_t seed = 0; // 0: a seed from the system's random device
};

class ParticleSystem final : public Renderer {
public:
    struct Particle {
        Vec3 position;
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float rotationZ = 0;
    };

    ParticleSystemSettings& settings() { return settings_; }
    const ParticleSystemSettings& settings() const { return settings_; }
    void SetSettings(const ParticleSystemSettings& settings);

    // Emits one burst at the object's world position; particles of earlier bursts live on.
    void Play();
    // Moves the object to the world position, then plays.
    void Play(Vec3 position);
    // Kills every particle.
    void Clear() { particles_.clear(); }

    bool isAlive() const { return !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Scale and colour of a particle now (for drawing and tests).
    float ScaleOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    void Update() override;
    bool isVisible() const override;
    void Draw(const DrawContext& context) override;

private:
    float Random(float lo, float hi);

    ParticleSystemSettings settings_;
    std::vector<Particle> particles_;
    std::mt19937 random_;
    bool seeded_ = false;
};

} // namespace Engine
