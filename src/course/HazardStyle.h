#pragma once

#include <span>

#include "course/BlockDesign.h"
#include "platform/ui/Color.h"

namespace kivo {

// What a piece does to a runner, as its look tells it. A hazard takes the
// look of its kind whatever colour its file gives, so every block, new ones
// included, shows the same danger the same way; the file's colour tints only
// what does no harm (tables, rails, posts, discs).
enum class HazardKind {
    None,     // harmless: the course, its furniture and platforms
    Knocker,  // moves and knocks runners over or back: sweepers, hammers, pistons
    Deadly,   // kills on touch
    Zapper,   // a death strip on the course
    Water,    // a pool that drowns
    Lava,     // a pit that burns
};

HazardKind HazardOf(const ObstacleDesign& design);
// Falling leaves no surface to see: None.
HazardKind HazardOf(const DeathBoxDesign& design);

// The colours of a kind: its body, the two colours of its warning stripes and
// the light its edges give off (black for none).
struct HazardStyle {
    Color body;
    Color stripe;
    Color stripeDark;
    Color glow;
};

const HazardStyle& StyleOf(HazardKind kind);

// The calm tints of the course surface, cycled block by block.
std::span<const Color> TableTints();

}  // namespace kivo
