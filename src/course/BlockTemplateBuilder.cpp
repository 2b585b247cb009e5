#include "course/BlockTemplateBuilder.h"

#include <cmath>

#include "course/BlockPieces.h"
#include "course/BotSpawner.h"
#include "course/Checkpoint.h"
#include "course/DeathBox.h"
#include "course/FinishingTable.h"
#include "course/Jewel.h"
#include "course/Obstacle.h"
#include "course/ObstacleAnimator.h"
#include "course/PieceEffect.h"
#include "course/Sponge.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace kivo {

namespace {

// Slices a cylinder is made of: boxes through its axis, turned evenly, whose
// union is the regular polygon of twice as many sides around the cylinder.
constexpr int kCylinderSlices = 6;
// How far a sponge's volume reaches beyond its solid box, so that a runner
// pushing against the box is inside the volume.
constexpr float kSpongeVolumeMargin = 0.25f;
constexpr float kSpongeMass = 2;
constexpr float kSpongeDrag = 3;

GameObject& PieceObject(GameObject& root, const PieceDesign& piece) {
    GameObject& object = root.CreateChild(piece.name);
    object.transform().SetLocalPosition(piece.position);
    object.transform().SetLocalEulerAngles(piece.rotation);
    return object;
}

template <typename PieceComponent, typename Design>
GameObject& AddPiece(GameObject& root, const Design& design, int layer = 0) {
    GameObject& object = PieceObject(root, design);
    object.SetLayer(layer);
    object.template AddComponent<PieceComponent>().design = design;
    return object;
}

BoxCollider& AddBox(GameObject& object, const Vector3& size, const Vector3& center = {0, 0, 0},
                    bool trigger = false) {
    auto& box = object.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetCenter(center);
    box.SetIsTrigger(trigger);
    return box;
}

PieceEffect& AddEffect(GameObject& piece, const char* name) {
    return piece.CreateChild(name).AddComponent<PieceEffect>();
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
            AddBox(object, shape.size, shape.center);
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
                AddBox(slice, {2 * shape.radius, shape.height, width});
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
    // A moving obstacle is a kinematic body its animation moves, so it shoves runners.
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

void AddSponge(GameObject& object, const SpongeDesign& design) {
    auto& sponge = object.AddComponent<Sponge>();
    sponge.shouldPlayEffectOnEnter = design.shouldPlayEffectOnEnter;
    sponge.shouldPlayEffectOnExit = design.shouldPlayEffectOnExit;
    sponge.interactionEffect = &AddEffect(object, "InteractionEffect");
    // A heavy, damped block that stays on its level and is shoved aside.
    auto& body = object.AddComponent<Rigidbody>();
    body.SetMass(kSpongeMass);
    body.SetDrag(kSpongeDrag);
    body.SetAngularDrag(kSpongeDrag);
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezePositionY |
                        RigidbodyConstraints::FreezeRotation);
    AddBox(object, design.size);
    AddBox(object, design.size + Vector3(2 * kSpongeVolumeMargin), {0, 0, 0}, true);
}

void AddJewel(GameObject& object, const JewelDesign& design) {
    auto& jewel = object.AddComponent<Jewel>();
    // The volume sits on the view, so it goes when the view is hidden; the
    // jewel's own kinematic body hears the view's contacts.
    auto& body = object.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    GameObject& view = object.CreateChild("View");
    auto& volume = view.AddComponent<CapsuleCollider>();
    volume.SetRadius(design.radius);
    volume.SetHeight(2 * design.radius);
    volume.SetIsTrigger(true);
    jewel.view = &view;
    jewel.collectJewelEffect = &AddEffect(object, "CollectEffect");
    PieceEffect& base = AddEffect(view, "BaseEffect");
    base.Play();
    jewel.baseEffect = &base;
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

    for (const AnyPieceDesign& any : design.pieces) {
        std::visit(
            [&](const auto& piece) {
                using T = std::decay_t<decltype(piece)>;
                if constexpr (std::is_same_v<T, TableDesign>) {
                    GameObject& o = AddPiece<TablePiece>(root, piece, TABLE_LAYER);
                    AddBox(o, piece.size);
                } else if constexpr (std::is_same_v<T, ObstacleDesign>) {
                    AddObstacle(AddPiece<ObstaclePiece>(root, piece, OBSTACLE_LAYER), piece);
                } else if constexpr (std::is_same_v<T, SpongeDesign>) {
                    AddSponge(AddPiece<SpongePiece>(root, piece), piece);
                } else if constexpr (std::is_same_v<T, JewelDesign>) {
                    AddJewel(AddPiece<JewelPiece>(root, piece), piece);
                } else if constexpr (std::is_same_v<T, CheckpointDesign>) {
                    GameObject& o = AddPiece<CheckpointPiece>(root, piece);
                    o.AddComponent<Checkpoint>().safeDistance = piece.safeDistance;
                    AddBox(o, piece.size, {0, 0, 0}, true);
                } else if constexpr (std::is_same_v<T, DeathBoxDesign>) {
                    GameObject& o = AddPiece<DeathBoxPiece>(root, piece);
                    o.AddComponent<DeathBox>().type = piece.type;
                    AddBox(o, piece.size, {0, 0, 0}, true);
                } else if constexpr (std::is_same_v<T, FinishingTableDesign>) {
                    GameObject& o = AddPiece<FinishingTablePiece>(root, piece);
                    auto& finish = o.AddComponent<FinishingTable>();
                    finish.finishingEffect1 = &AddEffect(o, "FinishingEffect1");
                    finish.finishingEffec2 = &AddEffect(o, "FinishingEffect2");
                    AddBox(o, piece.size, {0, 0, 0}, true);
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
}

}  // namespace kivo
