#pragma once

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace kivo {

class Animator;

// The skins' animation clips, played procedurally from the state of the
// animation controller on the same object: a gentle breath in Idle, swinging
// arms and legs in Run, a turn to the camera with jumps and waves in Win, a
// spin and a wave in Opening. While the controller is disabled (a dead racer's
// ragdoll, a racer at rest) the limbs are left alone; when it plays again the
// pose is written afresh, which also gathers up a ragdoll's limbs. The pose
// is a function of the controller's state and its time in it, so it is drawn
// only while the scene is drawn; the game writes it where the physics starts
// from it (a ragdoll takes the pose of the moment it falls).
class SkinAnimation : public Component {
  public:
    SkinAnimation() { MarkVisualOnly(); }

    enum Bone { kHips, kArmRight, kArmLeft, kLegRight, kLegLeft, kBoneCount };

    Ref<GameObject> bones[kBoneCount];
    // Strides per second while running and swing angles, degrees.
    float runCycle = 2.4f;
    float legSwing = 42;
    float armSwing = 55;
    float runLean = 10;
    float runBounce = 0.08f;
    float jumpHeight = 0.45f;
    float jumpPeriod = 0.75f;

    // Sets the bones to the pose of the controller's current state now.
    void WritePose();

    void Awake() override;
    void Update() override;

  private:
    struct Pose {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
    };
    void Apply(Bone bone, const Vector3& offset, const Vector3& euler);

    Ref<Animator> animator_;
    Pose rest_[kBoneCount];
};

}  // namespace kivo
