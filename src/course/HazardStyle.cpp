/*
 * Sorts obstacles and death boxes into hazard kinds and gives each kind its fixed colours. The
 * HazardOf overloads read the design's behaviour, not its colour, and StyleOf turns their answer
 * into a palette.
 */
#include "course/HazardStyle.h"

namespace kivo {

namespace {

// Soft, greyed pastels: the floor stays quiet under the hazards' hot colours.
constexpr Color kTableTints[] = {Color::FromHex(0xdcd0f5), Color::FromHex(0xc8eedd),
                                 Color::FromHex(0xcfdef7), Color::FromHex(0xf2e6cc),
                                 Color::FromHex(0xf4cfe9)};

constexpr Color kInk = Color::FromHex(0x2a2438);

}  // namespace

// The order ranks the dangers: a deadly obstacle that also moves or can stop a character is
// Deadly, never Knocker.
HazardKind HazardOf(const ObstacleDesign& design) {
    if (design.isDeadlyForPlayer) {
        return HazardKind::Deadly;
    }
    // Any chance above zero is enough, even for an obstacle that stands still.
    if (design.chanceToStopCharacter > 0) {
        return HazardKind::Knocker;
    }
    // A moving solid that is not a platform hits whoever stands in its way.
    const bool moving = design.motion.kind != MotionKind::None;
    // All three conditions must hold: a moving piece that runners can pass through, or one that
    // serves as ground, falls through to None.
    if (moving && design.blocksMovement && !design.ground) {
        return HazardKind::Knocker;
    }
    return HazardKind::None;
}

HazardKind HazardOf(const DeathBoxDesign& design) {
    switch (design.type) {
        case DeathType::Water:
            return HazardKind::Water;
        case DeathType::Fire:
            return HazardKind::Lava;
        case DeathType::Normal:
            return HazardKind::Zapper;
        case DeathType::Fall:
            break;
    }
    return HazardKind::None;
}

// The styles are function statics, so the returned reference stays valid and callers may keep it.
// Black as the last colour means no glow, as for None, Knocker and Water.
const HazardStyle& StyleOf(HazardKind kind) {
    static const HazardStyle kNone{Color::FromHex(0xb8b4c8), kInk, kInk, Color::Black()};
    static const HazardStyle kKnocker{Color::FromHex(0xff4a2e), Color::FromHex(0xffd21f), kInk,
                                      Color::Black()};
    static const HazardStyle kDeadly{Color::FromHex(0xe8123f), Color::FromHex(0xffe14d), kInk,
                                     Color::FromHex(0xff3d6a)};
    static const HazardStyle kZapper{Color::FromHex(0xffd60a), Color::FromHex(0xffd60a), kInk,
                                     Color::FromHex(0xb6ff3a)};
    static const HazardStyle kWater{Color::FromHex(0x1f7ae0), Color::FromHex(0x8fd3ff),
                                    Color::FromHex(0x0f4fa8), Color::Black()};
    static const HazardStyle kLava{Color::FromHex(0xff4d00), Color::FromHex(0xffb000),
                                   Color::FromHex(0x4a1a0c), Color::FromHex(0xff6a00)};
    switch (kind) {
        case HazardKind::Knocker:
            return kKnocker;
        case HazardKind::Deadly:
            return kDeadly;
        case HazardKind::Zapper:
            return kZapper;
        case HazardKind::Water:
            return kWater;
        case HazardKind::Lava:
            return kLava;
        case HazardKind::None:
            // None leaves the switch here, so a value outside the enum would also get the harmless
            // style.
            break;
    }
    return kNone;
}

// The span views a constant array that lasts as long as the program, so it may be kept.
std::span<const Color> TableTints() {
    return kTableTints;
}

}  // namespace kivo
