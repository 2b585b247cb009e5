/*
 * Recycles scene objects through two lists, one for free copies and one for those handed out.
 * Obtain moves a copy from the first to the second, or instantiates one when none is free, and
 * Free moves it back. Both lists hold Refs, since the scene can destroy a copy while the pool
 * still lists it.
 */
#include "core/Pool.h"

#include <algorithm>
#include <stdexcept>

#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"

namespace kivo {

namespace {

Scene& SceneOrCurrent(Scene* scene) {
    if (scene) {
        return *scene;
    }
    if (Engine* engine = Engine::current()) {
        return engine->scene();
    }
    throw std::logic_error("Pool needs a scene");
}

}  // namespace

Pool::Pool(const ObjectTemplate& objectTemplate, Scene* scene)
    : template_(&objectTemplate), scene_(&SceneOrCurrent(scene)) {}

Pool::Pool(const ObjectTemplate& objectTemplate, int count, Scene* scene)
    : Pool(objectTemplate, scene) {
    // Copies made ahead are hidden at once and wait in the free list; a count of 0 or less makes
    // none.
    for (int i = 0; i < count; ++i) {
        GameObject& copy = scene_->Instantiate(*template_);
        copy.SetActive(false);
        freeObjects_.emplace_back(&copy);
    }
}

GameObject& Pool::Obtain() {
    // Copies destroyed with their scene are forgotten.
    std::erase_if(freeObjects_, [](const Ref<GameObject>& r) { return !r; });
    GameObject* copy = nullptr;
    if (!freeObjects_.empty()) {
        // Taken from the front while Free appends at the back, so copies are reused in the order
        // they were freed.
        copy = freeObjects_.front().get();
        freeObjects_.erase(freeObjects_.begin());
        copy->SetActive(true);
    } else {
        copy = &scene_->Instantiate(*template_);
    }
    spawnedObjects_.emplace_back(copy);
    return *copy;
}

void Pool::Free(GameObject& object) {
    auto same = [&](const Ref<GameObject>& r) { return r.get() == &object; };
    // An object freed twice is listed once; otherwise two Obtain calls could return the same copy.
    if (std::none_of(freeObjects_.begin(), freeObjects_.end(), same)) {
        freeObjects_.emplace_back(&object);
    }
    object.SetActive(false);
    auto it = std::find_if(spawnedObjects_.begin(), spawnedObjects_.end(), same);
    if (it != spawnedObjects_.end()) {
        spawnedObjects_.erase(it);
    }
}

void Pool::PullBackSpawnedObjects() {
    // Free erases from spawnedObjects_, so the loop walks a copy of the list.
    std::vector<Ref<GameObject>> snapshot = spawnedObjects_;
    for (auto& r : snapshot) {
        if (GameObject* o = r.get()) {
            Free(*o);
        }
    }
    // Drops the entries left over from copies that were already destroyed.
    spawnedObjects_.clear();
}

void Pool::Clear() {
    while (!freeObjects_.empty()) {
        Ref<GameObject> last = freeObjects_.back();
        freeObjects_.pop_back();
        if (GameObject* o = last.get()) {
            o->scene().Destroy(o);
        }
    }
}

}  // namespace kivo
