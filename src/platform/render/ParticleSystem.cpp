/*
 * Simulates an effect's particles on the CPU. Play and Stop switch emission, and Update hands the
 * frame time to Simulate, which moves and ages the live particles, then advances the cycle clock
 * and calls Emit for bursts and the steady rate. EmitOne picks each new particle's start values at
 * random. WorldPosition and the Current functions derive what is drawn without changing the
 * particle.
 */
#include "platform/render/ParticleSystem.h"

#include <random>

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

namespace kivo {

namespace {

constexpr float kGravity = 9.81f;

// Effects draw from their own generator so that they never move the game's
// shared random sequence.
float Unit() {
    static std::minstd_rand generator(12345);
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(generator);
}

float Pick(const MinMax& range) {
    return range.Lerp(Unit());
}

Vector3 RandomUnitVector() {
    // An even height z with an even turn about the axis spreads directions evenly over the sphere;
    // two even angles would crowd them at the poles.
    const float z = Unit() * 2 - 1;
    const float a = Unit() * 6.2831853f;
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace

void ParticleSystem::Awake() {
    if (main.playOnAwake) {
        Play();
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
    if (!playing_) {
        freshCycle_ = true;
        emitDebt_ = 0;
    }
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    // Simulate goes on running while particles are left, so without `clear` they still move and
    // age out.
    playing_ = false;
    emitting_ = false;
    time = 0;
    freshCycle_ = true;
    if (clear) {
        Clear();
    }
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        EmitOne();
    }
}

void ParticleSystem::EmitOne() {
    // At the limit new particles are dropped and old ones stay: Emit(50) with 480 of 500 alive
    // adds 20.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) {
        return;
    }
    Vector3 pos{0, 0, 0};
    Vector3 dir{0, 1, 0};
    switch (shape.shape) {
        case ParticleShape::Point:
            dir = RandomUnitVector();
            break;
        case ParticleShape::Sphere:
            dir = RandomUnitVector();
            // The cube root keeps the density even: the inner half of the radius holds an eighth
            // of the volume, and cbrt(0.125) = 0.5 puts an eighth of the particles there.
            pos = dir * shape.radius * std::cbrt(Unit());
            break;
        case ParticleShape::Hemisphere:
            dir = RandomUnitVector();
            dir.y = std::fabs(dir.y);
            pos = dir * shape.radius * std::cbrt(Unit());
            break;
        case ParticleShape::Cone: {
            // Start on the base disc; lean outwards with the distance from the axis.
            const float a = Unit() * 6.2831853f;
            const float r = std::sqrt(Unit());
            const Vector3 radial{std::cos(a), 0, std::sin(a)};
            pos = radial * (r * shape.radius);
            // The clamp stays short of 90 degrees, where the tangent has no limit. With an angle
            // of 25, a particle at the rim (r = 1) leans 25 degrees and one at r = 0.5 about 13.
            const float lean = std::tan(std::clamp(shape.angle, 0.0f, 89.0f) * math::kDeg2Rad) * r;
            dir = glm::normalize(Vector3(0, 1, 0) + radial * lean);
            break;
        }
        case ParticleShape::Box:
            pos = (Vector3(Unit(), Unit(), Unit()) - 0.5f) * shape.boxSize;
            dir = {0, 1, 0};
            break;
    }
    Particle p;
    const float speed = Pick(main.startSpeed);
    // World particles are placed once and no longer follow the object; local ones are transformed
    // when drawn and so move with it.
    if (main.simulationSpace == SimulationSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.color = main.startColors.empty()
                  ? main.startColor
                  : main.startColors[std::min(
                        main.startColors.size() - 1,
                        static_cast<size_t>(Unit() * static_cast<float>(main.startColors.size())))];
    p.size = Pick(main.startSize);
    p.rotation = Pick(main.startRotation);
    p.angularVelocity = Pick(main.angularVelocity);
    // Kept above zero because the Current functions divide by it.
    p.lifetime = std::max(Pick(main.startLifetime), 1e-3f);
    particles_.push_back(p);
}

void ParticleSystem::FireBursts(float from, float to, bool includeFrom) {
    for (const ParticleBurst& b : emission.bursts) {
        // `from` itself is left out so that a burst on the border of two steps fires once: with
        // steps 0 to 0.5 and 0.5 to 1, one at 0.5 fires in the first. includeFrom lets bursts at
        // time 0 fire in a fresh cycle.
        if ((b.time > from || (includeFrom && b.time >= from)) && b.time <= to) {
            Emit(b.count);
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    // An idle effect has nothing to advance.
    if (dt < 0 || (!playing_ && particles_.empty())) {
        return;
    }
    // Particles first, so new ones start at their birth place this frame.
    Vector3 gravity{0, -kGravity * main.gravityModifier, 0};
    if (main.simulationSpace == SimulationSpace::Local) {
        gravity = transform().InverseTransformDirection(gravity);
    }
    // The clamp makes a long step stop a particle, not reverse it: drag 2 over 0.75 s gives 1 -
    // 1.5, raised to 0.
    const float keep = std::clamp(1 - main.drag * dt, 0.0f, 1.0f);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (playing_ && emitting_ && emission.enabled) {
        const float duration = std::max(main.duration, 1e-3f);
        // The guard below ends the loop after 64 steps, so a tiny duration cannot hold up the
        // frame; time left over is skipped.
        float remaining = dt;
        // A long step may cross several cycle ends when looping.
        for (int guard = 0; remaining > 0 && emitting_ && guard < 64; ++guard) {
            const float step = std::min(remaining, duration - time);
            FireBursts(time, time + step, freshCycle_);
            freshCycle_ = false;
            // Fractions carry over: at 10 per second and steps of 0.016 s each adds 0.16, so the
            // seventh reaches 1.12, emits one and leaves 0.12.
            emitDebt_ += emission.rateOverTime > 0 ? emission.rateOverTime * step : 0;
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            Emit(n);
            time += step;
            remaining -= step;
            if (time >= duration) {
                if (main.loop) {
                    time = 0;
                    freshCycle_ = true;
                } else {
                    time = duration;
                    emitting_ = false;
                }
            }
        }
    } else if (playing_ && emitting_) {
        time = std::min(time + dt, std::max(main.duration, 1e-3f));
        if (!main.loop && time >= main.duration) {
            emitting_ = false;
        }
    }
    // Checked after emission, so a one-shot that emits in its last step plays on until those
    // particles die.
    if (playing_ && !emitting_ && particles_.empty()) {
        playing_ = false;
    }
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return main.simulationSpace == SimulationSpace::World ? p.position
                                                          : transform().TransformPoint(p.position);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.size * (1 + (overLifetime.endSize - 1) * t);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    Color c = p.color * Color::Lerp(Color::White(), overLifetime.endColor, t);
    // The lower ramp wins: with fadeIn 0.05 and fadeOut 0.3, t = 0.85 gives min(1, 17, 0.5) = 0.5.
    // A share of 0 skips its ramp and the division by it.
    float fade = 1;
    if (overLifetime.fadeIn > 0) {
        fade = std::min(fade, t / overLifetime.fadeIn);
    }
    if (overLifetime.fadeOut > 0) {
        fade = std::min(fade, (1 - t) / overLifetime.fadeOut);
    }
    c.a *= std::clamp(fade, 0.0f, 1.0f);
    return c;
}

}  // namespace kivo
