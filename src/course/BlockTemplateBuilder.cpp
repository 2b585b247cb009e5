#include "course/BlockTemplateBuilder.h"

#include "course/BlockPieces.h"
#include "course/BotSpawner.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace kivo {

namespace {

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

void AddShape(GameObject& object, const ShapeDesign& shape) {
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
        case ShapeKind::Cylinder:
            // No cylinder collider: the box around the disc.
            AddBox(object, {2 * shape.radius, shape.height, 2 * shape.radius}, shape.center, false);
            break;
    }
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
                    object.SetLayer(OBSTACLE_LAYER);
                    object.AddComponent<ObstaclePiece>().design = piece;
                    for (const ShapeDesign& shape : piece.shapes) {
                        AddShape(object, shape);
                    }
                    if (piece.motion.kind != MotionKind::None) {
                        // Moved through the physics so that it shoves what it meets.
                        auto& body = object.AddComponent<Rigidbody>();
                        body.SetIsKinematic(true);
                        body.SetUseGravity(false);
                    }
                } else if constexpr (std::is_same_v<T, SpongeDesign>) {
                    AddPiece<SpongePiece>(root, piece, true);
                } else if constexpr (std::is_same_v<T, JewelDesign>) {
                    GameObject& object = PieceObject(root, piece);
                    object.AddComponent<JewelPiece>().design = piece;
                    float d = 2 * piece.radius;
                    AddBox(object, {d, d, d}, {0, 0, 0}, true);
                } else if constexpr (std::is_same_v<T, CheckpointDesign>) {
                    AddPiece<CheckpointPiece>(root, piece, true);
                } else if constexpr (std::is_same_v<T, DeathBoxDesign>) {
                    AddPiece<DeathBoxPiece>(root, piece, true);
                } else if constexpr (std::is_same_v<T, FinishingTableDesign>) {
                    AddPiece<FinishingTablePiece>(root, piece, true);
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
