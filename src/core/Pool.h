#pragma once

#include <vector>

#include "platform/object/ObjectTemplate.h"
#include "platform/object/Ref.h"

namespace kivo {

class GameObject;
class Scene;

// Copies of one object template, hidden when freed and shown again on the
// next request. Copies live in the scene and go with it.
class Pool {
  public:
    // The scene defaults to the running engine's.
    explicit Pool(const ObjectTemplate& objectTemplate, Scene* scene = nullptr);
    Pool(const ObjectTemplate& objectTemplate, int count, Scene* scene = nullptr);

    const ObjectTemplate& objectTemplate() const { return *template_; }
    const std::vector<Ref<GameObject>>& spawnedObjects() const { return spawnedObjects_; }
    const std::vector<Ref<GameObject>>& freeObjects() const { return freeObjects_; }

    // A shown copy: the oldest free one, or a new one.
    GameObject& Obtain();
    // Hides the copy and keeps it for reuse; an object from elsewhere is adopted.
    void Free(GameObject& object);
    int SpawnedCount() const { return static_cast<int>(spawnedObjects_.size()); }
    void PullBackSpawnedObjects();
    // Destroys every free copy; copies handed out stay.
    void Clear();

  private:
    const ObjectTemplate* template_;
    Scene* scene_;
    std::vector<Ref<GameObject>> spawnedObjects_;
    std::vector<Ref<GameObject>> freeObjects_;
};

}  // namespace kivo
