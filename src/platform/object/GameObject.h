#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/object/BlockShelf.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

namespace kivo {

class Scene;

namespace detail {

// Where T sits in a component of each dynamic type met: learned from one
// dynamic_cast per type and kept in a small cache of the types last met
// (a slot a type shares with another is learned again).
template <typename T>
T* CachedCast(Component* component) {
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    thread_local Slot slots[64];
    const std::type_info* type = &typeid(*component);
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
    char* at = reinterpret_cast<char*>(component);
    if (slot.type != type) {
        T* t = dynamic_cast<T*>(component);
        slot.type = type;
        slot.is = t != nullptr;
        slot.offset = t ? reinterpret_cast<char*>(t) - at : 0;
        return t;
    }
    return slot.is ? reinterpret_cast<T*>(at + slot.offset) : nullptr;
}

}  // namespace detail

// `component` as a T, or null. A final T is told by its exact type, a base by
// the dynamic type's cached answer: both much cheaper than a dynamic_cast
// that fails. Every component type lives in this one program, so each type
// has one type_info and equal types have equal addresses (no name compare).
template <typename T>
T* ComponentAs(Component* component) {
    if constexpr (std::is_final_v<T>) {
        return &typeid(*component) == &typeid(T) ? static_cast<T*>(component) : nullptr;
    } else {
        return detail::CachedCast<T>(component);
    }
}

// A scene object: name, layer, active flag, transform and components. Created
// and owned by a Scene; destroyed through Scene::Destroy.
class GameObject : public shelf::Shelved {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    int layer() const { return layer_; }
    void SetLayer(int layer);
    // Sets the layer of this object and all its descendants.
    void SetLayerRecursively(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Shows or hides this object and its children. Hiding calls OnDisable and
    // ends the timed routines of every component below.
    void SetActive(bool value);

    // True from Destroy until the end of the frame, when the object goes away.
    bool pendingDestroy() const { return pendingDestroy_; }

    // A new child object (Awake of its components follows the rules of its creation).
    GameObject& CreateChild(std::string childName);

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }

    // First component of type T (or implementing interface T) on this object.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (!c->pendingDestroy_) {
                if (auto* t = ComponentAs<T>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        CollectComponents(out);
        return out;
    }
    // This object first, then its descendants depth first; hidden objects only
    // with includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : transform_.children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its parents.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) {
                return c;
            }
        }
        return nullptr;
    }

    const shelf::Vector<std::unique_ptr<Component>>& components() const { return components_; }
    const LivenessToken& liveness() const { return liveness_; }

  private:
    friend class Scene;
    friend class Transform;

    template <typename T>
    void CollectComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (!c->pendingDestroy_) {
                if (auto* t = ComponentAs<T>(c.get())) {
                    out.push_back(t);
                }
            }
        }
    }
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        CollectComponents(out);
        for (Transform* child : transform_.children()) {
            child->gameObject().CollectInChildren(out, includeInactive);
        }
    }

    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshActiveInHierarchy(bool parentActive);

    Scene* scene_;
    Transform transform_;
    shelf::Vector<std::unique_ptr<Component>> components_;
    LivenessToken liveness_ = NewLiveness();
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool dontDestroyOnLoad_ = false;
    size_t index_ = 0;  // position in the scene's object list
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace kivo
