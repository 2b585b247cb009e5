#include "characters/SkinBuilder.h"

#include <algorithm>
#include <cmath>

#include "characters/DeathEffects.h"
#include "characters/SkinAnimation.h"
#include "characters/SkinColliders.h"
#include "platform/base/Enum.h"
#include "platform/object/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace kivo {

namespace {

constexpr float kLimbMass = 0.35f;

Material Surface(const Color& color, float gloss = 0.35f, float rim = 0.35f,
                 float gradient = 0.18f) {
    Material m = Material::Lit(color);
    m.gloss = gloss;
    m.rim = rim;
    m.gradient = gradient;
    return m;
}

GameObject& Shape(GameObject& parent, const std::string& name, MeshShape shape, const Vector3& size,
                  const Material& material, const Vector3& position,
                  const Vector3& euler = {0, 0, 0}, float radius = 0.1f) {
    GameObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalEulerAngles(euler);
    MeshRenderer& renderer =
        o.AddComponent<MeshRenderer>(MeshDesc{shape, size, radius, 0}, material);
    // Small features cast no shadow of their own.
    renderer.castShadows = std::min({size.x, size.y, size.z}) > 0.12f;
    return o;
}

// A ragdoll body at rest: only a transform until the ragdoll is enabled.
Rigidbody& RestingBody(GameObject& o, float mass) {
    Rigidbody& body = o.AddComponent<Rigidbody>();
    body.SetMass(mass);
    body.SetIsKinematic(true);
    body.SetDetectCollisions(false);
    body.SetAngularDrag(0.5f);
    return body;
}

void BuildFace(GameObject& hips, const SkinFaceDesign& f) {
    GameObject& face = hips.CreateChild("Face");
    face.transform().SetLocalPosition(f.position);
    const float s = f.scale;
    // Features further out from the middle sit further back on a round body.
    auto back = [&](float x) { return -f.curve * x * x; };
    const Material white = Surface(f.eyes, 0.6f, 0.1f);
    const Material pupil = Surface(f.pupils, 0.8f, 0.0f);
    Material shine = Material::Unlit(Color::White());
    const Material mouth = Surface(f.mouthColor, 0.3f, 0.0f);
    for (float side : {1.0f, -1.0f}) {
        const char* tag = side > 0 ? "R" : "L";
        const float x = side * f.eyeSpacing * 0.5f;
        const Vector3 eye{x, 0, back(x)};
        Shape(face, std::string("Eye") + tag, MeshShape::Sphere, Vector3(0.17f, 0.21f, 0.1f) * s,
              white, eye);
        Shape(face, std::string("Pupil") + tag, MeshShape::Sphere, Vector3(0.1f, 0.12f, 0.06f) * s,
              pupil, eye + Vector3(0.005f * side, -0.012f, 0.035f) * s);
        Shape(face, std::string("Shine") + tag, MeshShape::Sphere,
              Vector3(0.035f, 0.035f, 0.02f) * s, shine, eye + Vector3(0.022f, 0.035f, 0.062f) * s);
        if (f.cheeks) {
            const float cx = side * (f.eyeSpacing * 0.5f + 0.075f * s);
            Shape(face, std::string("Cheek") + tag, MeshShape::Sphere,
                  Vector3(0.1f, 0.055f, 0.03f) * s, Surface(f.cheekColor, 0.2f, 0.0f),
                  {cx, -0.115f * s, back(cx) - 0.005f});
        }
        if (f.brows) {
            Shape(face, std::string("Brow") + tag, MeshShape::Capsule,
                  Vector3(0.03f, 0.11f, 0.03f) * s, pupil, Vector3(x, 0.15f * s, back(x) + 0.01f),
                  {0, 0, 90 - side * 12});
        }
    }
    const float my = -0.14f * s;
    const float mz = back(0.06f * s) + 0.005f;
    switch (f.mouth) {
        case SkinFaceDesign::Mouth::Smile:
            Shape(face, "Mouth", MeshShape::Capsule, Vector3(0.035f, 0.1f, 0.035f) * s, mouth,
                  {0, my, mz}, {0, 0, 90});
            for (float side : {1.0f, -1.0f}) {
                Shape(face, side > 0 ? "MouthR" : "MouthL", MeshShape::Capsule,
                      Vector3(0.035f, 0.07f, 0.035f) * s, mouth,
                      Vector3(side * 0.064f, 0.022f, 0) * s + Vector3(0, my, mz - 0.004f),
                      {0, 0, -side * 55});
            }
            break;
        case SkinFaceDesign::Mouth::Open:
            Shape(face, "Mouth", MeshShape::Sphere, Vector3(0.13f, 0.1f, 0.05f) * s, mouth,
                  {0, my - 0.01f * s, mz});
            Shape(face, "Tongue", MeshShape::Sphere, Vector3(0.07f, 0.035f, 0.03f) * s,
                  Surface(Color::Hex(0xff6b81), 0.4f, 0), Vector3(0, my - 0.035f * s, mz + 0.018f));
            break;
        case SkinFaceDesign::Mouth::Grin:
            Shape(face, "Mouth", MeshShape::Sphere, Vector3(0.17f, 0.09f, 0.05f) * s, mouth,
                  {0, my, mz});
            Shape(face, "Teeth", MeshShape::RoundedBox, Vector3(0.12f, 0.03f, 0.03f) * s,
                  Surface(Color::White(), 0.5f, 0), Vector3(0, my + 0.02f * s, mz + 0.014f),
                  {0, 0, 0}, 0.012f * s);
            break;
    }
}

GameObject& Limb(GameObject& hips, Rigidbody& trunk, const std::string& name, const Vector3& pivot,
                 const Vector3& euler, float length, float thickness, const Material& material,
                 float swingLimit) {
    GameObject& limb = hips.CreateChild(name);
    limb.transform().SetLocalPosition(pivot);
    limb.transform().SetLocalEulerAngles(euler);
    RestingBody(limb, kLimbMass);
    AddSkinCapsule(limb, thickness * 0.5f, length + thickness, {0, -length * 0.5f, 0});
    CharacterJoint& joint = limb.AddComponent<CharacterJoint>();
    joint.SetConnectedBody(&trunk);
    joint.SetAxis({0, -1, 0});
    joint.SetSwingAxis({1, 0, 0});
    joint.SetLimits(20, swingLimit, swingLimit * 0.6f);
    Shape(limb, name + "Mesh", MeshShape::Capsule, {thickness, length + thickness, thickness},
          material, {0, -length * 0.5f, 0});
    return limb;
}

}  // namespace

void SkinBuilder::AddStates(Animator& animator) {
    animator.AddState("Idle");
    animator.AddState("Run");
    animator.AddState("Win");
    animator.AddState("Opening");
    animator.AddTransition("", "Win", "win", true);
    animator.AddTransition("Win", "Idle", "win", false);
    animator.AddTransition("", "Opening", "isOpenning", true);
    animator.AddTransition("Opening", "Idle", "isOpenning", false);
    animator.AddTransition("Idle", "Run", "isRunning", true);
    animator.AddTransition("Run", "Idle", "isRunning", false);
}

CharacterSkin& SkinBuilder::BuildInto(GameObject& root, const SkinDesign& d) {
    CharacterSkin& skin = root.AddComponent<CharacterSkin>();
    skin.type = d.type;
    Animator& animator = root.AddComponent<Animator>();
    AddStates(animator);
    skin.animator = &animator;

    // The design is laid out from the middle of the body; the built skin
    // stands with its soles at its origin, where the Hips body is.
    const Vector3 lift{0, -d.FeetY(), 0};
    GameObject& hips = root.CreateChild("Hips");
    Rigidbody& trunk = RestingBody(hips, d.hips.mass);
    skin.hips = &trunk;
    if (d.hips.shape == SkinHipsDesign::Shape::Capsule) {
        AddSkinCapsule(hips, d.hips.radius, d.hips.height, d.hips.center + lift);
    } else {
        AddSkinBox(hips, d.hips.size, d.hips.center + lift);
    }
    for (const SkinPartDesign& p : d.parts) {
        Shape(hips, p.name, p.shape.shape, p.shape.size,
              Surface(p.color, p.gloss, p.rim, p.gradient), p.position + lift, p.rotation,
              p.shape.radius);
    }
    SkinFaceDesign face = d.face;
    face.position += lift;
    BuildFace(hips, face);

    const SkinLimbsDesign& l = d.limbs;
    const Material limbMaterial = Surface(l.limbColor, 0.3f, 0.2f);
    SkinAnimation& animation = root.AddComponent<SkinAnimation>();
    animation.bones[SkinAnimation::kHips] = &hips;
    for (float side : {1.0f, -1.0f}) {
        const bool right = side > 0;
        const Vector3 shoulder = Vector3(side * l.shoulder.x, l.shoulder.y, l.shoulder.z) + lift;
        GameObject& arm =
            Limb(hips, trunk, right ? "ArmR" : "ArmL", shoulder, {0, 0, side * l.armAngle},
                 l.armLength, l.armThickness, limbMaterial, 70);
        Shape(arm, "Hand", MeshShape::Sphere, Vector3(l.handSize), Surface(l.handColor, 0.4f, 0.3f),
              {0, -l.armLength - l.handSize * 0.2f, 0});
        const Vector3 hip = Vector3(side * l.hip.x, l.hip.y, l.hip.z) + lift;
        GameObject& leg = Limb(hips, trunk, right ? "LegR" : "LegL", hip, {0, 0, 0}, l.legLength,
                               l.legThickness, limbMaterial, 50);
        const Vector3 shoe = l.shoeSize;
        Shape(leg, "Shoe", MeshShape::RoundedBox, shoe, Surface(l.shoeColor, 0.5f, 0.3f),
              {0, -l.legLength - shoe.y * 0.5f, shoe.z * 0.22f}, {0, 0, 0},
              std::min({shoe.x, shoe.y, shoe.z}) * 0.45f);
        animation.bones[right ? SkinAnimation::kArmRight : SkinAnimation::kArmLeft] = &arm;
        animation.bones[right ? SkinAnimation::kLegRight : SkinAnimation::kLegLeft] = &leg;
    }

    GameObject& fx = root.CreateChild("DeathFx");
    fx.transform().SetLocalPosition(d.hips.center + lift);
    ParticleSystem& burst = fx.AddComponent<ParticleSystem>();
    SetupDeathBurst(burst, d.deathColor);
    skin.deathFx = &burst;
    return skin;
}

ObjectTemplate SkinBuilder::Build(std::shared_ptr<const SkinDesign> design) {
    std::string name = "Skin_" + EnumName(design->type);
    return ObjectTemplate{std::move(name), [design = std::move(design)](GameObject& root) {
                              BuildInto(root, *design);
                          }};
}

}  // namespace kivo
