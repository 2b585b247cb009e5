#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/ui/Color.h"

namespace kivo {

// A value picked uniformly between min and max (equal for a constant).
struct MinMax {
    float min = 0;
    float max = 0;
    MinMax() = default;
    MinMax(float value) : min(value), max(value) {}  // NOLINT: a constant converts
    MinMax(float lo, float hi) : min(lo), max(hi) {}
    float Lerp(float t) const { return min + (max - min) * t; }
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
};

enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };
enum class SimulationSpace { Local, World };

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    Color color;
    float size = 1;
    float rotation = 0;  // degrees, about the view direction
    float angularVelocity = 0;
    float age = 0;
    float lifetime = 1;
};

// Camera-facing soft sprites emitted over time and in bursts, drawn by the
// desktop renderer. Simulated in Update while the scene is drawn (headless,
// only Play and Stop change its state; tests call Simulate).
class ParticleSystem : public Component {
  public:
    ParticleSystem() { MarkVisualOnly(); }

    struct MainModule {
        float duration = 5;  // seconds of one cycle
        bool loop = true;
        bool playOnAwake = true;
        MinMax startLifetime = 2;
        MinMax startSpeed = 3;
        MinMax startSize = 0.3f;
        MinMax startRotation = {0, 360};
        MinMax angularVelocity = 0;  // degrees per second
        Color startColor = Color::White();
        // When not empty, each particle takes one of these colours at random.
        std::vector<Color> startColors;
        float gravityModifier = 0;  // times the world's gravity (9.81 down)
        float drag = 0;             // share of the velocity lost per second
        int maxParticles = 500;
        SimulationSpace simulationSpace = SimulationSpace::World;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;  // particles per second
        std::vector<ParticleBurst> bursts;
    };
    // Where particles start and which way they go, in the object's space:
    // cone and hemisphere open towards +y.
    struct ShapeModule {
        ParticleShape shape = ParticleShape::Cone;
        float radius = 0.5f;
        float angle = 25;  // cone half-angle, degrees
        Vector3 boxSize{1, 1, 1};
    };
    // Over each particle's life: size and colour go from the start values to
    // these multipliers; alpha fades out over the last `fadeOut` share.
    struct LifetimeModule {
        float endSize = 0.2f;
        Color endColor = Color::White();
        float fadeIn = 0.05f;
        float fadeOut = 0.3f;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    LifetimeModule overLifetime;

    // Seconds into the current cycle.
    float time = 0;

    // Starts emitting from the current time (after Stop, from 0).
    void Play();
    // Stops emitting; the particles live out their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles at once.
    void Emit(int count);
    // Advances the effect by `dt` seconds.
    void Simulate(float dt);

    // Playing from Play until stopped, or until a one-shot cycle has ended
    // and its last particle died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // A particle's world position, size and colour as drawn now.
    Vector3 WorldPosition(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;

    void Awake() override;
    void Update() override;

  private:
    void EmitOne();
    void FireBursts(float from, float to, bool includeFrom);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    bool freshCycle_ = true;  // bursts at the cycle's time 0 are still due
    float emitDebt_ = 0;
};

}  // namespace kivo
