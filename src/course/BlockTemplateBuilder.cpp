#include "course/BlockTemplateBuilder.h"

#include "course/BlockPieces.h"
#include "course/BotSpawner.h"
#include "platform/object/GameObject.h"

namespace kivo {

namespace {

GameObject& PieceObject(GameObject& root, const PieceDesign& piece) {
    GameObject& object = root.CreateChild(piece.name);
    object.transform().SetLocalPosition(piece.position);
    object.transform().SetLocalEulerAngles(piece.rotation);
    return object;
}

template <typename PieceComponent, typename Design>
void AddPiece(GameObject& root, const Design& design, int layer = 0) {
    GameObject& object = PieceObject(root, design);
    object.SetLayer(layer);
    object.template AddComponent<PieceComponent>().design = design;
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
                    AddPiece<TablePiece>(root, piece, TABLE_LAYER);
                } else if constexpr (std::is_same_v<T, ObstacleDesign>) {
                    AddPiece<ObstaclePiece>(root, piece, OBSTACLE_LAYER);
                } else if constexpr (std::is_same_v<T, SpongeDesign>) {
                    AddPiece<SpongePiece>(root, piece);
                } else if constexpr (std::is_same_v<T, JewelDesign>) {
                    AddPiece<JewelPiece>(root, piece);
                } else if constexpr (std::is_same_v<T, CheckpointDesign>) {
                    AddPiece<CheckpointPiece>(root, piece);
                } else if constexpr (std::is_same_v<T, DeathBoxDesign>) {
                    AddPiece<DeathBoxPiece>(root, piece);
                } else if constexpr (std::is_same_v<T, FinishingTableDesign>) {
                    AddPiece<FinishingTablePiece>(root, piece);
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
