#pragma once

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace kivo {

// FollowTransform's tuning values; a scene reads them from its tuning file's "FollowTransform"
// section.
struct FollowTransformSettings {
    // Share of the remaining way covered per second, per axis.
    Vector3 followSpeed{0, 0, 0};
    Vector3 followBoundsMin{0, 0, 0};
    Vector3 followBoundsMax{0, 0, 0};
    bool hasBoundX = false;
    bool hasBoundY = false;
    bool hasBoundZ = false;
    bool isAttached = false;

    template <typename Fields>
    void Describe(Fields& field) {
        field("followSpeed", followSpeed);
        field("followBoundsMin", followBoundsMin);
        field("followBoundsMax", followBoundsMax);
        field("hasBoundX", hasBoundX);
        field("hasBoundY", hasBoundY);
        field("hasBoundZ", hasBoundZ);
        field("isAttached", isAttached);
    }
};

// Follows another transform every physics step, keeping the offset it started
// with and lagging behind per axis, optionally kept inside bounds per axis;
// when attached it sits exactly at its start offset from the target.
class FollowTransform : public Component {
  public:
    FollowTransformSettings settings;
    Vector3 startPositionDelta{0, 0, 0};
    Quaternion startQuaternion{1, 0, 0, 0};

    Transform* targetTransform() const { return target_ ? &target_->transform() : nullptr; }
    void SetTargetTransform(Transform* target) {
        target_ = target ? &target->gameObject() : nullptr;
    }
    const Vector3& StartPosition() const { return startPosition_; }
    void SetStartPosition(const Vector3& value) { startPosition_ = value; }

    // Puts the follower at StartPosition from the target, in its start rotation.
    void Snap();
    // Puts the follower at once where following converges: its start offset
    // from the target's present position (per axis, bounds kept).
    void CatchUp();

    void Start() override;
    void FixedUpdate() override;

  private:
    Ref<GameObject> target_;
    Vector3 startPosition_{0, 0, 0};
};

}  // namespace kivo
