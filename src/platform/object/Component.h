#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/object/BlockShelf.h"
#include "platform/object/Ref.h"
#include "platform/time/Routine.h"

namespace kivo {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

// Base of every behaviour on a scene object. The scene calls the hooks:
// Awake and OnEnable at creation (after the whole copy is built), Start once
// before the first FixedUpdate or Update, then FixedUpdate every physics step,
// Update and LateUpdate every frame while the component is enabled and its
// object active. OnDisable on hide or disable, OnDestroy when destroyed.
class Component : public shelf::Shelved {
  public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Component lookups on this component's object (see GameObject).
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // Timed routines. A routine starts at once and runs up to its first wait;
    // it ends when stopped, or when the object is hidden or destroyed.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();

    const LivenessToken& liveness() const { return liveness_; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { unusedHooks_ |= kFixedUpdateHook; }
    virtual void Update() { unusedHooks_ |= kUpdateHook; }
    virtual void LateUpdate() { unusedHooks_ |= kLateUpdateHook; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contact hooks (the physics world calls them after each step).
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    // Application hooks.
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}

    // A component whose per-frame hooks change only what is drawn; they run
    // only while the scene is drawn (see Scene::SetDrawn).
    bool visualOnly() const { return visualOnly_; }

  protected:
    // Called from the constructor of a visual-only component (false: a
    // subclass whose own hooks play a part in the game).
    void MarkVisualOnly(bool visualOnly = true) { visualOnly_ = visualOnly; }

  private:
    friend class GameObject;
    friend class Scene;

    static constexpr unsigned kFixedUpdateHook = 1;
    static constexpr unsigned kUpdateHook = 2;
    static constexpr unsigned kLateUpdateHook = 4;

    GameObject* gameObject_ = nullptr;
    LivenessToken liveness_ = NewLiveness();
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool pendingDestroy_ = false;
    bool visualOnly_ = false;
    unsigned unusedHooks_ = 0;
    unsigned listedHooks_ = 0;  // the hook lists that hold it (or held it before a rebuild)
    size_t slot_ = 0;           // position in the scene's component list
    uint64_t order_ = 0;        // registration order, the order the hooks run in
};

}  // namespace kivo
