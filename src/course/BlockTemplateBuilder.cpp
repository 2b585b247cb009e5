#include "course/BlockTemplateBuilder.h"

#include <cmath>

#include "course/BlockPieces.h"
#include "course/BlockVisuals.h"
#include "course/BotSpawner.h"
#include "course/Checkpoint.h"
#include "course/DeathBox.h"
#include "course/FinishingTable.h"
#include "course/Jewel.h"
#include "course/Obstacle.h"
#include "course/ObstacleAnimator.h"
#include "course/Sponge.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace kivo {

namespace {

// Slices a cylinder is made of: boxes through its axis, turned evenly, whose
// union is the regular polygon of twice as many sides around the cylinder.
constexpr int kCylinderSlices = 6;
// How far a sponge's volume reaches out beyond its solid box, so that a
// runner pushing against the box is inside the volume.
constexpr float kSpongeVolumeMargin = 0.25f;
constexpr float kSpongeMass = 2;
constexpr float kSpongeDrag = 3;

GameObject& PieceObject(GameObject& root, const PieceDesign& piece) {
    GameObject& object = root.CreateChild(piece.name);
    object.transform().SetLocalPosition(piece.position);
    object.transform().SetLocalEulerAngles(piece.rotation);
    return object;
}

BoxCollider& AddBox(GameObject& object, const Vector3& size, const Vector3& center, bool trigger) {
    auto& box = object.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetCenter(center);
    box.SetIsTrigger(trigger);
    return box;
}

// A solid (or, for a trigger volume, sensing) box of the piece's size on the
// piece's object, beside the piece's data.
template <typename PieceComponent, typename Design>
GameObject& AddPiece(GameObject& root, const Design& design, bool trigger, int layer = 0) {
    GameObject& object = PieceObject(root, design);
    object.SetLayer(layer);
    object.template AddComponent<PieceComponent>().design = design;
    AddBox(object, design.size, {0, 0, 0}, trigger);
    return object;
}

// A one-shot burst of `count` particles in these colours, played when asked,
// from the origin of `host` (the piece itself: it needs no object of its own).
ParticleSystem& AddBurst(GameObject& host, std::vector<Color> colors, int count, float speed) {
    ParticleSystem& effect = host.AddComponent<ParticleSystem>();
    effect.main.playOnAwake = false;
    effect.main.loop = false;
    effect.main.duration = 1;
    effect.main.startColors = std::move(colors);
    effect.main.startLifetime = {0.5f, 0.9f};
    effect.main.startSpeed = {speed * 0.6f, speed};
    effect.main.startSize = {0.15f, 0.3f};
    effect.main.gravityModifier = 0.3f;
    effect.main.drag = 1;
    effect.emission.rateOverTime = 0;
    effect.emission.bursts = {{0, count}};
    effect.shape.shape = ParticleShape::Sphere;
    effect.shape.radius = 0.3f;
    return effect;
}

// A jewel's standing glitter, playing from the start, on the view itself so
// that it goes when the view is hidden.
ParticleSystem& AddGlitter(GameObject& view) {
    ParticleSystem& effect = view.AddComponent<ParticleSystem>();
    effect.main.startColors = {Color::FromHex(0xfff3a3), Color::White()};
    effect.main.startLifetime = {0.6f, 1.0f};
    effect.main.startSpeed = {0.2f, 0.5f};
    effect.main.startSize = {0.08f, 0.15f};
    effect.main.maxParticles = 8;
    effect.emission.rateOverTime = 4;
    effect.shape.shape = ParticleShape::Sphere;
    effect.shape.radius = 0.5f;
    return effect;
}

void AddObstacleFlags(GameObject& object, const ObstacleDesign& design) {
    auto& obstacle = object.AddComponent<Obstacle>();
    obstacle.isDeadlyForPlayer = design.isDeadlyForPlayer;
    obstacle.blocksMovement = design.blocksMovement;
    obstacle.chanceToStopCharacter = design.chanceToStopCharacter;
}

void AddShape(GameObject& object, const ObstacleDesign& design, const ShapeDesign& shape,
              int& sliceCount) {
    switch (shape.kind) {
        case ShapeKind::Box:
            AddBox(object, shape.size, shape.center, false);
            break;
        case ShapeKind::Capsule: {
            auto& capsule = object.AddComponent<CapsuleCollider>();
            capsule.SetRadius(shape.radius);
            capsule.SetHeight(shape.height);
            capsule.SetCenter(shape.center);
            break;
        }
        case ShapeKind::Cylinder: {
            const float halfTurn = 180.0f / kCylinderSlices;
            const float width = 2 * shape.radius * std::tan(halfTurn * 0.5f * math::kDeg2Rad);
            for (int i = 0; i < kCylinderSlices; ++i) {
                // Each slice is part of the same obstacle for whoever touches or probes it.
                GameObject& slice = object.CreateChild("Slice" + std::to_string(++sliceCount));
                slice.SetLayer(object.layer());
                slice.transform().SetLocalPosition(shape.center);
                slice.transform().SetLocalEulerAngles({0, halfTurn * static_cast<float>(i), 0});
                AddBox(slice, {2 * shape.radius, shape.height, width}, {0, 0, 0}, false);
                AddObstacleFlags(slice, design);
            }
            break;
        }
    }
}

void AddObstacle(GameObject& object, const ObstacleDesign& design) {
    AddObstacleFlags(object, design);
    int sliceCount = 0;
    for (const ShapeDesign& shape : design.shapes) {
        AddShape(object, design, shape, sliceCount);
    }
    if (design.motion.kind == MotionKind::None) {
        return;
    }
    // Moved through the physics by its animation, so that it shoves what it meets.
    auto& body = object.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& animator = object.AddComponent<ObstacleAnimator>();
    animator.motion = design.motion;
    for (Transform* child : object.transform().children()) {
        if (auto* slice = child->gameObject().GetComponent<Obstacle>()) {
            slice->animator = &animator;
        }
    }
}

void AddSponge(GameObject& root, const SpongeDesign& design) {
    // The volume reaches out around the block but not down into the table under it.
    GameObject& object = PieceObject(root, design);
    object.AddComponent<SpongePiece>().design = design;
    AddBox(object, design.size + Vector3(2 * kSpongeVolumeMargin, 0, 2 * kSpongeVolumeMargin),
           {0, kSpongeVolumeMargin, 0}, true);
    AddBox(object, design.size, {0, 0, 0}, false);
    auto& sponge = object.AddComponent<Sponge>();
    sponge.shouldPlayEffectOnEnter = design.shouldPlayEffectOnEnter;
    sponge.shouldPlayEffectOnExit = design.shouldPlayEffectOnExit;
    sponge.interactionEffect =
        &AddBurst(object, {Color::FromHex(0xfff6c8), Color::FromHex(0xffd34d)}, 12, 3);
    // A heavy, damped block that stays on its level and is shoved aside.
    auto& body = object.AddComponent<Rigidbody>();
    body.SetMass(kSpongeMass);
    body.SetDrag(kSpongeDrag);
    body.SetAngularDrag(kSpongeDrag);
    body.SetUseGravity(false);
    // Free to turn about the vertical, so a runner that meets it off-centre
    // swings it aside and slips past instead of pushing it ahead.
    body.SetConstraints(RigidbodyConstraints::FreezePositionY |
                        RigidbodyConstraints::FreezeRotationX |
                        RigidbodyConstraints::FreezeRotationZ);
}

void AddJewel(GameObject& root, const JewelDesign& design) {
    GameObject& object = PieceObject(root, design);
    object.AddComponent<JewelPiece>().design = design;
    auto& jewel = object.AddComponent<Jewel>();
    // The volume sits on the view, so it goes when the view is hidden; the
    // jewel's own kinematic body hears the view's contacts.
    auto& body = object.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    GameObject& view = object.CreateChild("View");
    float d = 2 * design.radius;
    AddBox(view, {d, d, d}, {0, 0, 0}, true);
    jewel.view = &view;
    // The burst stays on the jewel, which is not hidden with its view.
    jewel.collectJewelEffect =
        &AddBurst(object, {Color::FromHex(0x4fd1ff), Color::FromHex(0xfff3a3)}, 16, 4);
    jewel.baseEffect = &AddGlitter(view);
}

}  // namespace

ObjectTemplate BlockTemplateBuilder::Build(std::shared_ptr<const BlockDesign> design) const {
    std::string name = design->id;
    return ObjectTemplate{std::move(name), [builder = *this, design](GameObject& root) {
                              builder.BuildInto(root, *design);
                          }};
}

void BlockTemplateBuilder::BuildInto(GameObject& root, const BlockDesign& design) const {
    auto& blockRoot = root.AddComponent<BlockRoot>();
    blockRoot.id = design.id;
    blockRoot.size = design.size;
    // The root box only measures the block (the level generator reads its
    // size); it takes no part in the physics.
    AddBox(root, design.size, {0, design.size.y / 2, 0}, true).SetEnabled(false);

    for (const AnyPieceDesign& any : design.pieces) {
        std::visit(
            [&](const auto& piece) {
                using T = std::decay_t<decltype(piece)>;
                if constexpr (std::is_same_v<T, TableDesign>) {
                    AddPiece<TablePiece>(root, piece, false, TABLE_LAYER);
                } else if constexpr (std::is_same_v<T, ObstacleDesign>) {
                    GameObject& object = PieceObject(root, piece);
                    object.SetLayer(piece.ground ? TABLE_LAYER : OBSTACLE_LAYER);
                    object.AddComponent<ObstaclePiece>().design = piece;
                    AddObstacle(object, piece);
                } else if constexpr (std::is_same_v<T, SpongeDesign>) {
                    AddSponge(root, piece);
                } else if constexpr (std::is_same_v<T, JewelDesign>) {
                    AddJewel(root, piece);
                } else if constexpr (std::is_same_v<T, CheckpointDesign>) {
                    GameObject& o = AddPiece<CheckpointPiece>(root, piece, true);
                    o.AddComponent<Checkpoint>().safeDistance = piece.safeDistance;
                } else if constexpr (std::is_same_v<T, DeathBoxDesign>) {
                    GameObject& o = AddPiece<DeathBoxPiece>(root, piece, true);
                    o.AddComponent<DeathBox>().type = piece.type;
                } else if constexpr (std::is_same_v<T, FinishingTableDesign>) {
                    GameObject& o = AddPiece<FinishingTablePiece>(root, piece, true);
                    auto& finish = o.AddComponent<FinishingTable>();
                    const std::vector<Color> confetti{
                        Color::FromHex(0xff5e9c), Color::FromHex(0xffd93d),
                        Color::FromHex(0x4cd98a), Color::FromHex(0x45aaf2)};
                    // One burst on the table, the slower one on a child of its own,
                    // so that each object carries one effect.
                    finish.finishingEffect1 = &AddBurst(o, confetti, 60, 8);
                    finish.finishingEffec2 =
                        &AddBurst(o.CreateChild("FinishingEffect2"), confetti, 60, 6);
                } else if constexpr (std::is_same_v<T, BotSpawnerDesign>) {
                    GameObject& object = PieceObject(root, piece);
                    BotSpawner& spawner = botSpawnerFactory ? botSpawnerFactory(object)
                                                            : object.AddComponent<BotSpawner>();
                    spawner.SetEnabled(false);
                    spawner.shouldPlaceCharacter = piece.shouldPlaceCharacter;
                    spawner.chanceToSpawnBotOnEachPosition = piece.chanceToSpawnBotOnEachPosition;
                    for (size_t i = 0; i < piece.spawnPoints.size(); ++i) {
                        GameObject& point =
                            object.CreateChild("SpawnPoint" + std::to_string(i + 1));
                        point.transform().SetLocalPosition(piece.spawnPoints[i]);
                        spawner.spawnPoints.push_back(&point.transform());
                    }
                }
            },
            any);
    }
    AddBlockVisuals(root);
}

}  // namespace kivo
