/*
 * Turns a skin design into meshes and into a living object with animator, animation, ragdoll and
 * death burst. Meshes does the costly part once per design, merging the shapes of each bone into
 * one mesh per material. BuildInto then assembles any number of objects that share those meshes: a
 * Hips body, four limbs jointed to it, and the SkinAnimation that moves them. Both lift the design
 * by the same amount, so drawn shapes and colliders line up. Build packs the two steps' inputs
 * into a template.
 */
#include "characters/SkinBuilder.h"

#include <algorithm>
#include <cmath>

#include "characters/DeathEffects.h"
#include "characters/SkinAnimation.h"
#include "platform/base/Enum.h"
#include "platform/object/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace kivo {

namespace {

// Shared by all four limbs; the trunk's mass comes from the design.
constexpr float kLimbMass = 0.35f;
// A fallen ragdoll goes limp and comes to rest: damped, and asleep once its
// parts barely stir (a still pile costs the step nothing).
constexpr float kRagdollDrag = 0.2f;
constexpr float kRagdollAngularDrag = 2.0f;
constexpr float kRagdollSleepSpeed = 0.25f;
constexpr float kRagdollSleepTurn = 0.5f;
static_assert(SkinAnimation::kBoneCount == 5, "SkinMeshes holds one list per bone");

// The design is laid out from the middle of the body; the built skin stands
// with its soles at its origin, where the Hips body is.
Vector3 Lift(const SkinDesign& d) {
    // Feet at -0.9 in the design give a lift of 0.9, which puts the soles at 0. Anything placed in
    // the Hips' space needs this added once.
    return {0, -d.FeetY(), 0};
}

Material Surface(const Color& color, float gloss = 0.35f, float rim = 0.35f,
                 float gradient = 0.18f) {
    Material m = Material::Lit(color);
    m.gloss = gloss;
    m.rim = rim;
    m.gradient = gradient;
    return m;
}

// Decides which shapes are merged, by exact comparison. A material property that matters to the
// look must be compared here, or shapes differing only in it would all take the material of the
// first one.
bool SameMaterial(const Material& a, const Material& b) {
    return a.color == b.color && a.emission == b.emission && a.unlit == b.unlit && a.rim == b.rim &&
           a.gloss == b.gloss && a.gradient == b.gradient && a.surface == b.surface;
}

// Collects the shapes of one body, merged into one mesh per material.
class ShapeGroups {
  public:
    // Where the shapes added next are placed from.
    Vector3 origin{0, 0, 0};

    // Places a shape relative to origin and merges it into the group with the same material,
    // opening a new group if there is none. Shadows are decided per group: one shape whose
    // smallest side exceeds 0.12 makes the whole group cast them. The radius goes to the mesh
    // generator along with the size.
    void Add(MeshShape shape, const Vector3& size, const Material& material,
             const Vector3& position, const Vector3& euler = {0, 0, 0}, float radius = 0.1f) {
        auto it = std::find_if(groups_.begin(), groups_.end(),
                               [&](const Group& g) { return SameMaterial(g.material, material); });
        if (it == groups_.end()) {
            groups_.push_back({std::make_shared<Mesh>(), material, false});
            it = groups_.end() - 1;
        }
        // Rotation is applied before translation, so a shape turns about its own centre and not
        // about the origin.
        const Matrix4 place =
            glm::translate(Matrix4(1.0f), origin + position) * glm::mat4_cast(math::Euler(euler));
        it->mesh->Append(meshes::Generate(MeshDesc{shape, size, radius, 0}), place);
        // Small features cast no shadow of their own.
        it->castShadows = it->castShadows || std::min({size.x, size.y, size.z}) > 0.12f;
    }

    // The returned groups share their meshes with this collector, so call it after the last Add: a
    // later shape of a known material would still change them.
    std::vector<SkinMeshes::Group> Finish() const {
        std::vector<SkinMeshes::Group> out;
        for (const Group& g : groups_) {
            g.mesh->ShrinkToFit();
            out.push_back({g.mesh, g.material, g.castShadows});
        }
        return out;
    }

  private:
    struct Group {
        std::shared_ptr<Mesh> mesh;
        Material material;
        bool castShadows;
    };
    // In order of first use; no two groups have the same material.
    std::vector<Group> groups_;
};

void AddCapsule(GameObject& object, float radius, float height, const Vector3& center) {
    CapsuleCollider& c = object.AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    c.SetCenter(center);
}

void AddBox(GameObject& object, const Vector3& size, const Vector3& center) {
    BoxCollider& c = object.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetCenter(center);
}

// A ragdoll body at rest: only a transform until the ragdoll is enabled.
Rigidbody& RestingBody(GameObject& o, float mass) {
    Rigidbody& body = o.AddComponent<Rigidbody>();
    body.SetMass(mass);
    // While kinematic and without collisions, the body follows the pose that SkinAnimation writes.
    // The damping and sleep speeds below come into play once it is made dynamic.
    body.SetIsKinematic(true);
    body.SetDetectCollisions(false);
    body.SetDrag(kRagdollDrag);
    body.SetAngularDrag(kRagdollAngularDrag);
    body.SetSleepSpeeds(kRagdollSleepSpeed, kRagdollSleepTurn);
    return body;
}

// Eyes, mouth and cheeks around `f.position` (in the Hips' space).
void AddFace(ShapeGroups& face, const SkinFaceDesign& f) {
    // The caller has already lifted this position; what follows is measured from the middle of the
    // face, with s scaling the features.
    face.origin = f.position;
    const float s = f.scale;
    // Features further out from the middle sit further back on a round body.
    auto back = [&](float x) { return -f.curve * x * x; };
    const Material white = Surface(f.eyes, 0.6f, 0.1f);
    const Material pupil = Surface(f.pupils, 0.8f, 0.0f);
    Material shine = Material::Unlit(Color::White());
    const Material mouth = Surface(f.mouthColor, 0.3f, 0.0f);
    for (float side : {1.0f, -1.0f}) {
        const float x = side * f.eyeSpacing * 0.5f;
        // On a face with curve 2, an eye 0.1 from the middle sits 0.02 further back.
        const Vector3 eye{x, 0, back(x)};
        face.Add(MeshShape::Sphere, Vector3(0.17f, 0.21f, 0.1f) * s, white, eye);
        // The pupil is pushed forward to show in front of the white, and slightly outward,
        // mirrored by side.
        face.Add(MeshShape::Sphere, Vector3(0.1f, 0.12f, 0.06f) * s, pupil,
                 eye + Vector3(0.005f * side, -0.012f, 0.035f) * s);
        // This offset is not mirrored: the glint lies towards +x in both eyes, as from a single
        // light.
        face.Add(MeshShape::Sphere, Vector3(0.035f, 0.035f, 0.02f) * s, shine,
                 eye + Vector3(0.022f, 0.035f, 0.062f) * s);
        if (f.cheeks) {
            // Cheeks sit further out than the eyes: a spacing of 0.3 at scale 1 gives 0.15 + 0.075
            // = 0.225.
            const float cx = side * (f.eyeSpacing * 0.5f + 0.075f * s);
            face.Add(MeshShape::Sphere, Vector3(0.1f, 0.055f, 0.03f) * s,
                     Surface(f.cheekColor, 0.2f, 0.0f), {cx, -0.115f * s, back(cx) - 0.005f});
        }
        if (f.brows) {
            // A capsule stands along y, so about 90 degrees lays it across the brow. The side
            // turns that into 78 and 102 degrees, which tilts the two brows as mirror images.
            face.Add(MeshShape::Capsule, Vector3(0.03f, 0.11f, 0.03f) * s, pupil,
                     Vector3(x, 0.15f * s, back(x) + 0.01f), {0, 0, 90 - side * 12});
        }
    }
    const float my = -0.14f * s;
    // Takes the depth of the face a little out from the middle, then comes forward by 0.005 so the
    // mouth is not sunk into the body.
    const float mz = back(0.06f * s) + 0.005f;
    switch (f.mouth) {
        case SkinFaceDesign::Mouth::Smile:
            face.Add(MeshShape::Capsule, Vector3(0.035f, 0.1f, 0.035f) * s, mouth, {0, my, mz},
                     {0, 0, 90});
            // The two corner pieces lean outward by 55 degrees, so their outer ends rise from the
            // middle bar.
            for (float side : {1.0f, -1.0f}) {
                face.Add(MeshShape::Capsule, Vector3(0.035f, 0.07f, 0.035f) * s, mouth,
                         Vector3(side * 0.064f, 0.022f, 0) * s + Vector3(0, my, mz - 0.004f),
                         {0, 0, -side * 55});
            }
            break;
        case SkinFaceDesign::Mouth::Open:
            face.Add(MeshShape::Sphere, Vector3(0.13f, 0.1f, 0.05f) * s, mouth,
                     {0, my - 0.01f * s, mz});
            // Set forward by 0.018 so it shows: at scale 1 its front reaches 0.033 while the
            // mouth's own front is at 0.025.
            face.Add(MeshShape::Sphere, Vector3(0.07f, 0.035f, 0.03f) * s,
                     Surface(Color::FromHex(0xff6b81), 0.4f, 0),
                     Vector3(0, my - 0.035f * s, mz + 0.018f));
            break;
        case SkinFaceDesign::Mouth::Grin:
            face.Add(MeshShape::Sphere, Vector3(0.17f, 0.09f, 0.05f) * s, mouth, {0, my, mz});
            // Shifted up and forward for the same reason; at scale 1 its front is at 0.029, just
            // ahead of the mouth's 0.025.
            face.Add(MeshShape::RoundedBox, Vector3(0.12f, 0.03f, 0.03f) * s,
                     Surface(Color::White(), 0.5f, 0), Vector3(0, my + 0.02f * s, mz + 0.014f),
                     {0, 0, 0}, 0.012f * s);
            break;
    }
    // Resets the origin so shapes added later are not placed relative to the face.
    face.origin = {0, 0, 0};
}

// Creates a limb whose origin is the joint and which hangs down its own negative y axis.
// SkinAnimation can therefore swing it by rotating the object alone, and the same body serves as a
// ragdoll part jointed to the trunk.
GameObject& Limb(GameObject& hips, Rigidbody& trunk, const std::string& name, const Vector3& pivot,
                 const Vector3& euler, float length, float thickness, float swingLimit) {
    GameObject& limb = hips.CreateChild(name);
    limb.transform().SetLocalPosition(pivot);
    limb.transform().SetLocalEulerAngles(euler);
    RestingBody(limb, kLimbMass);
    // The capsule reaches half a thickness past both ends. Length 0.4 and thickness 0.2 give
    // radius 0.1, height 0.6 and centre -0.2, covering 0.1 down to -0.5.
    AddCapsule(limb, thickness * 0.5f, length + thickness, {0, -length * 0.5f, 0});
    CharacterJoint& joint = limb.AddComponent<CharacterJoint>();
    joint.SetConnectedBody(&trunk);
    // The first axis runs along the limb and the swing axis across it.
    joint.SetAxis({0, -1, 0});
    joint.SetSwingAxis({1, 0, 0});
    // The last limit is derived from the swing limit: arms pass 70 and get 42, legs pass 50 and
    // get 30.
    joint.SetLimits(20, swingLimit, swingLimit * 0.6f);
    return limb;
}

void AddRenderers(GameObject& object, const std::vector<SkinMeshes::Group>& groups) {
    for (const SkinMeshes::Group& g : groups) {
        // One renderer per material group; the mesh is shared with other skins of the design, so
        // it must not be altered through one of them.
        object.AddComponent<MeshRenderer>(g.mesh, g.material).castShadows = g.castShadows;
    }
}

}  // namespace

// The state names must match those SkinAnimation::WritePose compares, or the state plays as idle
// breathing. Run is entered only from Idle, so a racer leaving Win or Opening passes through Idle
// even if isRunning is already set. Code that sets the parameters must use these spellings,
// isOpenning included.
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

std::shared_ptr<const SkinMeshes> SkinBuilder::Meshes(const SkinDesign& d) {
    const Vector3 lift = Lift(d);
    ShapeGroups body;
    for (const SkinPartDesign& p : d.parts) {
        body.Add(p.shape.shape, p.shape.size, Surface(p.color, p.gloss, p.rim, p.gradient),
                 p.position + lift, p.rotation, p.shape.radius);
    }
    // The design is const and shared, so the lift goes into a copy of the face.
    SkinFaceDesign face = d.face;
    face.position += lift;
    AddFace(body, face);

    const SkinLimbsDesign& l = d.limbs;
    const Material limb = Surface(l.limbColor, 0.3f, 0.2f);
    ShapeGroups arm, leg;
    // Limb shapes are laid out from the joint downwards, matching Limb. They get no lift, because
    // BuildInto lifts the joint itself.
    arm.Add(MeshShape::Capsule, {l.armThickness, l.armLength + l.armThickness, l.armThickness},
            limb, {0, -l.armLength * 0.5f, 0});
    arm.Add(MeshShape::Sphere, Vector3(l.handSize), Surface(l.handColor, 0.4f, 0.3f),
            {0, -l.armLength - l.handSize * 0.2f, 0});
    leg.Add(MeshShape::Capsule, {l.legThickness, l.legLength + l.legThickness, l.legThickness},
            limb, {0, -l.legLength * 0.5f, 0});
    const Vector3 shoe = l.shoeSize;
    // The shoe's top meets the end of the leg, and it is moved forward by 0.22 of its depth so the
    // toes stick out. A rounding of 0.45 of the smallest side stays under half, the most a box can
    // hold.
    leg.Add(MeshShape::RoundedBox, shoe, Surface(l.shoeColor, 0.5f, 0.3f),
            {0, -l.legLength - shoe.y * 0.5f, shoe.z * 0.22f}, {0, 0, 0},
            std::min({shoe.x, shoe.y, shoe.z}) * 0.45f);

    auto meshes = std::make_shared<SkinMeshes>();
    meshes->bones[SkinAnimation::kHips] = body.Finish();
    // Left and right get the same mesh pointers, so each limb's geometry exists once per design.
    meshes->bones[SkinAnimation::kArmRight] = meshes->bones[SkinAnimation::kArmLeft] = arm.Finish();
    meshes->bones[SkinAnimation::kLegRight] = meshes->bones[SkinAnimation::kLegLeft] = leg.Finish();
    return meshes;
}

// Expects meshes made by Meshes from this same design, since colliders and joints are placed from
// the design while the visible shapes come from the meshes.
CharacterSkin& SkinBuilder::BuildInto(GameObject& root, const SkinDesign& d,
                                      const SkinMeshes& meshes) {
    CharacterSkin& skin = root.AddComponent<CharacterSkin>();
    skin.type = d.type;
    Animator& animator = root.AddComponent<Animator>();
    AddStates(animator);
    skin.animator = &animator;

    // Must equal the lift used in Meshes, or the colliders would be offset from what is drawn.
    const Vector3 lift = Lift(d);
    GameObject& hips = root.CreateChild("Hips");
    Rigidbody& trunk = RestingBody(hips, d.hips.mass);
    skin.hips = &trunk;
    if (d.hips.shape == SkinHipsDesign::Shape::Capsule) {
        AddCapsule(hips, d.hips.radius, d.hips.height, d.hips.center + lift);
    } else {
        AddBox(hips, d.hips.size, d.hips.center + lift);
    }
    AddRenderers(hips, meshes.bones[SkinAnimation::kHips]);

    const SkinLimbsDesign& l = d.limbs;
    SkinAnimation& animation = root.AddComponent<SkinAnimation>();
    animation.bones[SkinAnimation::kHips] = &hips;
    // Builds the right side, then the left, by mirroring x and the arm angle: a shoulder at x 0.4
    // gives joints at 0.4 and -0.4.
    for (float side : {1.0f, -1.0f}) {
        const bool right = side > 0;
        const SkinAnimation::Bone armBone =
            right ? SkinAnimation::kArmRight : SkinAnimation::kArmLeft;
        const SkinAnimation::Bone legBone =
            right ? SkinAnimation::kLegRight : SkinAnimation::kLegLeft;
        const Vector3 shoulder = Vector3(side * l.shoulder.x, l.shoulder.y, l.shoulder.z) + lift;
        GameObject& arm = Limb(hips, trunk, right ? "ArmR" : "ArmL", shoulder,
                               {0, 0, side * l.armAngle}, l.armLength, l.armThickness, 70);
        AddRenderers(arm, meshes.bones[armBone]);
        const Vector3 hip = Vector3(side * l.hip.x, l.hip.y, l.hip.z) + lift;
        GameObject& leg = Limb(hips, trunk, right ? "LegR" : "LegL", hip, {0, 0, 0}, l.legLength,
                               l.legThickness, 50);
        AddRenderers(leg, meshes.bones[legBone]);
        // Registers the limb under the bone whose meshes it carries, so each animation offset
        // moves the matching shape.
        animation.bones[armBone] = &arm;
        animation.bones[legBone] = &leg;
    }

    GameObject& fx = root.CreateChild("DeathFx");
    // Placed at the middle of the trunk but parented to the root, so the burst does not tumble
    // along with a falling Hips body.
    fx.transform().SetLocalPosition(d.hips.center + lift);
    ParticleSystem& burst = fx.AddComponent<ParticleSystem>();
    SetupDeathBurst(burst, d.deathColor);
    skin.deathFx = &burst;
    return skin;
}

ObjectTemplate SkinBuilder::Build(std::shared_ptr<const SkinDesign> design,
                                  std::shared_ptr<const SkinMeshes> meshes) {
    // The name has to be taken before design is moved into the lambda below. The lambda then keeps
    // design and meshes alive for as long as the template exists, and every object built from it
    // shares them.
    std::string name = "Skin_" + EnumName(design->type);
    return ObjectTemplate{std::move(name),
                          [design = std::move(design), meshes = std::move(meshes)](
                              GameObject& root) { BuildInto(root, *design, *meshes); }};
}

}  // namespace kivo
