/*
 * Poses a skin's five bones from the name of the animator's current state and the time spent in
 * it. Awake records each bone's rest pose, and WritePose adds the state's offsets to that pose
 * through Apply. Update does this each time it runs while the animator is enabled; WritePose can
 * also be called directly and does not check that flag. Each state branch writes all five bones,
 * so nothing is left over from the state before.
 */
#include "characters/SkinAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/object/Animator.h"

namespace kivo {

namespace {

constexpr float kTau = 6.2831853f;

// Eases from 0 to 1 with no speed at either end, and the clamp holds the end values outside that
// range. An input of 0.25 gives 0.0625 * 2.5, about 0.156.
float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

void SkinAnimation::Awake() {
    animator_ = GetComponent<Animator>();
    // The rest pose is read only here, so the bones must be assigned and in place by now. A
    // missing bone is skipped here and in Apply.
    for (int b = 0; b < kBoneCount; ++b) {
        if (GameObject* bone = bones[b].get()) {
            rest_[b] = {bone->transform().localPosition(), bone->transform().localRotation()};
        }
    }
}

void SkinAnimation::Apply(Bone bone, const Vector3& offset, const Vector3& euler) {
    if (GameObject* o = bones[bone].get()) {
        // Set from the rest pose rather than from the current one, so offsets never add up over
        // frames.
        o->transform().SetLocalPosition(rest_[bone].position + offset);
        o->transform().SetLocalRotation(rest_[bone].rotation * math::Euler(euler));
    }
}

void SkinAnimation::Update() {
    Animator* animator = animator_.get();
    if (animator && animator->enabled()) {
        WritePose();
    }
}

void SkinAnimation::WritePose() {
    Animator* animator = animator_.get();
    if (!animator) {
        return;
    }
    const std::string& state = animator->currentState();
    const float t = animator->stateTime();
    const Vector3 none{0, 0, 0};

    if (state == "Run") {
        const float phase = kTau * runCycle * t;
        const float s = std::sin(phase);
        // The hips are highest when the legs pass each other (s is 0) and lowest at full swing,
        // which makes two bounces per cycle. Each arm swings against the leg on its side.
        Apply(kHips, {0, runBounce * std::fabs(std::cos(phase)), 0}, {runLean, 6 * s, 0});
        Apply(kLegRight, none, {legSwing * s, 0, 0});
        Apply(kLegLeft, none, {-legSwing * s, 0, 0});
        Apply(kArmRight, none, {-armSwing * s, 0, 0});
        Apply(kArmLeft, none, {armSwing * s, 0, 0});
    } else if (state == "Win") {
        // Turn round to the camera behind, then jump and wave both arms.
        const float turn = 180 * SmoothStep(t / 0.5f);
        // Jumps begin after the half-second turn. With a jumpPeriod of 0.75 the first peaks at
        // 0.875 s and lands at 1.25 s.
        const float hop = t < 0.5f ? 0 : std::fabs(std::sin(3.14159265f * (t - 0.5f) / jumpPeriod));
        const float wave = 25 * std::sin(kTau * 2.5f * t);
        const float raise = 125 * SmoothStep((t - 0.2f) / 0.4f);
        Apply(kHips, {0, jumpHeight * hop, 0}, {0, turn, 0});
        Apply(kArmRight, none, {0, 0, raise + wave});
        Apply(kArmLeft, none, {0, 0, -raise - wave});
        Apply(kLegRight, none, {-30 * hop, 0, 8 * hop});
        Apply(kLegLeft, none, {-30 * hop, 0, -8 * hop});
    } else if (state == "Opening") {
        // A hop with a full spin, then a wave with the right hand.
        const float spin = 360 * SmoothStep(t / 0.9f);
        // One hop lasts exactly as long as the spin; the arm starts to rise at 0.8 s, just before
        // landing.
        const float hop = t < 0.9f ? std::sin(3.14159265f * t / 0.9f) : 0;
        const float wave = t < 0.9f ? 0 : 30 * std::sin(kTau * 2 * t);
        const float raise = 140 * SmoothStep((t - 0.8f) / 0.3f);
        Apply(kHips, {0, jumpHeight * 1.3f * hop, 0}, {0, spin, 0});
        Apply(kArmRight, none, {0, 0, raise + wave});
        Apply(kArmLeft, none, {0, 0, -40 * hop});
        Apply(kLegRight, none, {-25 * hop, 0, 0});
        Apply(kLegLeft, none, {-25 * hop, 0, 0});
    } else {
        // Idle and any state name not matched above end up here. The legs are written back to rest
        // to clear a leftover swing.
        const float breath = std::sin(kTau * 0.7f * t);
        Apply(kHips, {0, 0.02f * breath, 0}, none);
        Apply(kArmRight, none, {0, 0, 5 * breath});
        Apply(kArmLeft, none, {0, 0, -5 * breath});
        Apply(kLegRight, none, none);
        Apply(kLegLeft, none, none);
    }
}

}  // namespace kivo
