#pragma once

#include <memory>
#include <vector>

#include "core/Pool.h"
#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/Ref.h"

namespace kivo {

// Keeps a square patch of ground tiles centred under a moving transform:
// 2 × xRadius rows (along x) by 2 × radius columns (along z); a look only,
// following its transform while the scene is drawn.
class TileController : public Component {
  public:
    TileController() { MarkVisualOnly(); }

    // A tile's cell in the grid.
    struct Cell {
        int row = 0;
        int column = 0;
        bool operator==(const Cell&) const = default;
    };

    const ObjectTemplate* tileTemplate = nullptr;
    // x along world x, y along world z.
    Vector2 tileSize{0, 0};
    int xRadius = 2;
    int radius = 2;

    Transform* centerTransform() const { return center_ ? &center_->transform() : nullptr; }
    void SetCenterTransform(Transform* center) {
        center_ = center ? &center->gameObject() : nullptr;
    }

    // The cell that holds a world position, and a cell's world position.
    Cell CellOf(const Vector3& position) const;
    Vector3 PositionOf(Cell cell) const;

    const std::vector<Ref<GameObject>>& tiles() const { return tiles_; }
    Pool* tilesPool() const { return tilesPool_.get(); }

    // Rebuilds the patch around the centre's cell, reusing the tiles already in place.
    void UpdateTiles();

    // Throws "Invalid data in Tile controller!" for a missing template or
    // centre, a radius below 1 or a zero tile size; the component then stays idle.
    void Awake() override;
    void Start() override;
    // Rebuilds the patch unless the centre is still in the cell it was last
    // built around (the patch would come out the same).
    void Update() override;

  private:
    Ref<GameObject> center_;
    std::unique_ptr<Pool> tilesPool_;
    std::vector<Ref<GameObject>> validTiles_;
    std::vector<Ref<GameObject>> tiles_;
    // The centre's cell when the patch was last built.
    Cell builtAround_;
    bool built_ = false;
    bool valid_ = false;
};

}  // namespace kivo
