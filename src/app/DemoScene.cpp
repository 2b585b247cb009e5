/*
 * Fills a scene with a show that runs by itself: a row of tables, obstacles, a player runner, five
 * bots and a camera that trails the player. BuildDemoScene places everything once through the
 * helpers, and from then on the components supply the motion. DemoRunner moves each runner from
 * time and its own state, so obstacles do not affect it, and DemoFollow works in LateUpdate to
 * read the position the player reached in that frame.
 */
#include "app/DemoScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/DevStage.h"
#include "platform/base/Random.h"
#include "platform/object/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NameTag.h"
#include "platform/render/ParticleSystem.h"
#include "platform/time/Time.h"

namespace kivo::app {

namespace {

constexpr float kTableLength = 14;
// Space after each table along z, so tables start 14 + 1.2 = 15.2 apart.
constexpr float kTableGap = 1.2f;
constexpr float kTableWidth = 7;
constexpr int kTables = 8;
constexpr float kRunSpeed = 3.5f;

// 8 * 15.2 = 121.6. This counts the gap after the last table, whose top ends at 120.4.
float CourseLength() {
    return kTables * (kTableLength + kTableGap);
}

// Runs forward along the course with a little bounce, starting over at the end.
struct DemoRunner : Component {
    float speed = kRunSpeed;
    // Angle in radians that drives both the hop and the sway. BuildRunner gives it a start value
    // from the runner's position, so runners are out of step.
    float phase = 0;
    float baseY = 0;
    // Keeps the placed height, so Update can set y afresh each frame instead of adding one hop to
    // another.
    void Start() override { baseY = transform().localPosition().y; }
    void Update() override {
        Vector3 p = transform().localPosition();
        p.z += speed * Time::deltaTime();
        // Starts over past 121.6 - 6 = 115.6, just beyond the finishing arch at 113.6.
        if (p.z > CourseLength() - 6) {
            p.z = 2;
        }
        // Tied to speed, so faster runners also hop faster. At 3.5 the phase grows by 9.1 radians
        // a second, which is about 2.9 hops.
        phase += Time::deltaTime() * speed * 2.6f;
        // The absolute value keeps y between baseY and baseY + 0.18. The sway below uses the
        // signed sine, so it leans to the other side with each hop.
        p.y = baseY + std::fabs(std::sin(phase)) * 0.18f;
        transform().SetLocalPosition(p);
        transform().SetLocalRotation(math::Euler(0, 0, std::sin(phase) * 4));
    }
};

// Keeps its offset to a target, as the race camera trails the player.
struct DemoFollow : Component {
    // Not owned; the target has to outlive this component. Null leaves the object where it was
    // placed.
    Transform* target = nullptr;
    Vector3 offset{0, 0, 0};
    // Replaces any offset set earlier with the distance between the two placed objects, so moving
    // the camera or player in BuildDemoScene changes the framing. From their placed positions it
    // is {0, 6.2, -8.5}.
    void Start() override {
        if (target) {
            offset = transform().position() - target->position();
        }
    }
    // There is no smoothing, so the camera jumps back together with the player when the run starts
    // over.
    void LateUpdate() override {
        if (target) {
            Vector3 p = target->position() + offset;
            // Keeps the camera's own height; otherwise the player's hop would shake the view.
            p.y = transform().position().y;
            transform().SetPosition(p);
        }
    }
};

// Turns its object about the y axis, scaled by frame time so the rate does not depend on the frame
// rate.
struct DemoSpin : Component {
    float degreesPerSecond = 90;
    void Update() override { transform().Rotate({0, degreesPerSecond * Time::deltaTime(), 0}); }
};

// Position and angles are relative to `parent`, so the part moves and spins with it. With a null
// parent, as for the pushers, the part stands on its own.
GameObject& Part(Scene& scene, Transform* parent, const std::string& name, const MeshDesc& shape,
                 const Material& material, const Vector3& position,
                 const Vector3& euler = {0, 0, 0}) {
    GameObject& o = scene.CreateGameObject(name, parent);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalEulerAngles(euler);
    o.AddComponent<MeshRenderer>(shape, material);
    return o;
}

MeshDesc Shape(MeshShape s, Vector3 size, float radius = 0.1f, int segments = 0) {
    return MeshDesc{s, size, radius, segments};
}

// Small parts need fewer facets.
MeshDesc Small(MeshShape s, Vector3 size) {
    return MeshDesc{s, size, 0.1f, 12};
}

// Scales the colour channels and leaves alpha alone. Nothing is clamped, so `f` should stay
// between 0 and 1.
Color Darker(const Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// `z` is the table's near edge, while its root sits in the middle: table 1 starts at 15.2 and has
// its root at 22.2.
void BuildTable(Scene& scene, int index, float z, const Color& top) {
    GameObject& table = scene.CreateGameObject("Table " + std::to_string(index));
    table.transform().SetPosition({0, 0, z + kTableLength * 0.5f});
    // 0.7 thick and centred at -0.35, so the upper surface lies at y = 0, the height the runners
    // and obstacles are placed from.
    Part(scene, &table.transform(), "Top",
         Shape(MeshShape::RoundedBox, {kTableWidth, 0.7f, kTableLength}, 0.3f), Material::Lit(top),
         {0, -0.35f, 0});
    // A cloth stripe down the middle, like a runner on a dining table.
    Material cloth = Material::Lit(Color::FromHex(0xffffff));
    cloth.gradient = 0;
    // Spans y from -0.02 to 0.04, so it rises slightly above the top instead of sharing its
    // surface.
    Part(scene, &table.transform(), "Stripe",
         Shape(MeshShape::RoundedBox, {2.4f, 0.06f, kTableLength - 0.6f}, 0.03f), cloth,
         {0, 0.01f, 0});
    const Color leg = Darker(top, 0.8f);
    for (float sx : {-1.0f, 1.0f}) {
        for (float sz : {-1.0f, 1.0f}) {
            // 10 tall and centred at -5.5, so a leg runs from -0.5, inside the top, down to -10.5,
            // the same height BuildDemoScene passes to DressDevStage.
            Part(scene, &table.transform(), "Leg", Shape(MeshShape::Cylinder, {0.5f, 10, 0.5f}),
                 Material::Lit(leg),
                 {sx * (kTableWidth * 0.5f - 0.6f), -5.5f, sz * (kTableLength * 0.5f - 0.8f)});
        }
    }
}

// Only the arch follows CourseLength. The other obstacles stand at fixed z values, which need
// checking by hand when the table length or gap changes.
void BuildObstacles(Scene& scene) {
    // A sweeping bar on a post.
    GameObject& sweeper = scene.CreateGameObject("Sweeper");
    sweeper.transform().SetPosition({0, 0, 26});
    Part(scene, &sweeper.transform(), "Post", Shape(MeshShape::Cylinder, {0.5f, 1.6f, 0.5f}),
         Material::Lit(Color::FromHex(0x6c5ce7)), {0, 0.8f, 0});
    // Turned 90 degrees about z to lie across the course. It reaches 3.1 to each side of the post,
    // within the table's half width of 3.5.
    Part(scene, &sweeper.transform(), "Bar", Shape(MeshShape::Capsule, {0.45f, 6.2f, 0.45f}),
         Material::Lit(Color::FromHex(0xff7aa2)), {0, 1.2f, 0}, {0, 0, 90});
    sweeper.AddComponent<DemoSpin>().degreesPerSecond = 70;

    // Soft kitchen sponges to bounce on.
    for (int i = 0; i < 3; ++i) {
        const float x = -2.2f + 2.2f * static_cast<float>(i);
        GameObject& sponge = scene.CreateGameObject("Sponge");
        // `i % 2` sets the middle sponge 3 further along, giving z = 44, 47 and 44.
        sponge.transform().SetPosition({x, 0, 44 + static_cast<float>(i % 2) * 3});
        Part(scene, &sponge.transform(), "Foam",
             Shape(MeshShape::RoundedBox, {1.6f, 0.6f, 1.1f}, 0.18f),
             Material::Lit(Color::FromHex(0xffd93d)), {0, 0.3f, 0});
        // Spans y from 0.6 to 0.82, resting exactly on top of the foam.
        Part(scene, &sponge.transform(), "Scrub",
             Shape(MeshShape::RoundedBox, {1.6f, 0.22f, 1.1f}, 0.08f),
             Material::Lit(Color::FromHex(0x4cd98a)), {0, 0.71f, 0});
    }

    // Pushers moving across the course.
    for (int i = 0; i < 2; ++i) {
        Part(scene, nullptr, "Pusher", Shape(MeshShape::RoundedBox, {2.2f, 1.4f, 0.8f}, 0.25f),
             Material::Lit(Color::FromHex(0x45aaf2)),
             {i == 0 ? -1.8f : 1.8f, 0.7f, 62 + static_cast<float>(i) * 5});
    }

    // Jewels in a line down the middle.
    for (int i = 0; i < 6; ++i) {
        GameObject& jewel = scene.CreateGameObject("Jewel");
        jewel.transform().SetPosition({0, 0.9f, 16 + static_cast<float>(i) * 1.6f});
        const Material gem = Material::Emissive(Color::FromHex(0x7ef0ff), 0.35f);
        // Both cones are turned upside down and meet near y = 0, the crown reaching up to 0.245
        // and the point down to -0.445.
        Part(scene, &jewel.transform(), "Crown", Shape(MeshShape::Cone, {0.6f, 0.25f, 0.6f}), gem,
             {0, 0.12f, 0}, {180, 0, 0});
        Part(scene, &jewel.transform(), "Point", Shape(MeshShape::Cone, {0.6f, 0.45f, 0.6f}), gem,
             {0, -0.22f, 0}, {180, 0, 0});
        jewel.AddComponent<DemoSpin>().degreesPerSecond = 120;
    }

    // The finishing arch with confetti.
    const float finishZ = CourseLength() - 8;
    GameObject& arch = scene.CreateGameObject("Finish");
    arch.transform().SetPosition({0, 0, finishZ});
    for (float sx : {-1.0f, 1.0f}) {
        Part(scene, &arch.transform(), "Pillar", Shape(MeshShape::Cylinder, {0.5f, 4, 0.5f}),
             Material::Lit(Color::White()), {sx * 3.2f, 2, 0});
    }
    Part(scene, &arch.transform(), "Banner", Shape(MeshShape::RoundedBox, {7, 1, 0.3f}, 0.15f),
         Material::Lit(Color::FromHex(0xff5e9c)), {0, 4, 0});
    GameObject& popper = scene.CreateGameObject("Confetti", &arch.transform());
    // Level with the upper edge of the banner, which is 1 high and centred at 4.
    popper.transform().SetLocalPosition({0, 4.5f, 0});
    ParticleSystem& confetti = popper.AddComponent<ParticleSystem>();
    confetti.main.startColors = {Color::FromHex(0xff5e9c), Color::FromHex(0xffd93d),
                                 Color::FromHex(0x4cd98a), Color::FromHex(0x45aaf2),
                                 Color::FromHex(0xa55eea)};
    confetti.main.startLifetime = {1.5f, 2.5f};
    confetti.main.startSpeed = {5, 8};
    confetti.main.startSize = {0.25f, 0.4f};
    confetti.main.gravityModifier = 0.35f;
    confetti.main.drag = 0.6f;
    // With lifetimes of 1.5 to 2.5 seconds, this keeps roughly 60 to 100 pieces in the air.
    confetti.emission.rateOverTime = 40;
    confetti.shape.shape = ParticleShape::Cone;
    confetti.shape.radius = 3;
    confetti.shape.angle = 30;
    confetti.overLifetime.endSize = 0.8f;
    confetti.overLifetime.fadeOut = 0.2f;
}

// What differs between runners. BuildRunner derives the face, arms and name tag from the body's
// size and height, so a new look needs no further offsets.
struct RunnerLook {
    const char* name;
    unsigned color;
    MeshDesc body;
    // Height of the body's centre. In the looks below it puts the underside between 0.5 and 0.6,
    // where the legs end.
    float bodyY;
    // Turns the body mesh only; the face and limbs keep their place, as with the carrot's upturned
    // cone.
    Vector3 bodyEuler{0, 0, 0};
};

// A food runner: body, eyes and cheeks on the front (+z), arms, legs and a
// topping. Returns the root.
GameObject& BuildRunner(Scene& scene, const RunnerLook& look, const Vector3& position,
                        bool player) {
    GameObject& root = scene.CreateGameObject(look.name);
    root.transform().SetPosition(position);
    Transform* t = &root.transform();
    const Color color = Color::FromHex(look.color);
    Material skin = Material::Lit(color);
    skin.gloss = 0.45f;
    Part(scene, t, "Body", look.body, skin, {0, look.bodyY, 0}, look.bodyEuler);
    // Slightly inside the body's front, so the eyes are partly sunk in. For a body 0.9 deep this
    // is 0.45 - 0.05 = 0.4.
    const float frontZ = look.body.size.z * 0.5f - 0.05f;
    const float eyeY = look.bodyY + look.body.size.y * 0.15f;
    for (float sx : {-1.0f, 1.0f}) {
        Part(scene, t, "Eye", Small(MeshShape::Sphere, {0.26f, 0.3f, 0.16f}),
             Material::Lit(Color::White()), {sx * 0.17f, eyeY, frontZ});
        Part(scene, t, "Pupil", Small(MeshShape::Sphere, {0.13f, 0.15f, 0.08f}),
             Material::Lit(Color::FromHex(0x2d3047)), {sx * 0.17f, eyeY - 0.02f, frontZ + 0.07f});
        Part(scene, t, "Cheek", Small(MeshShape::Sphere, {0.16f, 0.1f, 0.06f}),
             Material::Lit(Color::FromHex(0xff8fab)), {sx * 0.33f, eyeY - 0.2f, frontZ - 0.03f});
        Material limb = Material::Lit(Darker(color, 0.82f));
        Part(scene, t, "Arm", Small(MeshShape::Capsule, {0.2f, 0.7f, 0.2f}), limb,
             {sx * (look.body.size.x * 0.5f + 0.06f), look.bodyY - 0.05f, 0}, {10, 0, sx * 25});
        // The sign moves one leg forward and the other back with opposite tilts, a fixed stride
        // pose that nothing animates later.
        Part(scene, t, "Leg", Small(MeshShape::Capsule, {0.24f, 0.6f, 0.24f}),
             Material::Lit(Color::FromHex(0x3d405b)), {sx * 0.22f, 0.3f, sx * 0.08f},
             {sx * 18, 0, 0});
    }
    root.AddComponent<NameTag>(player ? "You" : look.name,
                               player ? Color::FromHex(0xffe066) : Color::White());
    // Sits 0.2 above the body: 1.35 + 0.85 + 0.2 = 2.4 for the player.
    root.GetComponent<NameTag>()->offset = {0, look.bodyY + look.body.size.y * 0.5f + 0.2f, 0};
    root.AddComponent<DemoRunner>().phase = position.x + position.z;
    if (player) {
        // Dust kicked up behind the player's feet.
        GameObject& dust = scene.CreateGameObject("Dust", t);
        dust.transform().SetLocalPosition({0, 0.1f, -0.3f});
        dust.transform().SetLocalEulerAngles({-60, 0, 0});
        ParticleSystem& ps = dust.AddComponent<ParticleSystem>();
        ps.main.startColor = Color(0.95f, 0.93f, 0.92f, 0.35f);
        ps.main.startLifetime = {0.3f, 0.5f};
        ps.main.startSpeed = {0.8f, 1.6f};
        ps.main.startSize = {0.15f, 0.25f};
        ps.main.drag = 2;
        ps.emission.rateOverTime = 14;
        ps.shape.radius = 0.2f;
        ps.overLifetime.endSize = 2.2f;
        ps.overLifetime.fadeOut = 0.7f;
    }
    return root;
}

}  // namespace

void BuildDemoScene(Scene& scene, int level) {
    const std::vector<Color> palette = {Color::FromHex(0xffc2d4), Color::FromHex(0xb8f2e6),
                                        Color::FromHex(0xfff1b6), Color::FromHex(0xc9d7ff)};
    for (int i = 0; i < kTables; ++i) {
        // Each level shifts the colours by one table: level 1 starts at the first colour, level 2
        // at the second, and level 5 matches level 1. The unsigned modulo keeps the index in range
        // even for a level below 1.
        BuildTable(scene, i, static_cast<float>(i) * (kTableLength + kTableGap),
                   palette[static_cast<size_t>(i + level - 1) % palette.size()]);
    }
    DressDevStage(scene, {50, 125, 0}, Color::FromHex(0xd8ccf6), 600, {0, -10.5f, 150});
    BuildObstacles(scene);

    // Entry 0 is the player and the rest are bots, so this list needs one entry more than `spots`.
    const RunnerLook looks[] = {
        {"Sausage", kDemoPlayerColor, Shape(MeshShape::Capsule, {0.9f, 1.7f, 0.9f}), 1.35f},
        {"Eggy", 0xfff6e0, Shape(MeshShape::Sphere, {1.05f, 1.35f, 1.05f}), 1.2f},
        {"Tomatini", 0xff4d4d, Shape(MeshShape::Sphere, {1.2f, 1.1f, 1.2f}), 1.15f},
        {"Carrotte", 0xff9f1c, Shape(MeshShape::Cone, {1.0f, 1.6f, 1.0f}), 1.35f, {180, 0, 0}},
        {"Nanaba", 0xffe066, Shape(MeshShape::Capsule, {0.75f, 1.8f, 0.75f}), 1.4f},
        {"Grapey", 0xa084e8, Shape(MeshShape::Sphere, {1.1f, 1.1f, 1.1f}), 1.1f},
    };
    GameObject& player = BuildRunner(scene, looks[0], {0, 0, 5}, true);
    const Vector3 spots[] = {
        {-2.1f, 0, 9}, {2.2f, 0, 11.5f}, {-1.0f, 0, 14}, {1.4f, 0, 7.5f}, {-2.4f, 0, 17}};
    for (int i = 0; i < 5; ++i) {
        Vector3 p = spots[i];
        // Shifted before the runner is built, so its starting phase varies too. Each bot draws its
        // shift and then its speed; changing that order changes the layout a given seed produces.
        p.x += Random::Range(-0.3f, 0.3f);
        GameObject& bot = BuildRunner(scene, looks[i + 1], p, false);
        // Between 3.15 and 3.85, while the player keeps 3.5, so the field slowly spreads out.
        bot.GetComponent<DemoRunner>()->speed = kRunSpeed * Random::Range(0.9f, 1.1f);
    }

    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.transform().SetPosition({0, 6.2f, -3.5f});
    cameraObject.transform().SetEulerAngles({24, 0, 0});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.mainCamera = true;
    camera.fieldOfView = 60;
    cameraObject.AddComponent<DemoFollow>().target = &player.transform();
}

}  // namespace kivo::app
