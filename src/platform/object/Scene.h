#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/Math.h"
#include "platform/object/GameObject.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/time/RoutineScheduler.h"

namespace kivo {

// A per-scene service stepped by the frame loop (the physics world is one).
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    // Runs once per physics step, after the components' FixedUpdate.
    virtual void FixedStep(float /*dt*/) {}
};

// Owns the scene objects of the running scene, calls their hooks in the frame
// order and runs their timed routines.
class Scene {
  public:
    explicit Scene(std::string name = "");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    // A new empty object. Inside a ConstructionScope its components wake when
    // the scope ends; otherwise each AddComponent wakes at once.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);

    // Copies of a template. The whole hierarchy is built before any Awake.
    GameObject& Instantiate(const ObjectTemplate& objectTemplate, Transform* parent = nullptr);
    GameObject& Instantiate(const ObjectTemplate& objectTemplate, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);

    // Destroys at the end of the frame; the object stays readable until then.
    void Destroy(GameObject* object);
    void Destroy(GameObject* object, float delaySeconds);
    void Destroy(Component* component);

    // Keeps a root object (and its children) when another scene is loaded.
    void DontDestroyOnLoad(GameObject& object);

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o && !o->transform().parent()) {
                if (T* t = o->GetComponentInChildren<T>(includeInactive)) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o && (includeInactive || o->activeInHierarchy())) {
                o->CollectComponents(out);
            }
        }
        return out;
    }
    std::vector<GameObject*> RootObjects() const;
    size_t objectCount() const;

    // The scene's service of type T, created on first use.
    template <typename T>
    T& GetSystem() {
        if (T* found = FindSystem<T>()) {
            return *found;
        }
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        systems_.push_back(std::move(owned));
        return ref;
    }
    // Asked for on every ray cast: a system of exactly type T is found without
    // a dynamic cast.
    template <typename T>
    T* FindSystem() const {
        for (const auto& s : systems_) {
            if (typeid(*s) == typeid(T)) {
                return static_cast<T*>(s.get());
            }
        }
        for (const auto& s : systems_) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                return t;
            }
        }
        return nullptr;
    }

    // Defers the waking of everything created while it lives; scene builders
    // use it so that siblings can find each other in Awake.
    class ConstructionScope {
      public:
        explicit ConstructionScope(Scene& scene) : scene_(scene) { ++scene_.constructionDepth_; }
        ~ConstructionScope() {
            if (--scene_.constructionDepth_ == 0) {
                scene_.WakeQueued();
            }
        }
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

      private:
        Scene& scene_;
    };

    // Frame phases, driven by the engine.
    void RunStarts();
    void RunFixedUpdate();
    void StepSystems(float dt);
    void RunUpdate();
    void RunLateUpdate();
    void ResumeRoutines(RoutinePhase phase) { routines_.Resume(phase); }
    void ProcessDestroys();
    // Gives back the memory of the objects destroyed so far. The engine calls
    // it as a frame starts: the frame that destroyed a whole course does not
    // also pay for its memory, and the next one's new objects reuse it.
    void FreeDestroyed();
    void SendApplicationFocus(bool focus);
    void SendApplicationPause(bool pause);
    // Destroys every object not kept across loads, at once.
    void Unload();
    void SetName(std::string name) { name_ = std::move(name); }

    // Whether a renderer draws the scene. Visual-only components run their
    // per-frame hooks only while it does; headless runs leave them out.
    bool drawn() const { return drawn_; }
    void SetDrawn(bool drawn);
    // How many components each per-frame hook would call now (FixedUpdate,
    // Update, LateUpdate), for tests and the profiler.
    size_t HookListSize(int hook) const;

    // Calls a hook of `component`; an exception escaping it is logged as an
    // error with the object's name and the frame goes on.
    template <typename F>
    void Guard(Component& component, const char* hook, F&& call);

    // While the engine profiles: the time the physics spent in the components'
    // contact hooks (thread CPU and wall seconds), which the engine counts with
    // the hooks, not the physics.
    struct HookTime {
        double cpu = 0;
        double wall = 0;
    };
    void SetTimingContactHooks(bool on) { timingContactHooks_ = on; }
    bool timingContactHooks() const { return timingContactHooks_; }
    void AddContactHookTime(double cpu, double wall) {
        contactHookTime_.cpu += cpu;
        contactHookTime_.wall += wall;
    }
    HookTime TakeContactHookTime() { return std::exchange(contactHookTime_, HookTime{}); }

    // Routines (through Component::StartCoroutine and friends).
    Coroutine StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, Coroutine id) { routines_.Stop(owner, id); }
    void StopRoutines(Component& owner) { routines_.StopAll(owner); }
    size_t routineCount() const { return routines_.count(); }

  private:
    friend class GameObject;
    friend class Component;

    static bool Runs(const Component* c, unsigned unusedBit);
    template <typename F>
    void RunHook(int hook, const char* name, F&& call);
    // The hook lists hold the live components only: started, enabled, on an
    // active object, overriding the hook (and drawn, for visual-only ones).
    void AddToHooks(Component& c);
    void RemoveFromHooks(Component& c);
    void RemoveFromHook(int hook, Component& c);
    void RebuildHookLists();
    void CompactHookLists();
    void Register(Component& component);
    void WakeQueued();
    void Wake(const std::vector<Component*>& components);
    // Awake for each, then OnEnable for each, of those still due them.
    void WakeAll(const std::vector<Ref<Component>>& components);
    // Recomputes activeInHierarchy below root; returns the components whose
    // objects changed.
    std::vector<Component*> RefreshActive(GameObject& root);
    void Activate(GameObject& root);
    void Deactivate(GameObject& root);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);
    static void MarkPendingDestroy(GameObject& root);
    void Compact();
    void LogHookError(Component& component, const char* hook, const char* what);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Ref<Component>> awakeQueue_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    // Destroyed objects whose memory goes back at the start of the next frame
    // (FreeDestroyed): dead and out of every list already, their components
    // out of the systems.
    std::vector<std::unique_ptr<GameObject>> destroyed_;
    std::vector<std::unique_ptr<GameObject>> freeing_;  // empty; the room destroyed_ swaps with
    int destroyingDepth_ = 0;                           // DestroyNow's hooks running
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    RoutineScheduler routines_;
    int constructionDepth_ = 0;
    bool needsCompaction_ = false;
    static constexpr int kHookCount = 3;  // FixedUpdate, Update, LateUpdate
    struct HookEntry {
        uint64_t order;
        Component* component;  // null once removed, until the list is compacted
    };
    std::vector<HookEntry> hookLists_[kHookCount];
    // The hooks each component type leaves to the base class, learned from
    // the first of its kind to run them: later ones never enter those lists.
    std::unordered_map<const std::type_info*, unsigned> unusedHooksByType_;
    // Buffers Wake and DestroyNow reuse (taken while in use, so a nested call
    // makes its own).
    std::vector<Ref<Component>> wakeScratch_;
    std::vector<Ref<Component>> awakeSpare_;
    std::vector<Ref<Component>> startSpare_;
    std::vector<GameObject*> subtreeScratch_;
    std::vector<Component*> destroyScratch_;
    size_t hookHoles_[kHookCount] = {};
    int walkingHook_ = -1;  // the list being walked, if any
    size_t walkIndex_ = 0;
    uint64_t nextOrder_ = 0;
    bool drawn_ = false;
    bool timingContactHooks_ = false;
    HookTime contactHookTime_;
};

template <typename F>
void Scene::Guard(Component& component, const char* hook, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        LogHookError(component, hook, e.what());
    } catch (...) {
        LogHookError(component, hook, "unknown error");
    }
}

}  // namespace kivo
