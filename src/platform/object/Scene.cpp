/*
 * Owns the scene's objects and takes their components through waking, starting, the per-frame
 * hooks and destruction. A new component passes from the wake queue to the start queue and then
 * into the hook lists, which are sorted by registration order. Destroy only marks and queues;
 * ProcessDestroys runs the last hooks and takes the objects out, and their memory is held until
 * FreeDestroyed. Hooks may change the scene while it is being walked, so the code holds weak Refs,
 * swaps queues out before draining them, and leaves null holes that Compact closes later.
 */
#include "platform/object/Scene.h"

#include <algorithm>
#include <cassert>

#include "platform/base/Log.h"
#include "platform/time/Time.h"

namespace kivo {

Scene::Scene(std::string name)
    : name_(std::move(name)), routines_([this](Component& owner, const char* what) {
          LogHookError(owner, "routine", what);
      }) {}

Scene::~Scene() {
    // Unload spares objects marked to outlive a load, so the marks are dropped first. The systems
    // go last: the OnDisable and OnDestroy hooks that Unload runs still find them.
    for (auto& o : objects_) {
        if (o) {
            o->dontDestroyOnLoad_ = false;
        }
    }
    Unload();
    systems_.clear();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& obj = *owned;
    // index_ is the object's position in objects_. DestroyNow uses it to take the object out
    // without a search, so Compact has to renumber after closing gaps.
    obj.index_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        obj.transform_.SetParent(parent, false);
        // The object has no components yet, so it can take over the parent's state without calling
        // hooks.
        obj.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    }
    return obj;
}

GameObject& Scene::Instantiate(const ObjectTemplate& objectTemplate, Transform* parent) {
    ConstructionScope scope(*this);
    GameObject& root = CreateGameObject(objectTemplate.name, parent);
    if (objectTemplate.build) {
        objectTemplate.build(root);
    }
    return root;
}

GameObject& Scene::Instantiate(const ObjectTemplate& objectTemplate, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    ConstructionScope scope(*this);
    GameObject& root = CreateGameObject(objectTemplate.name, parent);
    if (objectTemplate.build) {
        objectTemplate.build(root);
    }
    // Placed while the construction scope is still open, so Awake already sees the final position.
    // This replaces whatever position and rotation the template's build gave the root.
    root.transform().SetPositionAndRotation(position, rotation);
    return root;
}

void Scene::Register(Component& c) {
    c.slot_ = components_.size();
    // The order grows with each registration and stays with the component for life, unlike slot_,
    // which changes on compaction. The hook lists are searched by it.
    c.order_ = nextOrder_++;
    components_.push_back(&c);
    awakeQueue_.emplace_back(&c);
    if (constructionDepth_ == 0) {
        WakeQueued();
    }
}

void Scene::WakeQueued() {
    // An Awake that adds a component can come back here while the outer call is still at work. The
    // nested call then finds awakeSpare_ moved out, thus empty, and fills a buffer of its own.
    while (!awakeQueue_.empty()) {
        // The queue and its spare swap buffers, so neither regrows per course.
        std::vector<Ref<Component>> queue = std::move(awakeSpare_);
        queue.clear();
        queue.swap(awakeQueue_);
        // Components on hidden objects are dropped, not kept waiting: Activate collects them again
        // when their object is shown.
        std::erase_if(queue, [](const Ref<Component>& r) {
            const Component* c = r.get();
            return !c || !c->gameObject().activeInHierarchy();
        });
        WakeAll(queue);
        queue.clear();
        awakeSpare_ = std::move(queue);
    }
}

void Scene::Wake(const std::vector<Component*>& components) {
    std::vector<Ref<Component>> refs = std::move(wakeScratch_);
    refs.assign(components.begin(), components.end());
    WakeAll(refs);
    refs.clear();
    wakeScratch_ = std::move(refs);
}

// Two passes, so every Awake of the batch has run before the batch's own OnEnable calls begin. The
// conditions are tested again for each entry because an earlier hook may have destroyed, hidden or
// disabled it. A disabled component still gets Awake, but no OnEnable.
void Scene::WakeAll(const std::vector<Ref<Component>>& refs) {
    for (auto& r : refs) {
        Component* c = r.get();
        if (c && !c->awoken_ && !c->pendingDestroy_ && c->gameObject().activeInHierarchy()) {
            // Set before the hook: a SetEnabled call inside Awake then takes effect at once, and a
            // nested wake doesn't run Awake twice.
            c->awoken_ = true;
            Guard(*c, "Awake", [c] { c->Awake(); });
        }
    }
    for (auto& r : refs) {
        Component* c = r.get();
        if (c && c->awoken_ && c->enabled_ && !c->enabledCalled_ && !c->pendingDestroy_ &&
            c->gameObject().activeInHierarchy()) {
            EnableComponent(*c);
        }
    }
}

void Scene::EnableComponent(Component& c) {
    if (c.enabledCalled_) {
        return;
    }
    // Set before OnEnable runs, so that a component disabling itself there gets its OnDisable.
    c.enabledCalled_ = true;
    // A component that has not started reaches the hook lists through RunStarts; one that has goes
    // straight back to its old place in the order.
    if (!c.started_) {
        pendingStart_.emplace_back(&c);
    } else {
        AddToHooks(c);
    }
    Guard(c, "OnEnable", [&c] { c.OnEnable(); });
}

void Scene::DisableComponent(Component& c) {
    if (!c.enabledCalled_) {
        return;
    }
    c.enabledCalled_ = false;
    RemoveFromHooks(c);
    Guard(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Scene::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) {
        CollectSubtree(c->gameObject(), out);
    }
}

void Scene::MarkPendingDestroy(GameObject& root) {
    root.pendingDestroy_ = true;
    for (Transform* c : root.transform().children()) {
        MarkPendingDestroy(c->gameObject());
    }
}

// Compares each object's state before and after the refresh and returns the components of those
// that flipped. Hiding a root whose child was already switched off returns the root's components
// but not the child's, which went from false to false.
std::vector<Component*> Scene::RefreshActive(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<bool> before;
    before.reserve(subtree.size());
    for (GameObject* o : subtree) {
        before.push_back(o->activeInHierarchy_);
    }
    bool parentActive =
        !root.transform().parent() || root.transform().parent()->gameObject().activeInHierarchy_;
    root.RefreshActiveInHierarchy(parentActive);
    std::vector<Component*> changed;
    for (size_t i = 0; i < subtree.size(); ++i) {
        if (before[i] != subtree[i]->activeInHierarchy_) {
            for (auto& c : subtree[i]->components_) {
                changed.push_back(c.get());
            }
        }
    }
    return changed;
}

void Scene::Activate(GameObject& root) {
    std::vector<Component*> woken = RefreshActive(root);
    if (constructionDepth_ > 0) {
        // Under construction the components join those waiting for the copy to be complete.
        awakeQueue_.insert(awakeQueue_.end(), woken.begin(), woken.end());
    } else {
        Wake(woken);
    }
}

void Scene::Deactivate(GameObject& root) {
    std::vector<Component*> hidden = RefreshActive(root);
    // Held as Refs, since an OnDisable may destroy others of the list. The active flags are
    // already refreshed, so the hooks see the whole subtree hidden.
    std::vector<Ref<Component>> affected(hidden.begin(), hidden.end());
    for (auto& r : affected) {
        if (Component* c = r.get()) {
            StopRoutines(*c);
            DisableComponent(*c);
        }
    }
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->pendingDestroy_) {
        return;
    }
    // The whole subtree is marked, so a later Destroy of a child returns early and the child goes
    // with its root.
    MarkPendingDestroy(*object);
    destroyQueue_.emplace_back(object);
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object) {
        return;
    }
    if (delaySeconds <= 0) {
        Destroy(object);
        return;
    }
    // The object isn't marked while it waits. With a delay of 2 at game time 10, the first
    // ProcessDestroys at time 12 or later queues it.
    delayedDestroys_.push_back({Ref<GameObject>(object), Time::timeAsDouble() + delaySeconds});
}

void Scene::Destroy(Component* component) {
    if (!component || component->pendingDestroy_) {
        return;
    }
    component->pendingDestroy_ = true;
    componentDestroyQueue_.emplace_back(component);
}

void Scene::DontDestroyOnLoad(GameObject& object) {
    Transform* root = object.transform().root();
    // The mark goes on the root because Unload tests roots only; the whole hierarchy is kept with
    // it.
    root->gameObject().dontDestroyOnLoad_ = true;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (o && !o->transform().parent()) {
            out.push_back(o.get());
        }
    }
    return out;
}

size_t Scene::objectCount() const {
    return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(),
                                             [](const auto& o) { return o != nullptr; }));
}

void Scene::DestroyComponentNow(Component& c) {
    StopRoutines(c);
    if (c.gameObject().activeInHierarchy()) {
        DisableComponent(c);
    }
    if (c.awoken_) {
        Guard(c, "OnDestroy", [&c] { c.OnDestroy(); });
    }
    // Cleared only after OnDestroy, so Refs to the component still work inside the hook.
    c.liveness_->alive = false;
    RemoveFromHooks(c);
    // A null is left instead of erasing, so the slots of the other components stay right until
    // Compact.
    components_[c.slot_] = nullptr;
    needsCompaction_ = true;
    auto& list = c.gameObject().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        // Moved out before the erase, so the component's destructor runs when the list is whole
        // again.
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
    }
}

void Scene::DestroyNow(GameObject& object) {
    // The subtree's components are held by address: while it goes, nothing
    // frees them (Destroy only queues, and FreeDestroyed waits for the outermost
    // DestroyNow to end).
    ++destroyingDepth_;
    // A nested DestroyNow, called from a hook, finds the scratch list moved out and works on its
    // own.
    std::vector<GameObject*> subtree = std::move(subtreeScratch_);
    subtree.clear();
    CollectSubtree(object, subtree);
    size_t componentCount = 0;
    for (GameObject* o : subtree) {
        o->pendingDestroy_ = true;
        componentCount += o->components_.size();
    }
    std::vector<Component*> comps = std::move(destroyScratch_);
    comps.clear();
    comps.reserve(componentCount);
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            comps.push_back(c.get());
        }
    }
    // The whole subtree is disabled before its first OnDestroy. Components on hidden objects had
    // their OnDisable when they were hidden.
    for (Component* c : comps) {
        if (c->liveness_->alive) {
            StopRoutines(*c);
            if (c->gameObject().activeInHierarchy()) {
                DisableComponent(*c);
            }
        }
    }
    for (Component* c : comps) {
        if (c->awoken_ && c->liveness_->alive) {
            c->pendingDestroy_ = true;
            Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    comps.clear();
    destroyScratch_ = std::move(comps);
    --destroyingDepth_;
    // The hooks above may have re-parented or destroyed parts of the subtree.
    if (!object.liveness_->alive) {
        subtreeScratch_ = std::move(subtree);
        return;
    }
    // Collected anew, so that a child moved elsewhere by a hook survives and one moved in goes
    // too.
    subtree.clear();
    CollectSubtree(object, subtree);
    object.transform().DetachFromParent();
    // The list is depth first, so walking it backwards takes each child before its parent.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->components_) {
            c->liveness_->alive = false;
            RemoveFromHooks(*c);
            components_[c->slot_] = nullptr;
        }
        o->liveness_->alive = false;
        // Links are cut on both sides, so no transform points at a freed one while the blocks are
        // released.
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
        // Ownership moves to destroyed_ and leaves a null behind; raw pointers held further up the
        // call chain stay readable until FreeDestroyed.
        destroyed_.push_back(std::move(objects_[o->index_]));
    }
    subtree.clear();
    subtreeScratch_ = std::move(subtree);
    needsCompaction_ = true;
}

void Scene::FreeDestroyed() {
    if (destroyingDepth_ > 0) {
        return;  // a destroy's hooks still hold its objects
    }
    // Freed in place: both lists keep their room for the next course.
    std::vector<std::unique_ptr<GameObject>> gone = std::move(freeing_);
    // Swapped out before clearing, so anything a destructor adds to destroyed_ doesn't touch the
    // vector being cleared.
    gone.swap(destroyed_);
    gone.clear();
    freeing_ = std::move(gone);
}

void Scene::ProcessDestroys() {
    double now = Time::timeAsDouble();
    for (auto& d : delayedDestroys_) {
        if (d.object && d.at <= now) {
            Destroy(d.object.get());
            // An emptied Ref marks the entry as done; the erase below drops it together with
            // entries whose object has died meanwhile.
            d.object.reset();
        }
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });

    // Hooks may queue further destroys. These land in the member queues, not in the swapped-out
    // lists, and get another round in the same call until a round queues nothing.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (auto& r : comps) {
            if (Component* c = r.get()) {
                DestroyComponentNow(*c);
            }
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyQueue_);
        for (auto& r : objs) {
            if (GameObject* o = r.get()) {
                DestroyNow(*o);
            }
        }
    }
    Compact();
}

void Scene::Unload() {
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    delayedDestroys_.clear();
    // The roots are a snapshot of raw pointers, and a hook may destroy a later one. Reading its
    // liveness still works because the memory is held until FreeDestroyed, which therefore has to
    // come after this loop.
    for (GameObject* root : RootObjects()) {
        if (!root->dontDestroyOnLoad_ && root->liveness_->alive) {
            DestroyNow(*root);
        }
    }
    FreeDestroyed();
    Compact();
}

void Scene::Compact() {
    CompactHookLists();
    // Closes the gaps and renumbers what is left, keeping the order: of three objects with the
    // middle one gone, the last moves from index 2 to 1.
    if (needsCompaction_) {
        std::erase(objects_, nullptr);
        for (size_t i = 0; i < objects_.size(); ++i) {
            objects_[i]->index_ = i;
        }
        std::erase(components_, nullptr);
        for (size_t i = 0; i < components_.size(); ++i) {
            components_[i]->slot_ = i;
        }
        needsCompaction_ = false;
    }
    routines_.Compact();
    std::erase_if(pendingStart_, [](const Ref<Component>& r) { return !r; });
}

void Scene::RunStarts() {
    if (pendingStart_.empty()) {
        return;
    }
    std::vector<Ref<Component>> pending = std::move(startSpare_);
    pending.clear();
    // A component first enabled by one of these Start hooks enters the emptied queue and waits for
    // the next RunStarts.
    pending.swap(pendingStart_);
    for (size_t i = 0; i < pending.size(); ++i) {
        Component* c = pending[i].get();
        // A component disabled and enabled again before its first frame is queued twice; started_
        // makes the second entry do nothing.
        if (!c || c->started_) {
            continue;
        }
        if (c->gameObject().pendingDestroy()) {
            continue;  // destroyed before its first frame: it never starts
        }
        if (!c->enabledCalled_ || c->pendingDestroy_) {
            // Disabled before its first frame: it starts when enabled again.
            continue;
        }
        c->started_ = true;
        // Listed before Start runs, so a component that disables itself in Start is taken off
        // again and stays off.
        AddToHooks(*c);
        Guard(*c, "Start", [c] { c->Start(); });
    }
    pending.clear();
    startSpare_ = std::move(pending);
}

// A listed component is started and on an active object (the lists follow
// both), so only what the component itself holds is checked: reading its object
// too cost a cache miss per entry. Disabled while waiting to be destroyed, it
// stays listed until it goes.
bool Scene::Runs(const Component* c, unsigned unusedBit) {
    if (!c || (c->unusedHooks_ & unusedBit) || !c->enabled_) {
        return false;
    }
    assert(c->started_ && c->gameObject().activeInHierarchy());
    return true;
}

void Scene::AddToHooks(Component& c) {
    if (c.visualOnly_ && !drawn_) {
        return;
    }
    // Takes over what RunHook learned about this exact type, so a new component isn't listed for
    // hooks its type leaves to the base class.
    if (auto known = unusedHooksByType_.find(&typeid(c)); known != unusedHooksByType_.end()) {
        c.unusedHooks_ |= known->second;
    }
    // The list number is the bit's position: 0 is FixedUpdate (1), 1 is Update (2), 2 is
    // LateUpdate (4).
    for (int h = 0; h < kHookCount; ++h) {
        if (c.unusedHooks_ & (1u << h)) {
            continue;
        }
        auto& list = hookLists_[h];
        auto it =
            std::lower_bound(list.begin(), list.end(), c.order_,
                             [](const HookEntry& e, uint64_t order) { return e.order < order; });
        c.listedHooks_ |= 1u << h;
        // An entry with this order is the component's own. If it was emptied during a walk and not
        // yet compacted, it is filled again, which avoids a duplicate.
        if (it != list.end() && it->order == c.order_) {
            if (!it->component) {
                it->component = &c;
                --hookHoles_[h];
            }
            continue;
        }
        const size_t at = static_cast<size_t>(it - list.begin());
        list.insert(it, {c.order_, &c});
        // One entered before the walk's position moves the entry being run.
        if (walkingHook_ == h && at <= walkIndex_) {
            // With entry 3 running, an insert at 1 moves it to 4; the index follows, and the walk
            // goes on with 5. Without this the running component would be called twice.
            ++walkIndex_;
        }
    }
}

void Scene::RemoveFromHook(int hook, Component& c) {
    // A clear bit saves the search. A set one may be out of date after a rebuild, so the entry
    // found is checked as well.
    if (!(c.listedHooks_ & (1u << hook))) {
        return;
    }
    c.listedHooks_ &= ~(1u << hook);
    auto& list = hookLists_[hook];
    auto it = std::lower_bound(list.begin(), list.end(), c.order_,
                               [](const HookEntry& e, uint64_t order) { return e.order < order; });
    if (it != list.end() && it->component == &c) {
        // Emptied in place, because erasing would shift the entries under a walk; the hole count
        // tells CompactHookLists which lists need work.
        it->component = nullptr;
        ++hookHoles_[hook];
    }
}

void Scene::RemoveFromHooks(Component& c) {
    for (int h = 0; h < kHookCount; ++h) {
        RemoveFromHook(h, c);
    }
}

void Scene::CompactHookLists() {
    if (walkingHook_ >= 0) {
        return;
    }
    for (int h = 0; h < kHookCount; ++h) {
        if (hookHoles_[h] > 0) {
            std::erase_if(hookLists_[h], [](const HookEntry& e) { return !e.component; });
            hookHoles_[h] = 0;
        }
    }
}

void Scene::RebuildHookLists() {
    for (int h = 0; h < kHookCount; ++h) {
        hookLists_[h].clear();
        hookHoles_[h] = 0;
    }
    // components_ is in registration order, so each insert lands at the end of its list.
    for (Component* c : components_) {
        if (c && c->started_ && c->enabledCalled_ && !c->pendingDestroy_) {
            AddToHooks(*c);
        }
    }
}

void Scene::SetDrawn(bool drawn) {
    if (drawn_ == drawn) {
        return;
    }
    drawn_ = drawn;
    // Lists can't be cleared under a running walk, so during one the visual-only components are
    // added or removed one by one.
    if (walkingHook_ < 0) {
        RebuildHookLists();
        return;
    }
    for (Component* c : components_) {
        if (c && c->visualOnly_ && c->started_ && c->enabledCalled_) {
            if (drawn) {
                AddToHooks(*c);
            } else {
                RemoveFromHooks(*c);
            }
        }
    }
}

size_t Scene::HookListSize(int hook) const {
    return hookLists_[hook].size() - hookHoles_[hook];
}

// Each per-frame hook walks only its live components, in the order they were
// added. Components started or enabled during the walk join it if they come
// after the one running; those disabled leave it at once.
template <typename F>
void Scene::RunHook(int hook, const char* name, F&& call) {
    const unsigned bit = 1u << hook;
    walkingHook_ = hook;
    auto& list = hookLists_[hook];
    // Walked by index and with the size read each time, since a hook may insert entries and make
    // the vector reallocate.
    for (walkIndex_ = 0; walkIndex_ < list.size(); ++walkIndex_) {
        Component* c = list[walkIndex_].component;
        if (!Runs(c, bit)) {
            continue;
        }
        Guard(*c, name, [&] { call(c); });
        // Component's own empty hook sets this bit, so a single call shows that the type doesn't
        // override it. An override must not call the base version, or it drops off the list as
        // well.
        if (c->unusedHooks_ & bit) {
            unusedHooksByType_[&typeid(*c)] |= bit;
            RemoveFromHook(hook, *c);
        }
    }
    // Has to be reset first: CompactHookLists does nothing while a walk is marked as running.
    walkingHook_ = -1;
    CompactHookLists();
}

void Scene::RunFixedUpdate() {
    RunHook(0, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
}

void Scene::StepSystems(float dt) {
    for (auto& s : systems_) {
        s->FixedStep(dt);
    }
}

void Scene::RunUpdate() {
    RunHook(1, "Update", [](Component* c) { c->Update(); });
}

void Scene::RunLateUpdate() {
    RunHook(2, "LateUpdate", [](Component* c) { c->LateUpdate(); });
}

void Scene::SendApplicationFocus(bool focus) {
    // A copy, since the hooks may add or destroy components. Null slots become empty Refs and are
    // skipped.
    std::vector<Ref<Component>> targets(components_.begin(), components_.end());
    for (auto& r : targets) {
        if (Component* c = r.get(); c && c->awoken_ && c->isActiveAndEnabled()) {
            Guard(*c, "OnApplicationFocus", [c, focus] { c->OnApplicationFocus(focus); });
        }
    }
}

void Scene::SendApplicationPause(bool pause) {
    std::vector<Ref<Component>> targets(components_.begin(), components_.end());
    for (auto& r : targets) {
        if (Component* c = r.get(); c && c->awoken_ && c->isActiveAndEnabled()) {
            Guard(*c, "OnApplicationPause", [c, pause] { c->OnApplicationPause(pause); });
        }
    }
}

void Scene::LogHookError(Component& component, const char* hook, const char* what) {
    Log::Error("{}: {} failed: {}", component.gameObject().name, hook, what);
}

Coroutine Scene::StartRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    // The component's enabled flag isn't asked: a disabled one on an active object may still start
    // routines. A refused start returns an empty Coroutine.
    if (!owner.gameObject().activeInHierarchy() || owner.pendingDestroy_) {
        Log::Warning("Coroutine couldn't be started because the game object '{}' is inactive!",
                     owner.gameObject().name);
        return {};
    }
    return routines_.Start(owner, std::move(routine));
}

}  // namespace kivo
