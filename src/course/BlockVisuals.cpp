#include "course/BlockVisuals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "course/BlockPieces.h"
#include "course/HazardStyle.h"
#include "course/Jewel.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"

namespace kivo {

namespace {

constexpr float kSceneryLength = 60;

// A phase in [0, 1) from where an object stands, so neighbours do not beat in step.
float PhaseOf(const Vector3& p) {
    const float h = std::sin(p.x * 12.9898f + p.y * 4.1414f + p.z * 78.233f) * 43758.547f;
    return h - std::floor(h);
}

// Breathes the colour of its unlit glow between dim and full, so a light
// that kills reads as live.
struct GlowPulse : Component {
    GlowPulse() { MarkVisualOnly(); }
    Color full;
    float period = 0.9f;
    float phase = 0;

    void Start() override { phase = PhaseOf(transform().position()); }
    void Update() override {
        auto* renderer = GetComponent<MeshRenderer>();
        if (!renderer) {
            return;
        }
        const float t = static_cast<float>(Time::time()) / period + phase;
        const float k = 0.7f + 0.3f * std::sin(t * 6.2831853f);
        renderer->material.color = {full.r * k, full.g * k, full.b * k, 1};
    }
};

// The moving parts of a jewel's look, posed in place in its MeshParts: the
// gem turning about y, and a glint that flashes now and then, grown from
// nothing to full and back within a short part of each period.
struct JewelSparkle : Component {
    JewelSparkle() { MarkVisualOnly(); }
    MeshParts* look = nullptr;
    size_t gem = 0, glint = 0;  // the parts' places in the look
    float degreesPerSecond = 120;
    float period = 1.6f;
    float size = 1;
    float phase = 0;
    Vector3 glintAt{0};
    Quaternion turn{1, 0, 0, 0};

    void Start() override {
        // Where the glint stands, worked out as its own transform would.
        phase = PhaseOf(transform().TransformPoint(glintAt));
    }
    void Update() override {
        turn = glm::normalize(turn * math::Euler({0, degreesPerSecond * Time::deltaTime(), 0}));
        look->parts[gem].local = glm::mat4_cast(turn);
        const float t = static_cast<float>(Time::time()) / period + phase;
        const float s = std::pow(std::max(0.0f, std::sin((t - std::floor(t)) * 6.2831853f)), 6.0f);
        look->parts[glint].local = math::PoseMatrix(
            glintAt, glm::normalize(math::Euler({0, 0, 45 * s})), Vector3(size * s + 1e-3f));
    }
};

Color Scaled(const Color& c, float f) {
    return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

Color PieceColor(const PieceDesign& piece, uint32_t fallback) {
    if (piece.color.size() == 7 && piece.color[0] == '#') {
        return Color::FromHex(
            static_cast<uint32_t>(std::strtoul(piece.color.c_str() + 1, nullptr, 16)));
    }
    return Color::FromHex(fallback);
}

// `segments` per rounded edge (0: the mesh's default); small radii need few.
MeshDesc Rounded(const Vector3& size, float radius, int segments = 0) {
    const float smallest = std::min({size.x, size.y, size.z});
    return MeshDesc{MeshShape::RoundedBox, size, std::min(radius, smallest * 0.45f), segments};
}

// The look of a piece, on the piece itself: its fixed parts (room for
// `parts` of them), drawn without an object each.
MeshParts& Look(GameObject& object, size_t parts) {
    MeshParts& look = object.AddComponent<MeshParts>();
    look.parts.reserve(parts);
    return look;
}

// A fixed part of `look`.
MeshParts::Part& Part(MeshParts& look, const char* name, const MeshDesc& shape,
                      const Material& material, const Vector3& position,
                      const Vector3& euler = {0, 0, 0}) {
    return look.Add(name, meshes::Shared(shape), material, position, euler);
}

// A part on an object of its own, for one that moves, pulses or scales by itself.
GameObject& PartObject(GameObject& parent, const char* name, const MeshDesc& shape,
                       const Material& material, const Vector3& position,
                       const Vector3& euler = {0, 0, 0}) {
    GameObject& part = parent.CreateChild(name);
    part.transform().SetLocalPosition(position);
    if (euler != Vector3(0, 0, 0)) {
        part.transform().SetLocalEulerAngles(euler);
    }
    part.AddComponent<MeshRenderer>(shape, material);
    return part;
}

Material Soft(const Color& c) {
    Material m = Material::Lit(c);
    m.gloss = 0.15f;
    return m;
}

Material Glossy(const Color& c) {
    Material m = Material::Lit(c);
    m.gloss = 0.5f;
    m.rim = 0.45f;
    return m;
}

void DressTable(GameObject& object, const TableDesign& design, const Color& tint) {
    MeshParts& look = Look(object, 4);
    const Vector3 s = design.size;
    // A darker body with a lighter top slab, and low white rims along the sides.
    // The slab's own shadow falls under it, where nothing shows it: only what
    // stands on the table (the rims among it) casts.
    Part(look, "Body", Rounded(s, 0.35f), Soft(Scaled(tint, 0.86f)), {0, 0, 0}).castShadows = false;
    const float slab = std::min(0.3f, s.y * 0.5f);
    Material top = Soft(tint);
    top.gloss = 0.05f;
    top.rim = 0.1f;
    top.emission = Scaled(tint, 0.08f);
    // The slab's and rims' small roundings read with two segments each, at a
    // third of the triangles of the default.
    Part(look, "Top", Rounded({s.x - 0.3f, slab, s.z - 0.3f}, 0.12f, 2), top,
         {0, s.y * 0.5f - slab * 0.5f + 0.02f, 0})
        .castShadows = false;
    if (s.x >= 3) {
        const Material rim = Soft(Color::White());
        for (float side : {-1.0f, 1.0f}) {
            Part(look, "Rim", Rounded({0.3f, 0.16f, s.z - 0.2f}, 0.07f, 2), rim,
                 {side * (s.x * 0.5f - 0.15f), s.y * 0.5f + 0.08f, 0});
        }
    }
}

// The harmless furniture of the course: a quiet slate unless the file tints it.
constexpr uint32_t kFurniture = 0x9c97b3;

// Splits the box `size` at `center` into bands along `axis` from `from` to
// `to` (box coordinates, along that axis), alternating into `odd` and `even`,
// each a little proud of the box so it shows over it.
void Bands(Mesh& odd, Mesh& even, const Vector3& size, const Vector3& center, int axis, float from,
           float to, float bandLength) {
    const float length = to - from;
    const int count = std::max(1, static_cast<int>(std::round(length / bandLength)));
    const float step = length / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        Vector3 bandSize = size + Vector3(0.06f);
        bandSize[axis] = step;
        Vector3 at = center;
        at[axis] = center[axis] + from + step * (static_cast<float>(i) + 0.5f);
        (i % 2 ? odd : even).Append(meshes::Box(bandSize), glm::translate(Matrix4(1.0f), at));
    }
}

int LongestAxis(const Vector3& s) {
    return s.x >= s.y && s.x >= s.z ? 0 : (s.y >= s.z ? 1 : 2);
}

void AddMerged(MeshParts& look, const char* name, const std::shared_ptr<Mesh>& mesh,
               const Material& material) {
    if (mesh->indices.empty()) {
        return;
    }
    mesh->RecalculateBounds();
    mesh->ShrinkToFit();
    look.Add(name, mesh, material, {0, 0, 0});
}

// The merged meshes of a hazard's warning marks: stripes and ink on what
// knocks, glowing edges on what kills (empty where a hazard has none).
struct WarningMeshes {
    std::shared_ptr<const Mesh> stripes, ink, glow;
};

WarningMeshes BuildWarningMeshes(const std::vector<ShapeDesign>& shapes, HazardKind kind) {
    auto stripes = std::make_shared<Mesh>();
    auto ink = std::make_shared<Mesh>();
    auto glow = std::make_shared<Mesh>();
    for (const ShapeDesign& shape : shapes) {
        if (shape.kind == ShapeKind::Box) {
            const Vector3 s = shape.size;
            const int axis = LongestAxis(s);
            float sorted[3] = {s.x, s.y, s.z};
            std::sort(sorted, sorted + 3);
            const bool bar = sorted[2] >= 2.5f * sorted[1];
            if (kind == HazardKind::Knocker) {
                if (bar) {
                    // A bar striped end to end.
                    Bands(*stripes, *ink, s, shape.center, axis, -s[axis] * 0.5f, s[axis] * 0.5f,
                          0.8f);
                } else {
                    // A slab belted with stripes around its middle, banded
                    // across its face to the runners unless it is much deeper.
                    const float belt = std::min(s.y * 0.4f, 0.7f);
                    Vector3 beltSize = s;
                    beltSize.y = belt;
                    const int along = s.z > 2 * s.x ? 2 : 0;
                    Bands(*stripes, *ink, beltSize, shape.center, along, -s[along] * 0.5f,
                          s[along] * 0.5f, 0.8f);
                }
            } else {
                // Glowing edges along the box's length.
                const float t = std::clamp(sorted[0] * 0.3f, 0.06f, 0.14f);
                for (float a : {-1.0f, 1.0f}) {
                    for (float b : {-1.0f, 1.0f}) {
                        Vector3 edge(t + 0.02f);
                        edge[axis] = s[axis] + 0.02f;
                        Vector3 at = shape.center;
                        const int u = (axis + 1) % 3;
                        const int v = (axis + 2) % 3;
                        at[u] += a * (s[u] * 0.5f - t * 0.5f + 0.01f);
                        at[v] += b * (s[v] * 0.5f - t * 0.5f + 0.01f);
                        glow->Append(meshes::Box(edge), glm::translate(Matrix4(1.0f), at));
                    }
                }
            }
        } else {
            // Rings around a post: a yellow over an ink one, or two glowing ones.
            const float d = 2 * shape.radius + 0.06f;
            const float h = shape.height;
            const float ringHeight = std::min(0.35f, h * 0.12f);
            for (int i = 0; i < 2; ++i) {
                const float y = kind == HazardKind::Knocker
                                    ? h * 0.22f - static_cast<float>(i) * ringHeight
                                    : (i == 0 ? 1.0f : -1.0f) * h * 0.3f;
                Mesh& into = kind == HazardKind::Knocker ? (i == 0 ? *stripes : *ink) : *glow;
                into.Append(meshes::Cylinder(d * 0.5f, ringHeight, 20),
                            glm::translate(Matrix4(1.0f), shape.center + Vector3(0, y, 0)));
            }
        }
    }
    WarningMeshes out;
    for (auto [mesh, into] : {std::pair{&stripes, &out.stripes}, std::pair{&ink, &out.ink},
                              std::pair{&glow, &out.glow}}) {
        if (!(*mesh)->indices.empty()) {
            (*mesh)->RecalculateBounds();
            *into = std::move(*mesh);
        }
    }
    return out;
}

// The warning meshes of an obstacle's shapes, made once for each kind and
// set of shapes and shared by every copy of the blocks that have them.
const WarningMeshes& WarningMeshesOf(const std::vector<ShapeDesign>& shapes, HazardKind kind) {
    std::vector<float> key{static_cast<float>(kind)};
    for (const ShapeDesign& shape : shapes) {
        key.insert(key.end(),
                   {static_cast<float>(shape.kind), shape.size.x, shape.size.y, shape.size.z,
                    shape.radius, shape.height, shape.center.x, shape.center.y, shape.center.z});
    }
    static std::map<std::vector<float>, WarningMeshes> made;
    auto found = made.find(key);
    if (found == made.end()) {
        found = made.emplace(std::move(key), BuildWarningMeshes(shapes, kind)).first;
    }
    return found->second;
}

// The warning marks of a hazard over its shapes: yellow and ink stripes on
// what knocks runners, glowing edges on what kills.
void AddWarning(MeshParts& look, const ObstacleDesign& design, HazardKind kind,
                const HazardStyle& style) {
    const WarningMeshes& marks = WarningMeshesOf(design.shapes, kind);
    if (marks.stripes) {
        Material stripe = Glossy(style.stripe);
        stripe.emission = Scaled(style.stripe, 0.15f);
        look.Add("Stripes", marks.stripes, stripe, {0, 0, 0});
    }
    if (marks.ink) {
        look.Add("Ink", marks.ink, Soft(style.stripeDark), {0, 0, 0});
    }
    if (marks.glow) {
        GameObject& glow = look.gameObject().CreateChild("Glow");
        glow.AddComponent<MeshRenderer>(marks.glow, Material::Unlit(style.glow));
        glow.AddComponent<GlowPulse>().full = style.glow;
    }
}

void DressObstacle(GameObject& object, const ObstacleDesign& design) {
    MeshParts& look = Look(object, 2 * design.shapes.size() + 3);
    const HazardKind hazard = HazardOf(design);
    const HazardStyle& style = StyleOf(hazard);
    const Color base = hazard == HazardKind::None ? PieceColor(design, kFurniture) : style.body;
    Material body = Glossy(base);
    if (hazard == HazardKind::Deadly) {
        body.emission = Scaled(style.glow, 0.25f);
    }
    const bool moving = design.motion.kind != MotionKind::None;
    for (const ShapeDesign& shape : design.shapes) {
        switch (shape.kind) {
            case ShapeKind::Box:
                Part(look, "Box", Rounded(shape.size, 0.25f), body, shape.center);
                break;
            case ShapeKind::Capsule: {
                const float d = 2 * shape.radius;
                Part(look, "Capsule", {MeshShape::Capsule, {d, shape.height, d}, 0.1f, 0}, body,
                     shape.center);
                break;
            }
            case ShapeKind::Cylinder: {
                const float d = 2 * shape.radius;
                Part(look, "Cylinder", {MeshShape::Cylinder, {d, shape.height, d}, 0.1f, 0}, body,
                     shape.center);
                // A white cap band reads the spin of a disc or a post.
                if (moving) {
                    Part(look, "Band",
                         {MeshShape::Cylinder,
                          {d * 0.55f, shape.height + 0.04f, d * 0.55f},
                          0.1f,
                          0},
                         Glossy(Color::White()), shape.center);
                }
                break;
            }
        }
    }
    if (hazard != HazardKind::None) {
        AddWarning(look, design, hazard, style);
    }
    // Moving parts turn about a pivot: a white hub marks it.
    if (moving &&
        (design.motion.kind == MotionKind::Rotate || design.motion.kind == MotionKind::Swing)) {
        Part(look, "Hub", {MeshShape::Sphere, {0.7f, 0.7f, 0.7f}, 0.1f, 16}, Glossy(Color::White()),
             {0, 0, 0});
    }
}

void DressSponge(GameObject& object, const SpongeDesign& design) {
    MeshParts& look = Look(object, 2);
    const Vector3 s = design.size;
    const Color foam = PieceColor(design, 0xffd93d);
    Part(look, "Foam", Rounded({s.x, s.y * 0.78f, s.z}, 0.35f), Soft(foam), {0, -s.y * 0.11f, 0});
    Part(look, "Scrub", Rounded({s.x, s.y * 0.22f, s.z}, 0.12f), Soft(Color::FromHex(0x4cd98a)),
         {0, s.y * 0.39f, 0});
}

// The gem of a jewel `d` across, shared by every jewel of that size.
std::shared_ptr<const Mesh> GemMesh(float d) {
    static std::map<float, std::shared_ptr<const Mesh>> gems;
    auto& gem = gems[d];
    if (!gem) {
        auto mesh = std::make_shared<Mesh>();
        mesh->Append(meshes::Cone(d * 0.5f, d * 0.35f, 8),
                     glm::translate(Matrix4(1.0f), {0, d * 0.175f, 0}));
        mesh->Append(meshes::Cone(d * 0.5f, d * 0.7f, 8),
                     glm::translate(Matrix4(1.0f), {0, -d * 0.35f, 0}) *
                         glm::mat4_cast(math::Euler(180, 0, 0)));
        mesh->RecalculateBounds();
        gem = mesh;
    }
    return gem;
}

// Two crossed thin bars, one unit long: a glint's four points.
std::shared_ptr<const Mesh> GlintMesh() {
    static const std::shared_ptr<const Mesh> glint = [] {
        auto mesh = std::make_shared<Mesh>();
        mesh->Append(meshes::Box({1, 0.09f, 0.09f}));
        mesh->Append(meshes::Box({0.09f, 1, 0.09f}));
        mesh->RecalculateBounds();
        return mesh;
    }();
    return glint;
}

void DressJewel(GameObject& object, const JewelDesign& design) {
    // The gem sits on the view, so it goes when the jewel is collected.
    Jewel* jewel = object.GetComponent<Jewel>();
    GameObject* view = jewel ? jewel->view.get() : nullptr;
    GameObject& holder = view ? *view : object;
    auto& look = holder.AddComponent<MeshParts>();
    look.parts.reserve(2);
    const float d = 1.3f * design.radius;
    Material glow = Material::Emissive(PieceColor(design, 0x52e3ff), 0.45f);
    glow.gloss = 1;
    glow.rim = 0.8f;
    // A cut gem: a short crown over a long point, one mesh (one draw) per gem.
    look.Add("Gem", GemMesh(d), glow, {0, 0, 0});
    // A four-pointed glint that flashes on the crown's edge.
    auto& sparkle = holder.AddComponent<JewelSparkle>();
    sparkle.glintAt = {d * 0.3f, d * 0.3f, -d * 0.3f};
    look.Add("Glint", GlintMesh(), Material::Unlit(Color::White()), sparkle.glintAt).castShadows =
        false;
    sparkle.look = &look;
    sparkle.gem = 0;
    sparkle.glint = 1;
    sparkle.size = d * 0.9f;
}

void DressCheckpoint(GameObject& object, const CheckpointDesign& design) {
    MeshParts& look = Look(object, 4);
    const Vector3 s = design.size;
    const float floor = -s.y * 0.5f;
    const Color c = PieceColor(design, 0x4cd98a);
    Material line = Material::Unlit(c);
    Part(look, "Line", {MeshShape::Box, {s.x, 0.04f, 0.5f}, 0.1f, 0}, line, {0, floor + 0.03f, 0});
    const Material post = Glossy(Color::White());
    for (float side : {-1.0f, 1.0f}) {
        Part(look, "Post", {MeshShape::Cylinder, {0.3f, s.y, 0.3f}, 0.1f, 12}, post,
             {side * s.x * 0.5f, 0, 0});
    }
    Part(look, "Bar", Rounded({s.x + 0.3f, 0.35f, 0.35f}, 0.15f), Glossy(c), {0, s.y * 0.5f, 0});
}

void DressDeathBox(GameObject& object, const DeathBoxDesign& design) {
    const Vector3 s = design.size;
    const float top = s.y * 0.5f;
    switch (design.type) {
        case DeathType::Fall:
            return;
        case DeathType::Water: {
            // Deep blue that moves, edged with foam, opaque so the pool never
            // shows the sky through it.
            const HazardStyle& style = StyleOf(HazardKind::Water);
            MeshParts& look = Look(object, 2);
            Material m = Material::Lit(style.body);
            m.gloss = 0.9f;
            m.rim = 0.2f;
            m.gradient = 0;
            m.surface = Material::Surface::Water;
            Part(look, "Water", {MeshShape::Plane, {s.x, 0, s.z}, 0.1f, 0}, m, {0, top, 0})
                .castShadows = false;
            auto foam = std::make_shared<Mesh>();
            const float w = 0.35f;
            for (float side : {-1.0f, 1.0f}) {
                foam->Append(meshes::Box({w, 0.06f, s.z}),
                             glm::translate(Matrix4(1.0f), {side * (s.x - w) * 0.5f, top, 0}));
                foam->Append(meshes::Box({s.x, 0.06f, w}),
                             glm::translate(Matrix4(1.0f), {0, top, side * (s.z - w) * 0.5f}));
            }
            Material edge = Soft(style.stripe);
            edge.emission = Scaled(style.stripe, 0.2f);
            AddMerged(look, "Foam", foam, edge);
            return;
        }
        case DeathType::Fire: {
            // Glowing cracks drifting through a dark crust, lit from within.
            const HazardStyle& style = StyleOf(HazardKind::Lava);
            MeshParts& look = Look(object, 1);
            Material lava = Material::Unlit(style.body);
            lava.surface = Material::Surface::Lava;
            Part(look, "Lava", {MeshShape::Box, {s.x, 0.2f, s.z}, 0.1f, 0}, lava,
                 {0, top - 0.1f, 0})
                .castShadows = false;
            return;
        }
        case DeathType::Normal: {
            // A zapper strip: yellow and black bands along its longer side
            // with a live wire down its middle.
            const HazardStyle& style = StyleOf(HazardKind::Zapper);
            const Material yellow = Material::Emissive(style.stripe, 0.3f);
            const Material black = Material::Lit(style.stripeDark);
            const bool alongX = s.x >= s.z;
            const float length = alongX ? s.x : s.z;
            const int bands = std::max(1, static_cast<int>(length / 0.7f));
            MeshParts& look = Look(object, static_cast<size_t>(bands));
            const float step = length / static_cast<float>(bands);
            const float height = std::min(s.y, 0.3f);
            for (int i = 0; i < bands; ++i) {
                const float at = -length * 0.5f + step * (static_cast<float>(i) + 0.5f);
                const Vector3 size =
                    alongX ? Vector3(step, height, s.z) : Vector3(s.x, height, step);
                const Vector3 where = alongX ? Vector3(at, top - height * 0.5f, 0)
                                             : Vector3(0, top - height * 0.5f, at);
                Part(look, "Band", {MeshShape::Box, size, 0.1f, 0}, i % 2 ? black : yellow, where);
            }
            const Vector3 wire = alongX ? Vector3(length, 0.08f, std::min(0.25f, s.z * 0.3f))
                                        : Vector3(std::min(0.25f, s.x * 0.3f), 0.08f, length);
            PartObject(look.gameObject(), "Wire", {MeshShape::Box, wire, 0.1f, 0},
                       Material::Unlit(style.glow), {0, top + 0.03f, 0})
                .AddComponent<GlowPulse>()
                .full = style.glow;
            return;
        }
    }
}

void DressFinish(GameObject& object, const FinishingTableDesign& design) {
    const Vector3 s = design.size;
    const float floor = -s.y * 0.5f;
    // A checkered strip across the table and a gold banner overhead.
    const int columns = std::max(2, static_cast<int>(s.x / 1.0f));
    MeshParts& look = Look(object, 2 * static_cast<size_t>(columns) + 1);
    const float cell = s.x / static_cast<float>(columns);
    const float depth = std::max(1.0f, s.z);
    const Material white = Material::Unlit(Color::White());
    const Material dark = Material::Unlit(Color::FromHex(0x2d3047));
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < columns; ++i) {
            const float x = -s.x * 0.5f + cell * (static_cast<float>(i) + 0.5f);
            const float z = (row == 0 ? -0.25f : 0.25f) * depth;
            Part(look, "Check", {MeshShape::Box, {cell, 0.04f, depth * 0.5f}, 0.1f, 0},
                 (i + row) % 2 ? dark : white, {x, floor + 0.03f, z});
        }
    }
    Part(look, "Banner", Rounded({s.x + 1, 1.1f, 0.4f}, 0.2f),
         Material::Emissive(Color::FromHex(0xffcf3f), 0.25f), {0, s.y * 0.5f + 0.6f, 0});
}

int& TableTintIndex() {
    static int index = 0;
    return index;
}

void BuildScenery(GameObject& root) {
    auto& box = root.AddComponent<BoxCollider>();
    box.SetSize({200, 1, kSceneryLength});
    box.SetIsTrigger(true);
    box.SetEnabled(false);
    // Greyed, so that the course stays the most saturated thing in view.
    Material hill = Soft(Color::FromHex(0xc9dccf));
    hill.rim = 0.2f;
    Material hillFar = Soft(Color::FromHex(0xd5dbef));
    hillFar.rim = 0.2f;
    Material island = Soft(Color::FromHex(0xe8dcd2));
    Material grass = Soft(Color::FromHex(0xc4dcc8));
    Material cloud = Material::Lit(Color::White());
    cloud.gradient = 0.08f;
    cloud.gloss = 0;
    for (float side : {-1.0f, 1.0f}) {
        // Soft hills down below on either side.
        PartObject(root, "Hill", {MeshShape::Sphere, {40, 22, 48}, 0.1f, 20}, hill,
                   {side * 72, -26, 0});
        PartObject(root, "FarHill", {MeshShape::Sphere, {54, 30, 56}, 0.1f, 20}, hillFar,
                   {side * 110, -22, kSceneryLength * 0.5f});
        // A floating island with a grassy top.
        const float z = side * kSceneryLength * 0.25f;
        PartObject(root, "Island", {MeshShape::Cone, {9, 7, 9}, 0.1f, 12}, island,
                   {side * 44, -7, z}, {180, 0, 0});
        PartObject(root, "Grass", {MeshShape::Cylinder, {9.4f, 1.2f, 9.4f}, 0.1f, 16}, grass,
                   {side * 44, -3.2f, z});
        // A cloud of three puffs, high and far out.
        const Vector3 c{side * 46, 16, -z};
        PartObject(root, "Cloud", {MeshShape::Sphere, {8, 4, 5}, 0.1f, 14}, cloud, c);
        PartObject(root, "Cloud", {MeshShape::Sphere, {5, 3.4f, 4}, 0.1f, 14}, cloud,
                   c + Vector3(-4.5f, -0.5f, 0.5f));
        PartObject(root, "Cloud", {MeshShape::Sphere, {5, 3, 4}, 0.1f, 14}, cloud,
                   c + Vector3(4.5f, -0.6f, -0.4f));
    }
    // Far scenery casts no shadows onto the course.
    for (Transform* part : root.transform().children()) {
        if (auto* renderer = part->gameObject().GetComponent<MeshRenderer>()) {
            renderer->castShadows = false;
        }
    }
}

// Every mesh at or below `object`, hidden ones too.
void HideNearCamera(GameObject& object) {
    for (const auto& component : object.components()) {
        if (auto* part = ComponentAs<MeshRenderer>(component.get())) {
            part->hideNearCamera = true;
        } else if (auto* parts = ComponentAs<MeshParts>(component.get())) {
            for (MeshParts::Part& fixed : parts->parts) {
                fixed.hideNearCamera = true;
            }
        }
    }
    for (Transform* child : object.transform().children()) {
        HideNearCamera(child->gameObject());
    }
}

}  // namespace

void AddBlockVisuals(GameObject& root) {
    const std::span<const Color> tints = TableTints();
    const Color tint = tints[static_cast<size_t>(TableTintIndex()++) % tints.size()];
    for (Transform* child : root.transform().children()) {
        GameObject& object = child->gameObject();
        if (auto* table = object.GetComponent<TablePiece>()) {
            DressTable(object, table->design,
                       table->design.color.empty() ? tint : PieceColor(table->design, 0xffffff));
        } else if (auto* obstacle = object.GetComponent<ObstaclePiece>()) {
            DressObstacle(object, obstacle->design);
        } else if (auto* sponge = object.GetComponent<SpongePiece>()) {
            DressSponge(object, sponge->design);
        } else if (auto* jewel = object.GetComponent<JewelPiece>()) {
            DressJewel(object, jewel->design);
        } else if (auto* checkpoint = object.GetComponent<CheckpointPiece>()) {
            DressCheckpoint(object, checkpoint->design);
        } else if (auto* deathBox = object.GetComponent<DeathBoxPiece>()) {
            DressDeathBox(object, deathBox->design);
        } else if (auto* finish = object.GetComponent<FinishingTablePiece>()) {
            DressFinish(object, finish->design);
        }
        // What stands on the course gives way to the camera as it passes
        // between the camera and the runner; the floor stays.
        if (!object.GetComponent<TablePiece>() && !object.GetComponent<FinishingTablePiece>()) {
            HideNearCamera(object);
        }
    }
}

const ObjectTemplate& SceneryTemplate() {
    static const ObjectTemplate scenery{"Scenery", BuildScenery};
    return scenery;
}

}  // namespace kivo
