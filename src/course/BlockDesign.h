#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/DeathType.h"
#include "platform/base/Enum.h"
#include "platform/base/Math.h"

namespace kivo {

// The authored layout of a block template, as read from its file under
// assets/course/blocks/. Positions are in the block's own space: the root sits
// at the centre of the block, +Z runs along the course, the table top is y = 0.

KIVO_ENUM(ShapeKind, Box, Capsule, Cylinder)

// One solid part of an obstacle, placed relative to the obstacle's pivot.
struct ShapeDesign {
    ShapeKind kind = ShapeKind::Box;
    Vector3 size{1, 1, 1};  // box
    float radius = 0.5f;    // capsule and cylinder
    float height = 1;       // capsule and cylinder, along the local y axis
    Vector3 center{0, 0, 0};
};

// How an obstacle moves about its pivot. Periods are in seconds; `phase` is
// the fraction of a period the motion starts at, so neighbours can be offset.
KIVO_ENUM(MotionKind, None, Rotate, Swing, Slide, Push)
struct MotionDesign {
    MotionKind kind = MotionKind::None;
    Vector3 axis{0, 1, 0};    // rotate, swing: local axis
    float speed = 0;          // rotate: degrees per second (negative turns the other way)
    float angle = 0;          // swing: amplitude in degrees either side
    Vector3 offset{0, 0, 0};  // slide, push: travel from the rest position
    float period = 1;         // swing, slide, push
    float phase = 0;
    float hold = 0;  // push: seconds held out before drawing back
};

// Common to every piece: the child object's name and local pose.
struct PieceDesign {
    std::string name;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // Euler degrees
    std::string color;          // "#rrggbb"; empty for the kind's default look
};

// A stretch of course surface (a box).
struct TableDesign : PieceDesign {
    Vector3 size{1, 1, 1};
};

struct ObstacleDesign : PieceDesign {
    std::vector<ShapeDesign> shapes;
    MotionDesign motion;
    bool isDeadlyForPlayer = false;
    bool blocksMovement = true;
    float chanceToStopCharacter = 0;
    // Runners stand on it (a turning disc): it lies on the course surface's
    // layer, where the bots' ground probe finds it, instead of the obstacles'.
    bool ground = false;
};

// A soft block that runners push through.
struct SpongeDesign : PieceDesign {
    Vector3 size{1, 1, 1};
    bool shouldPlayEffectOnEnter = true;
    bool shouldPlayEffectOnExit = false;
};

struct JewelDesign : PieceDesign {
    float radius = 0.5f;
};

// A trigger volume across the course that records respawn positions.
struct CheckpointDesign : PieceDesign {
    Vector3 size{1, 1, 1};
    float safeDistance = 10;
};

struct DeathBoxDesign : PieceDesign {
    Vector3 size{1, 1, 1};
    DeathType type = DeathType::Fall;
};

// The trigger volume that ends the race.
struct FinishingTableDesign : PieceDesign {
    Vector3 size{1, 1, 1};
};

// Spawn points for bots; a placing spawner also puts the player on one.
struct BotSpawnerDesign : PieceDesign {
    std::vector<Vector3> spawnPoints;
    bool shouldPlaceCharacter = false;
    float chanceToSpawnBotOnEachPosition = 0.5f;
};

using AnyPieceDesign =
    std::variant<TableDesign, ObstacleDesign, SpongeDesign, JewelDesign, CheckpointDesign,
                 DeathBoxDesign, FinishingTableDesign, BotSpawnerDesign>;

struct BlockDesign {
    std::string id;
    std::string description;
    // The root box: width (x), height (y) and the block's length along the course (z).
    Vector3 size{1, 1, 1};
    std::vector<AnyPieceDesign> pieces;

    float length() const { return size.z; }
};

}  // namespace kivo
