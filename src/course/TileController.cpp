/*
 * Lays pooled tiles over the grid cells around a moving centre. Awake checks the setup, Start
 * creates the pool and builds the first patch, and Update rebuilds it when the centre changes
 * cell. A rebuild keeps the tiles that already stand in wanted cells, obtains the missing ones and
 * then frees the rest.
 */
#include "course/TileController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kivo {

namespace {

// floor(p / size), or 0 along an axis whose size is zero.
int CellIndex(float p, float size) {
    // Rounding down keeps the cells below zero as wide as the others: -1 with size 10 gives cell
    // -1, where a plain cast would give 0.
    return math::Approximately(size, 0) ? 0 : static_cast<int>(std::floor(p / size));
}

}  // namespace

TileController::Cell TileController::CellOf(const Vector3& position) const {
    return {CellIndex(position.x, tileSize.x), CellIndex(position.z, tileSize.y)};
}

Vector3 TileController::PositionOf(Cell cell) const {
    return {tileSize.x * static_cast<float>(cell.row), 0,
            tileSize.y * static_cast<float>(cell.column)};
}

void TileController::Awake() {
    if (!tileTemplate || !centerTransform() || radius <= 0 || xRadius <= 0 ||
        glm::length(tileSize) == 0) {
        throw std::invalid_argument("Invalid data in Tile controller!");
    }
    valid_ = true;
}

void TileController::Start() {
    if (!valid_) {
        return;
    }
    tilesPool_ = std::make_unique<Pool>(*tileTemplate, &scene());
    UpdateTiles();
}

void TileController::Update() {
    Transform* center = centerTransform();
    // builtAround_ starts as cell (0, 0), so without built_ a centre there would pass for already
    // built.
    if (!valid_ || !center || (built_ && CellOf(center->position()) == builtAround_)) {
        return;
    }
    UpdateTiles();
}

void TileController::UpdateTiles() {
    Transform* center = centerTransform();
    if (!tilesPool_ || !center) {
        return;
    }
    const Cell c = CellOf(center->position());
    validTiles_.clear();
    // The upper bounds are exclusive: xRadius 2 around row 5 gives rows 3 to 6.
    for (int i = c.row - xRadius; i < c.row + xRadius; ++i) {
        for (int j = c.column - radius; j < c.column + radius; ++j) {
            const Cell cell{i, j};
            auto found = std::find_if(tiles_.begin(), tiles_.end(), [&](const Ref<GameObject>& t) {
                return t && CellOf(t->transform().position()) == cell;
            });
            GameObject* tile = found != tiles_.end() ? found->get() : nullptr;
            if (!tile) {
                tile = &tilesPool_->Obtain();
                tile->transform().SetPosition(PositionOf(cell));
            }
            validTiles_.emplace_back(tile);
        }
    }
    // Tiles that left the patch are freed after the new ones were obtained, so both sets are out
    // of the pool for a moment.
    for (auto it = tiles_.rbegin(); it != tiles_.rend(); ++it) {
        GameObject* tile = it->get();
        if (tile && std::find(validTiles_.begin(), validTiles_.end(), tile) == validTiles_.end()) {
            tilesPool_->Free(*tile);
        }
    }
    tiles_ = validTiles_;
    builtAround_ = c;
    built_ = true;
}

}  // namespace kivo
