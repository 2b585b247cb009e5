/*
 * Builds background scenery from primitive meshes in code and paints one haze texture pixel by
 * pixel. Each template accessor pairs a name with a build function, which fills the root object it
 * is given through the shared helpers Shape, Tree and FloatingRock. Positions are relative to the
 * parent part, so a whole piece moves with its root. Templates and texture are function-local
 * statics, made on the first call and shared by later callers.
 */
#include "course/SceneryLooks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "course/Rotator.h"
#include "platform/object/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace kivo {

namespace {

// Greyed pastels: well below the saturation of the course's table tints.
constexpr uint32_t kRock = 0xdcd3cc;
constexpr uint32_t kRockShade = 0xc9c0bb;
constexpr uint32_t kGrass = 0xcddccb;
constexpr uint32_t kLeaves = 0xb7cbbd;
constexpr uint32_t kTrunk = 0xc8bab0;
constexpr uint32_t kWall = 0xf1eeea;
constexpr uint32_t kRoof = 0xd8c8c8;
constexpr uint32_t kCloud = 0xf7f6fb;
constexpr uint32_t kSea = 0xe6e9f2;
constexpr uint32_t kRidge = 0xd5d8e6;

Material Matte(uint32_t hex) {
    Material m = Material::Lit(Color::FromHex(hex));
    // No gloss and only a faint rim keep the scenery from drawing the eye away from the course.
    m.gloss = 0;
    m.rim = 0.2f;
    return m;
}

// A mesh child of `parent`; scenery casts no shadows onto the course.
GameObject& Shape(GameObject& parent, const char* name, const MeshDesc& shape, uint32_t hex,
                  const Vector3& position, const Vector3& euler = {0, 0, 0}) {
    GameObject& part = parent.CreateChild(name);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalEulerAngles(euler);
    part.AddComponent<MeshRenderer>(shape, Matte(hex)).castShadows = false;
    return part;
}

MeshDesc Ellipsoid(const Vector3& size, int segments = 14) {
    return {MeshShape::Sphere, size, 0.1f, segments};
}

// With shapes centred on their position, the trunk spans 0 to 0.4 of the height and the crown
// about 0.35 to 1.1, so they overlap and show no gap. A tree of height 3.6 therefore tops out near
// 3.9.
void Tree(GameObject& parent, const Vector3& at, float height) {
    Shape(parent, "Trunk", {MeshShape::Cylinder, {0.5f, height * 0.4f, 0.5f}, 0.1f, 8}, kTrunk,
          at + Vector3(0, height * 0.2f, 0));
    Shape(parent, "Crown",
          {MeshShape::Cone, {height * 0.55f, height * 0.75f, height * 0.55f}, 0.1f, 10}, kLeaves,
          at + Vector3(0, height * 0.72f, 0));
}

// A rock body hanging under a grassy top `width` across, whose surface is at y = 0.
void FloatingRock(GameObject& root, float width) {
    // The half turn about x points the cone's tip down, so the wide end meets the grass.
    Shape(root, "Rock", {MeshShape::Cone, {width, width * 0.8f, width}, 0.1f, 10}, kRock,
          {0, -width * 0.45f, 0}, {180, 0, 0});
    // A narrower, lower cone set off to one side breaks up the symmetry of the main one.
    Shape(root, "RockShade",
          {MeshShape::Cone, {width * 0.55f, width * 0.6f, width * 0.55f}, 0.1f, 8}, kRockShade,
          {width * 0.12f, -width * 0.85f, 0}, {180, 0, 0});
    Shape(root, "Grass",
          {MeshShape::Cylinder, {width * 1.04f, width * 0.12f, width * 1.04f}, 0.1f, 14}, kGrass,
          {0, 0, 0});
}

void BuildIsland(GameObject& root) {
    FloatingRock(root, 9);
    Tree(root, {-2.2f, 0, 1.2f}, 3.6f);
    Tree(root, {2.4f, 0, -0.8f}, 2.8f);
    Tree(root, {0.6f, 0, 2.6f}, 2.2f);
    // The house has its own object, so walls and roof are placed from its floor and move together.
    GameObject& house = root.CreateChild("House");
    house.transform().SetLocalPosition({0.2f, 0, -2.4f});
    Shape(house, "Walls", {MeshShape::Box, {1.8f, 1.4f, 1.6f}, 0.1f, 0}, kWall, {0, 0.7f, 0});
    // Four segments make the cone a pyramid, and the 45 degree turn lines its sides up with the
    // walls. Its centre at 1.95 less half its height of 1.1 puts the base at 1.4, the top of the
    // walls.
    Shape(house, "Roof", {MeshShape::Cone, {2.4f, 1.1f, 2.2f}, 0.1f, 4}, kRoof, {0, 1.95f, 0},
          {0, 45, 0});
}

void BuildWindmillIsland(GameObject& root) {
    FloatingRock(root, 6);
    Shape(root, "Tower", {MeshShape::Cylinder, {1.1f, 4, 1.1f}, 0.1f, 10}, kWall, {0, 2, 0});
    Shape(root, "Cap", {MeshShape::Cone, {1.5f, 1, 1.5f}, 0.1f, 10}, kRoof, {0, 4.5f, 0});
    // The hub's own up axis points along z, so its turn about that axis spins the sails.
    GameObject& hub = root.CreateChild("Sails");
    // The negative z offset holds the sails in front of the tower, clear of its wall as they turn.
    hub.transform().SetLocalPosition({0, 3.6f, -0.7f});
    hub.transform().SetLocalEulerAngles({90, 0, 0});
    hub.AddComponent<Rotator>().RotationSpeed = 40;
    for (float angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
        GameObject& arm = hub.CreateChild("Arm");
        arm.transform().SetLocalEulerAngles({0, angle, 0});
        // Each sail is offset along its arm, reaching from 0.15 to 2.75 from the hub. The hub is
        // 3.6 up, so the lowest tip passes 0.85 above the ground.
        Shape(arm, "Sail", {MeshShape::Box, {0.5f, 0.08f, 2.6f}, 0.1f, 0}, kWall, {0, 0, 1.45f});
    }
    Tree(root, {-1.6f, 0, 1}, 2.2f);
}

void BuildRock(GameObject& root) {
    // The spin sits on a child, which leaves the root's own rotation to whoever places the rock.
    GameObject& body = root.CreateChild("Body");
    body.AddComponent<Rotator>().RotationSpeed = 6;
    FloatingRock(body, 4);
    Tree(body, {0.4f, 0, 0.3f}, 1.8f);
}

void BuildCloud(GameObject& root) {
    Shape(root, "Puff", Ellipsoid({9, 3.6f, 6}), kCloud, {0, 0, 0});
    Shape(root, "Puff", Ellipsoid({5.5f, 3.2f, 4.5f}), kCloud, {-4.2f, -0.3f, 0.6f});
    Shape(root, "Puff", Ellipsoid({6, 3.8f, 4.8f}), kCloud, {3.8f, 0.2f, -0.5f});
    Shape(root, "Puff", Ellipsoid({4, 2.4f, 3.5f}), kCloud, {1.2f, 1.4f, 0.8f});
}

void BuildSeaTile(GameObject& root) {
    constexpr float s = kSeaTileSize;
    constexpr float y = -kSeaDepth;
    Shape(root, "Sea", {MeshShape::Plane, {s, 0, s}, 0.1f, 0}, kSea, {0, y, 0});
    // Low swells of cloud so the sea reads as moving past.
    Shape(root, "Swell", Ellipsoid({14, 3, 9}, 12), kCloud, {-s * 0.22f, y, -s * 0.18f});
    Shape(root, "Swell", Ellipsoid({10, 2.4f, 12}, 12), kCloud, {s * 0.26f, y, s * 0.2f});
    Shape(root, "Swell", Ellipsoid({8, 2, 6}, 12), kCloud, {s * 0.05f, y, s * 0.38f});
}

void BuildFarRidge(GameObject& root) {
    // The mesh sits on the root itself and is centred there, so half of its 56 height lies below
    // the root's position.
    root.AddComponent<MeshRenderer>(Ellipsoid({100, 56, 10}, 24), Matte(kRidge)).castShadows =
        false;
}

}  // namespace

ui::TextureHandle EdgeHazeTexture() {
    // The lambda runs on the first call only, so the pixels are computed and registered once.
    static const ui::TextureHandle texture = [] {
        constexpr int kWidth = 64;
        constexpr int kHeight = 128;
        constexpr uint32_t kHaze = 0xfde9f0;  // the sky's horizon
        std::vector<uint8_t> rgba(static_cast<size_t>(kWidth * kHeight * 4));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Distance from a centre near the bottom, so only the corners
                // above the course haze.
                const float dx = (static_cast<float>(x) + 0.5f) / kWidth * 2 - 1;
                // Row 0 is the top: dy runs from about -1.02 there to 0.17 in the last row.
                const float dy = ((static_cast<float>(y) + 0.5f) / kHeight - 0.85f) * 1.2f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // The top corners lie about 1.41 from the centre, giving t = 0.91. The bottom
                // corners (1.0) and the middle of the top edge (1.02) stay under 1.05 and remain
                // fully clear.
                const float t = std::clamp((d - 1.05f) / 0.4f, 0.0f, 1.0f);
                // Drawn twice over itself: about half covered at the far corners.
                const float alpha = 0.3f * t * t * (3 - 2 * t);
                uint8_t* p = &rgba[static_cast<size_t>((y * kWidth + x) * 4)];
                // The colour is written even where alpha is 0, so blending between neighbouring
                // pixels cannot pull in a dark fringe.
                p[0] = static_cast<uint8_t>((kHaze >> 16) & 0xff);
                p[1] = static_cast<uint8_t>((kHaze >> 8) & 0xff);
                p[2] = static_cast<uint8_t>(kHaze & 0xff);
                p[3] = static_cast<uint8_t>(std::lround(alpha * 255));
            }
        }
        // The buffer is moved into the call, so it must not be used afterwards.
        return ui::TextureStore::Register("EdgeHaze", kWidth, kHeight, std::move(rgba));
    }();
    return texture;
}

const ObjectTemplate& IslandTemplate() {
    // A static outlives its callers, so the address can be kept, as PopulateGrid keeps its
    // cardTemplate pointer. The same holds for the accessors below.
    static const ObjectTemplate t{"Island", BuildIsland};
    return t;
}

const ObjectTemplate& WindmillIslandTemplate() {
    static const ObjectTemplate t{"WindmillIsland", BuildWindmillIsland};
    return t;
}

const ObjectTemplate& RockTemplate() {
    static const ObjectTemplate t{"Rock", BuildRock};
    return t;
}

const ObjectTemplate& CloudTemplate() {
    static const ObjectTemplate t{"Cloud", BuildCloud};
    return t;
}

const ObjectTemplate& SeaTileTemplate() {
    static const ObjectTemplate t{"SeaTile", BuildSeaTile};
    return t;
}

const ObjectTemplate& FarRidgeTemplate() {
    static const ObjectTemplate t{"FarRidge", BuildFarRidge};
    return t;
}

}  // namespace kivo
