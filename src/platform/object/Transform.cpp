/*
 * Keeps each node's position, rotation and scale both relative to its parent and in world space,
 * and works out the world side only when it is read. Setters change the local pose and mark the
 * subtree dirty; a later read recomputes the node after its parent, so the work climbs to the
 * nearest clean ancestor. Pinned nodes turn this round: when an ancestor moves they keep their
 * world pose and their local pose goes stale instead.
 */
#include "platform/object/Transform.h"

#include <algorithm>

#include "platform/object/GameObject.h"

namespace kivo {

namespace {

// Room a parent's child list starts with: most have a handful.
constexpr size_t kFirstChildren = 4;

}  // namespace

// The early return relies on a rule: each child of a dirty node is either dirty too or pinned with
// a stale local pose. Reads keep it true by cleaning the parent before the child. poseStamp_
// counts changes from clean to dirty, so two setters with no read between them raise it once.
void Transform::MarkDirty() {
    if (dirty_) {
        return;  // and so is everything below
    }
    dirty_ = true;
    ++poseStamp_;
    for (Transform* c : children_) {
        if (c->pinned_ && !c->dirty_) {
            c->localStale_ = true;  // it stays, and so does everything below it
        } else {
            c->MarkDirty();
        }
    }
}

void Transform::RecomputeLocal() const {
    localStale_ = false;
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
    // An axis on which the parent's scale is 0 cannot be divided out, so it takes the world value.
    // World scale 6 under a parent scale of 2 gives 3.
    localScale_ = Vector3(ps.x != 0 ? worldScale_.x / ps.x : worldScale_.x,
                          ps.y != 0 ? worldScale_.y / ps.y : worldScale_.y,
                          ps.z != 0 ? worldScale_.z / ps.z : worldScale_.z);
    localRotation_ = LocalRotationFor(worldRotation_);
    localPosition_ = LocalPositionFor(worldPosition_);
}

void Transform::SetPinned(bool value) {
    if (value == pinned_) {
        return;
    }
    if (value) {
        Recompute();  // the pose it keeps
    } else {
        FreshLocal();  // the world pose it was kept at stays as it is
    }
    pinned_ = value;
}

void Transform::RecomputeWorld() const {
    const Matrix4 local = math::PoseMatrix(localPosition_, localRotation_, localScale_);
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        // Scales multiply axis by axis, so under a rotated parent with uneven scale world_ can
        // hold shear that worldScale_ does not show.
        worldScale_ = parent_->lossyScale() * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldPosition_ = Vector3(world_[3]);
    dirty_ = false;
    inverseStale_ = true;
}

const Matrix4& Transform::localToWorldMatrix() const {
    Recompute();
    return world_;
}

const Matrix4& Transform::worldToLocalMatrix() const {
    Recompute();
    if (inverseStale_) {
        worldInverse_ = glm::inverse(world_);
        inverseStale_ = false;
    }
    return worldInverse_;
}

void Transform::SetLocalPosition(const Vector3& p) {
    // The other two local parts must be current before this one is replaced, since the world pose
    // is rebuilt from all three.
    FreshLocal();
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    FreshLocal();
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    FreshLocal();
    localScale_ = s;
    MarkDirty();
}

Vector3 Transform::LocalPositionFor(const Vector3& p) const {
    // With an unrotated parent at x = 10 and scale 2, world x = 14 becomes local x = 2.
    return parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion Transform::LocalRotationFor(const Quaternion& q) const {
    return glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPosition(const Vector3& p) {
    FreshLocal();
    localPosition_ = LocalPositionFor(p);
    MarkDirty();
}

void Transform::SetRotation(const Quaternion& q) {
    FreshLocal();
    localRotation_ = LocalRotationFor(q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    FreshLocal();
    localPosition_ = LocalPositionFor(p);
    localRotation_ = LocalRotationFor(q);
    MarkDirty();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    Vector3 dir = worldTarget - position();
    // A target at the node's own position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) > 1e-6f) {
        SetRotation(math::LookRotation(dir, worldUp));
    }
}

// Leaves the pose flags alone; SetParent marks the node dirty afterwards.
void Transform::DetachFromParent() {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Parenting a node below itself would close a loop, and the walks up parent_ would not end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) {
        return;
    }
    // Must come before the parent changes, because a stale local pose is derived from the old
    // parent.
    FreshLocal();
    // The world pose is read only when it is kept.
    Vector3 p{0};
    Quaternion r{1, 0, 0, 0};
    Vector3 s{1};
    if (worldPositionStays) {
        p = position();
        r = rotation();
        s = lossyScale();
    }
    DetachFromParent();
    parent_ = parent;
    if (parent_) {
        if (parent_->children_.empty()) {
            parent_->children_.reserve(kFirstChildren);
        }
        parent_->children_.push_back(this);
    }
    if (worldPositionStays) {
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        localScale_ = Vector3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                              ps.z != 0 ? s.z / ps.z : s.z);
        MarkDirty();
        SetRotation(r);
        SetPosition(p);
    } else {
        MarkDirty();
    }
    gameObject_.OnParentChanged();
}

// An empty path gives this node. Only the first child matching each part is followed: for "a/b",
// if the first "a" has no "b", the result is null even when a second "a" has one.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

// Searches depth first, so a match below the first child wins over the second child itself.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->gameObject().name == name) {
            return c;
        }
        if (Transform* found = c->FindDeep(name)) {
            return found;
        }
    }
    return nullptr;
}

// Counts a node as its own child, as the walk starts at this.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        return 0;
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The limit is the size without this node: moving A in [A, B, C] to 5 clamps to 2 and gives
    // [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

}  // namespace kivo
