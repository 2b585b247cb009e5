#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/CharacterType.h"
#include "platform/base/Math.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Color.h"

namespace kivo {

// The authored look of one runner skin (assets/characters.json). Positions are
// from the middle of the body, +z is the front the face looks out of, y is up;
// the built skin is lifted to stand on its origin (SkinBuilder).

// One primitive shape of the body.
struct SkinPartDesign {
    std::string name;
    MeshDesc shape;
    Vector3 position{0, 0, 0};
    Vector3 rotation{0, 0, 0};  // Euler angles, degrees
    Color color;
    float gloss = 0.35f;
    float rim = 0.35f;
    float gradient = 0.18f;  // darkening towards the part's lowest point
};

// Eyes, mouth and cheeks on the front of the body.
struct SkinFaceDesign {
    Vector3 position{0, 0.3f, 0.45f};  // between the eyes, on the surface
    float scale = 1;
    float eyeSpacing = 0.3f;
    // How far the outer features sit back, per unit of x squared, on a round body.
    float curve = 0;
    enum class Mouth { Smile, Open, Grin };
    Mouth mouth = Mouth::Smile;
    bool cheeks = true;
    bool brows = false;
    Color eyes, pupils, mouthColor, cheekColor;
};

// Arms from the shoulders and legs from the hips, mirrored left and right.
struct SkinLimbsDesign {
    Vector3 shoulder{0.45f, 0.15f, 0};  // the right shoulder; the left one is mirrored
    float armLength = 0.42f;
    float armThickness = 0.11f;
    float armAngle = 28;  // rest spread from the body, degrees
    float handSize = 0.15f;
    Vector3 hip{0.17f, -0.12f, 0};
    float legLength = 0.34f;
    float legThickness = 0.13f;
    Vector3 shoeSize{0.17f, 0.11f, 0.25f};
    Color limbColor, handColor, shoeColor;
};

// The Hips body's collider, which the ragdoll falls with.
struct SkinHipsDesign {
    enum class Shape { Capsule, Box };
    Shape shape = Shape::Capsule;
    float radius = 0.4f;
    float height = 1.1f;
    Vector3 size{0.8f, 1.1f, 0.8f};  // Box
    Vector3 center{0, 0.2f, 0};
    float mass = 2;
};

struct SkinDesign {
    CharacterType type = CharacterType::NONE;
    std::string description;
    Color deathColor;
    SkinHipsDesign hips;
    std::vector<SkinPartDesign> parts;
    SkinFaceDesign face;
    SkinLimbsDesign limbs;

    // Lowest point (the soles) and highest point of the design.
    float FeetY() const;
    float TopY() const;
    // From the soles to the top.
    float Height() const { return TopY() - FeetY(); }
};

}  // namespace kivo
