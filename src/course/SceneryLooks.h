#pragma once

#include "platform/object/ObjectTemplate.h"
#include "platform/ui/Texture.h"

namespace kivo {

// The objects that dress the world around the course, in calm, greyed colours
// so that the course stays the most saturated thing in view. None carries a
// collider: scenery never touches a runner.

// A floating island with trees, for the streams beside the course.
const ObjectTemplate& IslandTemplate();
// A small floating rock with a windmill whose sails turn (a Rotator).
const ObjectTemplate& WindmillIslandTemplate();
// A bare rock that turns slowly about its own axis (a Rotator).
const ObjectTemplate& RockTemplate();
// A cloud of a few puffs, for the stream below the course.
const ObjectTemplate& CloudTemplate();

// One square of the cloud sea, kSeaTileSize on a side, centred under its root
// and kSeaDepth below it; the ground tiles lay these in a patch under the player.
inline constexpr float kSeaTileSize = 60;
inline constexpr float kSeaDepth = 42;
const ObjectTemplate& SeaTileTemplate();

// A far ridge on the horizon, one wide mesh on its root (a Scaler stretches it
// to the screen's width).
const ObjectTemplate& FarRidgeTemplate();

// A haze of the horizon's colour over the screen's upper corners, clear over
// the course: drawn by a Background, it softens the far scenery at the top
// corners of the picture, where it would crowd the horizon.
ui::TextureHandle EdgeHazeTexture();

}  // namespace kivo
