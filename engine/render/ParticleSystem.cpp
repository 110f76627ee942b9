/*
 * Simulates and draws short-lived sprites kept in one vector. Play appends a burst, Update ages
 * and moves the particles and erases the expired ones, and Draw works out scale and colour from
 * age without changing the particles. Speed, angle and lifetime are fixed at emission, while
 * gravity, scales and colours are read from the settings on use and so affect particles already in
 * flight.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/render/SpriteDraw.h"

namespace Engine {

void ParticleSystem::SetSettings(const ParticleSystemSettings& settings) {
    settings_ = settings;
    // The next Random call reseeds, so a nonzero seed repeats the same sequence. Edits made
    // through settings() leave the generator running.
    seeded_ = false;
}

float ParticleSystem::Random(float lo, float hi) {
    if (!seeded_) {
        random_.seed(settings_.seed != 0 ? settings_.seed : std::random_device{}());
        seeded_ = true;
    }
    // An empty or reversed range gives lo and leaves the generator untouched; the distribution
    // requires lo <= hi.
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(random_);
}

void ParticleSystem::Play() {
    Vec3 origin = transform().position();
    for (int i = 0; i < settings_.burstCount; ++i) {
        float angle = Random(settings_.minAngle, settings_.maxAngle) * Mathf::Deg2Rad;
        float speed = Random(settings_.minSpeed, settings_.maxSpeed);
        Particle p;
        p.position = origin;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // The floor keeps age / lifetime defined when both lifetime settings are 0.
        p.lifetime = std::max(Random(settings_.minLifetime, settings_.maxLifetime), 1e-3f);
        p.rotationZ = Random(0.0f, 360.0f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Play(Vec3 position) {
    transform().SetPosition(position);
    Play();
}

void ParticleSystem::Update() {
    if (particles_.empty()) return;
    float dt = static_cast<float>(settings_.useUnscaledTime ? Time::unscaledDeltaTime()
                                                            : Time::deltaTime());
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position: from rest with gravity y -10 and dt 0.1, velocity
        // becomes -1 and the particle drops 0.1 in this step.
        p.velocity += settings_.gravity * dt;
        p.position += Vec3(p.velocity * dt);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

float ParticleSystem::ScaleOf(const Particle& p) const {
    return Mathf::Lerp(settings_.startScale, settings_.endScale, p.age / p.lifetime);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    float t = Mathf::Clamp01(p.age / p.lifetime);
    Color c = LerpUnclamped(settings_.startColor, settings_.endColor, t);
    // Fading multiplies the blended alpha: from 1 to 0.5 at t = 0.5 gives 0.75 * 0.5 = 0.375.
    if (settings_.fadeOut) c.a *= 1.0f - t;
    return c;
}

bool ParticleSystem::isVisible() const { return Renderer::isVisible() && !particles_.empty(); }

void ParticleSystem::Draw(const DrawContext& context) {
    if (!context.camera) return;
    // Without a sprite a 100 x 100 white square at 100 pixels per unit: scale is then the size in units.
    static const std::shared_ptr<Sprite> square = Sprite::Create(
        Texture::FromPixels(100, 100, std::vector<std::uint8_t>(100 * 100 * 4, 255), "particle"),
        100.0f);
    const Sprite& sprite = settings_.sprite ? *settings_.sprite : *square;
    for (const Particle& p : particles_) {
        float s = ScaleOf(p);
        SpritePlacement placement{p.position, p.rotationZ, {s, s}, ColorOf(p), false, false};
        DrawSprite(context, sprite, placement);
    }
}

} // namespace Engine
