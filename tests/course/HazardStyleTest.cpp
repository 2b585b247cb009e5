/*
 * Checks two things about hazards: which kind an obstacle or death box counts as, judged by its
 * design, and whether the colours for each kind stand out from the floor. The first test fills in
 * designs and passes them to HazardOf; the second measures the colours from StyleOf against the
 * table tints, using the two helpers for saturation and distance.
 */
#include "course/HazardStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kivo {
namespace {

// The spread between the strongest and weakest channel, relative to the strongest: (1, 0.5, 0.5)
// gives 0.5. Black gives 0 and avoids a division by zero.
float Saturation(const Color& c) {
    const float hi = std::max({c.r, c.g, c.b});
    const float lo = std::min({c.r, c.g, c.b});
    return hi > 0 ? (hi - lo) / hi : 0;
}

// Straight-line distance in RGB, where black to white is about 1.73. Alpha is left out.
float Distance(const Color& a, const Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                     (a.b - b.b) * (a.b - b.b));
}

struct ObstacleCase {
    const char* name;
    bool deadly;
    float chanceToStop;
    MotionKind motion;
    bool blocks;
    bool ground;
    HazardKind kind;
};

// Deadly wins over a chance to stop. A wall that slides knocks runners even with a chance of 0,
// while a turning disc that is ground and does not block is harmless.
TEST(HazardStyleTest, AnObstacleIsAHazardByWhatItDoesToRunners) {
    const ObstacleCase cases[] = {
        {"a wall", false, 0, MotionKind::None, true, false, HazardKind::None},
        {"a rail", false, 0, MotionKind::None, false, false, HazardKind::None},
        {"a turning disc", false, 0, MotionKind::Rotate, false, true, HazardKind::None},
        {"a sweeper", false, 0.4f, MotionKind::Rotate, true, false, HazardKind::Knocker},
        {"a piston that stops", false, 0.6f, MotionKind::Slide, true, false, HazardKind::Knocker},
        {"a sliding wall", false, 0, MotionKind::Slide, true, false, HazardKind::Knocker},
        {"a still zapper arch", true, 0, MotionKind::None, true, false, HazardKind::Deadly},
        {"a deadly sweeper", true, 0.5f, MotionKind::Rotate, true, false, HazardKind::Deadly},
    };
    for (const ObstacleCase& c : cases) {
        ObstacleDesign design;
        design.isDeadlyForPlayer = c.deadly;
        design.chanceToStopCharacter = c.chanceToStop;
        design.motion.kind = c.motion;
        design.blocksMovement = c.blocks;
        design.ground = c.ground;
        EXPECT_EQ(HazardOf(design), c.kind) << c.name;
    }
    // A box of type Fall has no hazard look at all.
    const std::pair<DeathType, HazardKind> boxes[] = {{DeathType::Water, HazardKind::Water},
                                                      {DeathType::Fire, HazardKind::Lava},
                                                      {DeathType::Normal, HazardKind::Zapper},
                                                      {DeathType::Fall, HazardKind::None}};
    for (const auto& [type, kind] : boxes) {
        DeathBoxDesign design;
        design.type = type;
        EXPECT_EQ(HazardOf(design), kind) << static_cast<int>(type);
    }
}

// The floor stays quiet and every hazard shouts over it.
TEST(HazardStyleTest, HazardsAreSaturatedAndStandApartFromEveryFloorTint) {
    for (const Color& tint : TableTints()) {
        EXPECT_LE(Saturation(tint), 0.2f);
    }
    for (HazardKind kind : {HazardKind::Knocker, HazardKind::Deadly, HazardKind::Zapper,
                            HazardKind::Water, HazardKind::Lava}) {
        const HazardStyle& style = StyleOf(kind);
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_GE(Saturation(style.body), 0.75f);
        for (const Color& tint : TableTints()) {
            EXPECT_GE(Distance(style.body, tint), 0.5f);
        }
        // Stripes read against the body they mark.
        EXPECT_GE(Distance(style.stripe, style.stripeDark), 0.5f);
    }
    // What kills glows.
    for (HazardKind kind : {HazardKind::Deadly, HazardKind::Zapper, HazardKind::Lava}) {
        // The brightest channel is what counts, so a glow in one pure colour passes.
        EXPECT_GT(std::max({StyleOf(kind).glow.r, StyleOf(kind).glow.g, StyleOf(kind).glow.b}),
                  0.7f);
    }
}

}  // namespace
}  // namespace kivo
