#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/object/BlockShelf.h"

namespace kivo {

class GameObject;

// Position, rotation and scale of a scene object relative to its parent.
// World values are derived and cached until the transform or a parent changes.
// A pinned transform keeps its world pose when a parent moves (its local pose
// follows, worked out when it is next read or set); its own setters still move it.
class Transform {
  public:
    explicit Transform(GameObject& owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return gameObject_; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const shelf::Vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    // Direct child by name, or a path "A/B/C" of children; null when absent.
    Transform* Find(std::string_view path) const;
    // Any descendant with this name (depth first), or null.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform& other) const;
    Transform* root();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

    // Local pose.
    const Vector3& localPosition() const {
        FreshLocal();
        return localPosition_;
    }
    const Quaternion& localRotation() const {
        FreshLocal();
        return localRotation_;
    }
    const Vector3& localScale() const {
        FreshLocal();
        return localScale_;
    }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return math::EulerAngles(localRotation()); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(math::Euler(e)); }

    // World pose.
    Vector3 position() const {
        Recompute();
        return worldPosition_;
    }
    Quaternion rotation() const {
        Recompute();
        return worldRotation_;
    }
    Vector3 lossyScale() const {
        Recompute();
        return worldScale_;
    }
    // Changes whenever the world pose (or scale) may have changed since it was
    // last read: equal stamps mean an unchanged pose, so a reader that keeps a
    // copy of the pose with its stamp can tell cheaply that it is still current.
    uint64_t poseStamp() const {
        Recompute();
        return poseStamp_;
    }
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(math::Euler(e)); }

    Vector3 forward() const { return rotation() * math::kForward; }
    Vector3 right() const { return rotation() * math::kRight; }
    Vector3 up() const { return rotation() * math::kUp; }

    const Matrix4& localToWorldMatrix() const;
    const Matrix4& worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const {
        return glm::inverse(rotation()) * d;
    }

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates by Euler angles (degrees) about the local axes.
    void Rotate(const Vector3& eulerDegrees) {
        SetLocalRotation(localRotation() * math::Euler(eulerDegrees));
    }
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = math::kUp);

    // Held where it is in the world while a parent moves (a frozen body).
    bool pinned() const { return pinned_; }
    void SetPinned(bool value);

  private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty();
    void FreshLocal() const {
        if (localStale_) {
            RecomputeLocal();
        }
    }
    void RecomputeLocal() const;
    void Recompute() const {
        if (dirty_) {
            RecomputeWorld();
        }
    }
    void RecomputeWorld() const;
    // The local pose that puts this transform at world `p` and `q`.
    Vector3 LocalPositionFor(const Vector3& p) const;
    Quaternion LocalRotationFor(const Quaternion& q) const;
    void DetachFromParent();

    GameObject& gameObject_;
    Transform* parent_ = nullptr;
    shelf::Vector<Transform*> children_;
    mutable Vector3 localPosition_{0, 0, 0};
    mutable Quaternion localRotation_{1, 0, 0, 0};
    mutable Vector3 localScale_{1, 1, 1};

    // The world values are stale. A clean transform has a clean parent, so a
    // dirty one has dirty descendants all the way down.
    mutable bool dirty_ = true;
    mutable bool inverseStale_ = true;  // worldInverse_ lags world_
    // A pinned transform is clean while its parent moves: then its local pose
    // lags its world pose instead.
    bool pinned_ = false;
    mutable bool localStale_ = false;
    uint64_t poseStamp_ = 0;  // counts the turns from clean to dirty
    // The pose before the matrices: a pose read touches the flags and it alone.
    mutable Vector3 worldPosition_{0, 0, 0};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable Vector3 worldScale_{1, 1, 1};
    mutable Matrix4 world_{1.0f};
    mutable Matrix4 worldInverse_{1.0f};
};

}  // namespace kivo
