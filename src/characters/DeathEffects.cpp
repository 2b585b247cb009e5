/*
 * Defines the look of the death effects as particle settings. The Build functions each fill a new
 * object for one pooled template, DeathEffectTemplate picks the template for a type, and
 * RacerDeathEffects lists them in the form CharacterVFX takes. SetupDeathBurst instead configures
 * a particle system the caller already has. They share OneShot as a starting point and must call
 * it before their own settings, since it resets the emission rate.
 */
#include "characters/DeathEffects.h"

#include <stdexcept>

#include "platform/object/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace kivo {

namespace {

// Makes `p` a burst that plays once when asked: no looping, no steady emission.
ParticleSystem& OneShot(ParticleSystem& p, float duration) {
    p.main.duration = duration;
    p.main.loop = false;
    // The effect waits for an explicit Play, as CharacterVFX::ShowDeathEffect gives it, rather
    // than going off when the object appears.
    p.main.playOnAwake = false;
    p.emission.rateOverTime = 0;
    return p;
}

void BuildSplash(GameObject& root) {
    ParticleSystem& p = OneShot(root.AddComponent<ParticleSystem>(), 1.2f);
    p.main.startColors = {Color::FromHex(0x7fd6ff), Color::FromHex(0xbdeeff),
                          Color::FromHex(0x3fa9f5)};
    // The longest life, 1.0, is below the duration of 1.2, so the burst at time 0 has died out
    // before CharacterVFX takes the copy back.
    p.main.startLifetime = {0.6f, 1.0f};
    p.main.startSpeed = {4, 7};
    p.main.startSize = {0.2f, 0.4f};
    p.main.gravityModifier = 1.2f;
    p.emission.bursts = {{0, 40}};
    p.shape.shape = ParticleShape::Cone;
    p.shape.angle = 30;
    p.shape.radius = 0.4f;
    p.overLifetime.endSize = 0.5f;
}

void BuildFlames(GameObject& root) {
    ParticleSystem& p = OneShot(root.AddComponent<ParticleSystem>(), 1.5f);
    p.main.startColors = {Color::FromHex(0xffd23f), Color::FromHex(0xff8c1a),
                          Color::FromHex(0xff4d1a)};
    p.main.startLifetime = {0.5f, 0.9f};
    p.main.startSpeed = {1.5f, 3};
    p.main.startSize = {0.4f, 0.7f};
    // Negative gravity makes the flames rise.
    p.main.gravityModifier = -0.3f;
    // Turns steady emission back on after OneShot set it to 0. Over the 1.5 second duration this
    // adds about 60 particles to the burst of 20.
    p.emission.rateOverTime = 40;
    p.emission.bursts = {{0, 20}};
    p.shape.shape = ParticleShape::Sphere;
    p.shape.radius = 0.5f;
    p.overLifetime.endSize = 0.1f;
    p.overLifetime.endColor = Color(0.4f, 0.4f, 0.4f, 1);
}

void BuildDust(GameObject& root) {
    ParticleSystem& p = OneShot(root.AddComponent<ParticleSystem>(), 1.0f);
    p.main.startColor = Color(0.92f, 0.9f, 0.88f, 0.7f);
    p.main.startLifetime = {0.5f, 0.8f};
    p.main.startSpeed = {1, 2.5f};
    p.main.startSize = {0.4f, 0.6f};
    p.main.drag = 2;
    p.emission.bursts = {{0, 24}};
    p.shape.shape = ParticleShape::Hemisphere;
    p.shape.radius = 0.5f;
    // The other effects here end at a size below 1; this one ends at 2, so the puff spreads as it
    // thins out.
    p.overLifetime.endSize = 2;
    p.overLifetime.fadeOut = 0.6f;
}

}  // namespace

const ObjectTemplate& DeathEffectTemplate(DeathType type) {
    // Local statics are built on the first call and then kept, so the pointers RacerDeathEffects
    // hands out stay valid for the pools.
    static const ObjectTemplate splash{"DeathSplash", BuildSplash};
    static const ObjectTemplate flames{"DeathFlames", BuildFlames};
    static const ObjectTemplate dust{"DeathDust", BuildDust};
    switch (type) {
        case DeathType::Water:
            return splash;
        case DeathType::Fire:
            return flames;
        case DeathType::Fall:
            return dust;
        // A normal death has no template because it plays the skin's own effect, so asking for one
        // ends in the exception below.
        case DeathType::Normal:
            break;
    }
    throw std::invalid_argument("No pooled death effect for a normal death");
}

std::vector<DeathEffectData> RacerDeathEffects() {
    // Each type may appear just once, since CharacterVFX::Awake throws on a repeat.
    return {{DeathType::Water, &DeathEffectTemplate(DeathType::Water)},
            {DeathType::Fire, &DeathEffectTemplate(DeathType::Fire)},
            {DeathType::Fall, &DeathEffectTemplate(DeathType::Fall)}};
}

void SetupDeathBurst(ParticleSystem& effect, const Color& color) {
    OneShot(effect, 1);
    // Varies the colour with a tint 40% of the way to white and a shade 25% of the way to black: a
    // channel of 0.5 gives 0.7 and 0.375.
    effect.main.startColors = {color, Color::Lerp(color, Color::White(), 0.4f),
                               Color::Lerp(color, Color::Black(), 0.25f)};
    effect.main.startLifetime = {0.5f, 0.9f};
    effect.main.startSpeed = {3, 6};
    effect.main.startSize = {0.15f, 0.35f};
    effect.main.gravityModifier = 0.8f;
    effect.main.drag = 0.5f;
    effect.emission.bursts = {{0, 30}};
    effect.shape.shape = ParticleShape::Sphere;
    effect.shape.radius = 0.4f;
    effect.overLifetime.endSize = 0.3f;
}

}  // namespace kivo
