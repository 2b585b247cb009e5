/*
 * Measures the cost of one fixed physics step with a crowded race course in the scene.
 * BuildRaceField fills an engine's scene with tables, static and swinging obstacles, triggers and
 * runners, whose components then do their work in FixedUpdate. RaceFieldStep lets that scene
 * settle and times single-step frames. The two benchmarks at the end differ only in whether the
 * runners cast rays, so the gap between their results is the cost of the probes.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace kivo {
namespace {

// Layer numbers double as bit positions in the raycast masks (1 << layer), so they have to stay
// within the bits of an int.
constexpr int kTableLayer = 11;
constexpr int kObstacleLayer = 10;
constexpr float kCourseLength = 400;
constexpr int kTables = 25;
constexpr int kObstacles = 60;
constexpr int kTriggers = 30;
constexpr int kRunners = 13;

// Runs forward along its weaving heading with MovePosition/MoveRotation each
// step, caps its speed and starts again at the beginning at the end of the course.
struct Driver : Component {
    // Cached in Start and used unchecked in FixedUpdate, so a Driver needs a Rigidbody on its own
    // object.
    Rigidbody* body = nullptr;
    // Offset in radians into the weave. Each runner gets its index, which keeps them from turning
    // in unison.
    float phase = 0;
    bool probe = false;
    int hits = 0;
    void Start() override { body = GetComponent<Rigidbody>(); }
    void FixedUpdate() override {
        float dt = Time::fixedDeltaTime();
        Vector3 p = body->position();
        // The restart at z = 10 lies before the first possible obstacle (z = 20). Halving x draws
        // strays towards the middle, for example from 8 to 4. The return skips the normal move for
        // this step.
        if (p.z > kCourseLength - 20 || p.y < -5) {
            body->SetPosition(Vector3(p.x * 0.5f, 1, 10));
            body->SetVelocity(Vector3(0));
            return;
        }
        // The length test also keeps normalize away from a zero velocity.
        if (glm::length(body->velocity()) > 12) {
            body->SetVelocity(glm::normalize(body->velocity()) * 12.0f);
        }
        // The weave gives at most 30 either way and the offset from the centre line takes off 2
        // per unit: at x = 10 the yaw drops by 20. At the edge of a 30-wide table (x = 15) the sum
        // can just reach 60, where the clamp holds it so that the runner keeps heading down the
        // course.
        float yaw = 30 * std::sin(Time::time() * 1.3f + phase) - p.x * 2;
        Quaternion facing = math::Euler(0, std::clamp(yaw, -60.0f, 60.0f), 0);
        body->MoveRotation(facing);
        body->MovePosition(p + facing * math::kForward * (10 * dt));
        if (probe) {
            // The bot driver's forward and ground probes.
            Vector3 origin = p + Vector3(0, 4, 0);
            Vector3 forward = facing * math::kForward;
            hits += Physics::Raycast(origin, forward, 10, 1 << kObstacleLayer);
            // Starts 10 units ahead and slopes down at 45 degrees. For a runner at y = 1 it starts
            // at y = 5 and meets the table top at y = 0 after about 7.1 units, within its reach of
            // 10.
            hits += Physics::Raycast(origin + forward * 10.0f, glm::normalize(forward - math::kUp),
                                     10, 1 << kTableLayer);
        }
    }
    void OnTriggerEnter(Collider&) override { ++hits; }
    void OnCollisionEnter(const Collision&) override { ++hits; }
};

// An obstacle swinging from side to side, moved through its transform.
struct SwingByCode : Component {
    // Centre of the swing. Each step computes the position afresh from it, so no error builds up.
    Vector3 base{0};
    float phase = 0;
    void Start() override { base = transform().position(); }
    void FixedUpdate() override {
        transform().SetPosition(base + Vector3(3 * std::sin(Time::time() * 2 + phase), 0, 0));
    }
};

// An obstacle swinging from side to side as a kinematic body.
struct SwingKinematic : Component {
    Rigidbody* body = nullptr;
    Vector3 base{0};
    float phase = 0;
    void Start() override {
        body = GetComponent<Rigidbody>();
        base = transform().position();
    }
    void FixedUpdate() override {
        body->MovePosition(base + Vector3(3 * std::sin(Time::time() * 2 + phase), 0, 0));
    }
};

// A runner with a capsule body and a resting ragdoll of ten limbs.
ObjectTemplate RunnerTemplate() {
    return {"Runner", [](GameObject& root) {
                auto& body = root.AddComponent<Rigidbody>();
                body.SetMass(5);
                body.SetConstraints(RigidbodyConstraints::FreezeRotation);
                root.AddComponent<CapsuleCollider>();
                GameObject& skin = root.CreateChild("Skin");
                struct Limb {
                    const char* name;
                    int parent;  // index into the limbs made so far, -1 for the skin
                    Vector3 at;
                };
                // Parents must come before their children, because `made` is indexed while it is
                // still filling. Offsets add up along the chain: HandL hangs on ArmL (4), Chest,
                // Spine and Hips, which puts it at (-0.75, 0.9, 0) from the skin.
                const Limb limbs[] = {
                    {"Hips", -1, {0, 0, 0}},         {"Spine", 0, {0, 0.4f, 0}},
                    {"Chest", 1, {0, 0.4f, 0}},      {"Head", 2, {0, 0.4f, 0}},
                    {"ArmL", 2, {-0.4f, 0.1f, 0}},   {"ArmR", 2, {0.4f, 0.1f, 0}},
                    {"HandL", 4, {-0.35f, 0, 0}},    {"HandR", 5, {0.35f, 0, 0}},
                    {"LegL", 0, {-0.2f, -0.45f, 0}}, {"LegR", 0, {0.2f, -0.45f, 0}},
                };
                std::vector<GameObject*> made;
                for (const Limb& l : limbs) {
                    // The -1 has to be tested before the cast, which would turn it into a huge
                    // index.
                    GameObject& parent = l.parent < 0 ? skin : *made[static_cast<size_t>(l.parent)];
                    GameObject& o = parent.CreateChild(l.name);
                    o.transform().SetLocalPosition(l.at);
                    auto& rb = o.AddComponent<Rigidbody>();
                    rb.SetMass(0.5f);
                    // Kinematic and without collision detection, the limbs neither fall nor push
                    // the runner's own capsule, yet they still add ten bodies per runner to the
                    // scene.
                    rb.SetIsKinematic(true);
                    rb.SetDetectCollisions(false);
                    auto& c = o.AddComponent<CapsuleCollider>();
                    c.SetRadius(0.12f);
                    c.SetHeight(0.4f);
                    // Hips has no parent limb, so a runner gets nine joints for its ten limbs.
                    if (l.parent >= 0) {
                        auto& joint = o.AddComponent<CharacterJoint>();
                        joint.SetConnectedBody(
                            made[static_cast<size_t>(l.parent)]->GetComponent<Rigidbody>());
                    }
                    made.push_back(&o);
                }
                root.AddComponent<Driver>();
            }};
}

// Adds no Rigidbody. The collider is returned so that a caller can reach the object and make it a
// moving one.
BoxCollider& StaticBox(Scene& scene, const char* name, const Vector3& at, const Vector3& size,
                       int layer, bool trigger) {
    GameObject& o = scene.CreateGameObject(name);
    o.SetLayer(layer);
    o.transform().SetPosition(at);
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return box;
}

void BuildRaceField(Scene& scene, bool probes) {
    // The fixed seed gives both benchmarks the same field. All draws share this generator, so
    // adding one shifts every position drawn after it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> lateral(-12, 12);
    std::uniform_real_distribution<float> along(20, kCourseLength - 20);
    // 400 / 25 = 16 units each, with centres at 8, 24 and so on up to 392, so the tables join
    // without gaps.
    const float tableLength = kCourseLength / kTables;
    for (int i = 0; i < kTables; ++i) {
        StaticBox(scene, "Table", Vector3(0, -0.5f, (i + 0.5f) * tableLength),
                  Vector3(30, 1, tableLength), kTableLayer, false);
    }
    for (int i = 0; i < kObstacles; ++i) {
        BoxCollider& box = StaticBox(scene, "Obstacle", Vector3(lateral(rng), 1, along(rng)),
                                     Vector3(2, 2, 2), kObstacleLayer, false);
        GameObject& o = box.gameObject();
        // Splits the 60 obstacles into 20 that stand still, 20 moved through the transform and 20
        // kinematic bodies.
        if (i % 3 == 1) {
            o.AddComponent<SwingByCode>().phase = static_cast<float>(i);
        } else if (i % 3 == 2) {
            o.AddComponent<Rigidbody>().SetIsKinematic(true);
            o.AddComponent<SwingKinematic>().phase = static_cast<float>(i);
        }
    }
    // Ten jewels and twenty checkpoints, about 13.3 units apart. They sit on layer 0, outside both
    // probe masks.
    for (int i = 0; i < kTriggers; ++i) {
        float z = (i + 0.5f) * kCourseLength / kTriggers;
        if (i % 3 == 0) {
            StaticBox(scene, "Jewel", Vector3(lateral(rng), 1, z), Vector3(1, 1, 1), 0, true);
        } else {
            StaticBox(scene, "Checkpoint", Vector3(0, 2, z), Vector3(30, 4, 1), 0, true);
        }
    }
    ObjectTemplate runner = RunnerTemplate();
    for (int i = 0; i < kRunners; ++i) {
        // Rows of five, 4 units apart, the row coming from the integer division: runner 12 stands
        // in column 2 of row 2, at x = 0, z = 13.
        Vector3 at((i % 5) * 4.0f - 8, 1, 5 + (i / 5) * 4.0f);
        GameObject& r = scene.Instantiate(runner, at, math::Identity());
        auto* driver = r.GetComponent<Driver>();
        driver->phase = static_cast<float>(i);
        driver->probe = probes;
    }
}

// One physics step of a full race field (the engine's frame of exactly one
// fixed step: the runners' FixedUpdate, the step, the contact events).
void RaceFieldStep(benchmark::State& state, bool probes) {
    Engine engine;
    BuildRaceField(engine.scene(), probes);
    const float step = Time::fixedDeltaTime();
    for (int i = 0; i < 100; ++i) {
        engine.Frame(step);  // let the field spread out
    }
    double physics = 0;
    for (auto _ : state) {
        engine.Frame(step);
        physics += engine.lastPhysicsSeconds();
    }
    PhysicsWorld& world = engine.scene().GetSystem<PhysicsWorld>();
    state.counters["bodies"] = world.simulatedBodyCount();
    state.counters["objects"] = world.collisionObjectCount();
    state.counters["touching"] = world.touchingPairCount();
    // The fixed step alone (FixedUpdate, simulation, events), in microseconds,
    // and its share of a 60 fps frame (16.6 ms) in percent.
    double perStep = physics / static_cast<double>(state.iterations());
    state.counters["step_us"] = perStep * 1e6;
    // A step of 83 microseconds, for example, gives 0.5 percent.
    state.counters["frame_pct"] = perStep / 16.6e-3 * 100;
}

void BM_PhysicsStepRaceField(benchmark::State& state) {
    RaceFieldStep(state, false);
}
BENCHMARK(BM_PhysicsStepRaceField)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_PhysicsStepRaceFieldWithProbes(benchmark::State& state) {
    RaceFieldStep(state, true);
}
BENCHMARK(BM_PhysicsStepRaceFieldWithProbes)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kivo
