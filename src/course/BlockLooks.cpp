/*
 * Builds the visible side of course pieces from their designs, as child objects that carry a mesh
 * renderer. Each Add function chooses colours and materials, works out mesh sizes and hands them
 * to Look, which creates the child. Offsets are relative to the piece, whose design box is centred
 * on its origin, so half of size.y above it is the top face.
 */
#include "course/BlockLooks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/object/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace kivo::block_looks {

namespace {

constexpr uint32_t kTableColor = 0xc9d7ff;
constexpr uint32_t kTableStripeColor = 0xffffff;
constexpr uint32_t kObstacleColor = 0x5b7cfa;
constexpr uint32_t kSpongeColor = 0xffd34d;
constexpr uint32_t kScrubColor = 0x4cd98a;
constexpr uint32_t kJewelColor = 0x7ef0ff;
constexpr uint32_t kCheckpointColor = 0xffffff;

// Seven characters are taken as "#rrggbb": "#ff8000" loses its first character and is read in base
// 16 as 0xff8000. Any other length, the empty string included, gives the fallback.
Color ColorOf(const PieceDesign& piece, uint32_t fallback) {
    if (piece.color.size() == 7) {
        return Color::FromHex(
            static_cast<uint32_t>(std::stoul(piece.color.substr(1), nullptr, 16)));
    }
    return Color::FromHex(fallback);
}

// The number in the name comes from the current child count, so a piece that already has two
// children gets "Look3" next.
GameObject& Look(GameObject& piece, const MeshDesc& mesh, const Material& material,
                 const Vector3& position, const Vector3& euler = {0, 0, 0}) {
    GameObject& look =
        piece.CreateChild("Look" + std::to_string(piece.transform().childCount() + 1));
    look.transform().SetLocalPosition(position);
    look.transform().SetLocalEulerAngles(euler);
    look.AddComponent<MeshRenderer>(mesh, material);
    return look;
}

// Rounded edges no larger than a fraction of the smallest side.
MeshDesc Rounded(const Vector3& size, float radius) {
    // The limit matters for thin parts: a 0.06 high cloth asking for radius 0.03 gets 0.06 * 0.3 =
    // 0.018.
    float smallest = std::min({size.x, size.y, size.z});
    return MeshDesc{MeshShape::RoundedBox, size, std::min(radius, smallest * 0.3f), 0};
}

}  // namespace

void AddTable(GameObject& piece, const TableDesign& design) {
    const Color top = ColorOf(design, kTableColor);
    Material m = Material::Lit(top);
    m.gloss = 0.15f;
    Look(piece, Rounded(design.size, 0.3f), m, {0, 0, 0});
    // A cloth runner down the middle of long stretches, as on a dining table.
    if (design.size.z >= 6 && design.size.x >= 6) {
        Material cloth = Material::Lit(Color::FromHex(kTableStripeColor));
        cloth.gradient = 0;
        // The cloth is 0.06 thick and centred 0.01 above the table top, so it shows 0.04 above the
        // surface and no face coincides with it. It stops 0.4 short of either end.
        Look(piece, Rounded({2.4f, 0.06f, design.size.z - 0.8f}, 0.03f), cloth,
             {0, design.size.y / 2 + 0.01f, 0});
    }
}

void AddObstacle(GameObject& piece, const ObstacleDesign& design) {
    const Color color = ColorOf(design, kObstacleColor);
    Material m = design.isDeadlyForPlayer ? Material::Emissive(color, 0.7f) : Material::Lit(color);
    m.gloss = 0.35f;
    for (const ShapeDesign& shape : design.shapes) {
        switch (shape.kind) {
            case ShapeKind::Box:
                Look(piece, Rounded(shape.size, 0.12f), m, shape.center);
                break;
            case ShapeKind::Capsule:
                // A capsule cannot be shorter than its two round ends: radius 0.5 with height 0.6
                // is drawn 1 high.
                Look(piece,
                     MeshDesc{MeshShape::Capsule,
                              {2 * shape.radius, std::max(shape.height, 2 * shape.radius),
                               2 * shape.radius},
                              0,
                              16},
                     m, shape.center);
                break;
            case ShapeKind::Cylinder:
                // The disc added on top is 1.2 radii across against the cylinder's 2. Raising it
                // by 0.02, half its thickness, rests it on the top face.
                Look(piece,
                     MeshDesc{MeshShape::Cylinder,
                              {2 * shape.radius, shape.height, 2 * shape.radius},
                              0,
                              32},
                     m, shape.center);
                // A lighter rim on the top face shows it turning.
                Look(piece,
                     MeshDesc{MeshShape::Cylinder,
                              {1.2f * shape.radius, 0.04f, 1.2f * shape.radius},
                              0,
                              32},
                     Material::Lit(Color::Lerp(color, Color::White(), 0.45f)),
                     shape.center + Vector3(0, shape.height / 2 + 0.02f, 0));
                break;
        }
    }
}

void AddSponge(GameObject& piece, const SpongeDesign& design) {
    const Color foam = ColorOf(design, kSpongeColor);
    // The scrub layer takes a fifth of the height, at most 0.3. At height 2 the foam is 1.7 high
    // and centred at -0.15, from -1 to 0.7, and the scrub fills 0.7 to 1, so together they keep
    // the design's height.
    const float scrub = std::min(0.3f, design.size.y * 0.2f);
    Look(piece, Rounded({design.size.x, design.size.y - scrub, design.size.z}, 0.25f),
         Material::Lit(foam), {0, -scrub / 2, 0});
    Look(piece, Rounded({design.size.x, scrub, design.size.z}, 0.08f),
         Material::Lit(Color::FromHex(kScrubColor)), {0, design.size.y / 2 - scrub / 2, 0});
}

void AddJewel(GameObject& view, const JewelDesign& design) {
    const Material gem = Material::Emissive(ColorOf(design, kJewelColor), 0.35f);
    const float d = 1.2f * design.radius;
    // Two cones form the gem, the lower one longer and turned over by the 180 degrees about x.
    // Their offsets, 0.2 and 0.37 of d, are slightly less than half their heights, 0.21 and 0.375,
    // so the bases overlap a little.
    Look(view, MeshDesc{MeshShape::Cone, {d, 0.42f * d, d}, 0, 6}, gem, {0, 0.2f * d, 0});
    Look(view, MeshDesc{MeshShape::Cone, {d, 0.75f * d, d}, 0, 6}, gem, {0, -0.37f * d, 0},
         {180, 0, 0});
}

void AddCheckpoint(GameObject& piece, const CheckpointDesign& design) {
    Material m = Material::Lit(ColorOf(design, kCheckpointColor).WithAlpha(0.7f));
    m.gradient = 0;
    // Only a thin strip near the bottom of the volume is drawn. Its underside is 0.045 above that
    // bottom, which clears a table's cloth (0.04) when the volume stands on the table.
    Look(piece, MeshDesc{MeshShape::Box, {design.size.x, 0.03f, 0.35f}, 0, 0}, m,
         {0, -design.size.y / 2 + 0.06f, 0});
}

void AddDeathBox(GameObject& piece, const DeathBoxDesign& design) {
    // A death box without an authored colour stays invisible and gets no child at all.
    if (design.color.empty()) {
        return;
    }
    const Color color = ColorOf(design, 0xffffff);
    Material m = design.type == DeathType::Water ? Material::Lit(color.WithAlpha(0.85f))
                                                 : Material::Emissive(color, 0.8f);
    m.rim = 0.1f;
    Look(piece, Rounded(design.size, 0.1f), m, {0, 0, 0});
}

void AddFinishingTable(GameObject& piece, const FinishingTableDesign& design) {
    constexpr float kSquare = 1;
    // Whole squares are counted first, then stretched to fill the width: 7.5 across gives 7
    // squares of about 1.07. A width below 1 still gives one square.
    const int across = std::max(1, static_cast<int>(std::floor(design.size.x / kSquare)));
    const float width = design.size.x / static_cast<float>(across);
    // Over the table's cloth stripe.
    const float y = -design.size.y / 2 + 0.06f;
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < across; ++i) {
            // Adding the row shifts the pattern by one, so the first row starts white and the
            // second dark.
            const bool dark = (i + row) % 2 == 1;
            Material m = Material::Lit(dark ? Color::FromHex(0x2d3047) : Color::White());
            m.gradient = 0;
            // The row offsets of -0.5 and 0.5 make the two rows meet at the piece's centre.
            Look(piece, MeshDesc{MeshShape::Box, {width, 0.03f, kSquare}, 0, 0}, m,
                 {-design.size.x / 2 + width * (static_cast<float>(i) + 0.5f), y,
                  (static_cast<float>(row) - 0.5f) * kSquare});
        }
    }
}

}  // namespace kivo::block_looks
