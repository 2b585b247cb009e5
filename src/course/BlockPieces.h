#pragma once

#include "course/BlockDesign.h"
#include "platform/object/Component.h"

namespace kivo {

// Plain components that a block template carries, one per authored piece,
// holding the piece's data for the systems that read it (physics, rendering,
// the runner, the bot driver).

// On the root of every block copy.
class BlockRoot final : public Component {
  public:
    std::string id;
    // Width (x), height (y) and length along the course (z).
    Vector3 size{1, 1, 1};
};

class TablePiece final : public Component {
  public:
    TableDesign design;
};

class ObstaclePiece final : public Component {
  public:
    ObstacleDesign design;
};

class SpongePiece final : public Component {
  public:
    SpongeDesign design;
};

class JewelPiece final : public Component {
  public:
    JewelDesign design;
};

class CheckpointPiece final : public Component {
  public:
    CheckpointDesign design;
};

class DeathBoxPiece final : public Component {
  public:
    DeathBoxDesign design;
};

class FinishingTablePiece final : public Component {
  public:
    FinishingTableDesign design;
};

}  // namespace kivo
