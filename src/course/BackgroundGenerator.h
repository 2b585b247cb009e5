#pragma once

#include <memory>
#include <vector>

#include "core/Pool.h"
#include "platform/object/Component.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/Ref.h"

namespace kivo {

// BackgroundGenerator's tuning values; a scene reads them from its tuning file's
// "BackgroundGenerator" section.
struct BackgroundGeneratorSettings {
    // Length of a piece along z: the z size of the box collider on the
    // template's root, read at creation (left as set when there is none).
    float tileLenght = 0;

    template <typename Fields>
    void Describe(Fields& field) {
        field("tileLenght", tileLenght);
    }
};

// Lays a strip of identical background pieces along the course.
class BackgroundGenerator : public Component {
  public:
    // One background piece; none lays nothing.
    const ObjectTemplate* backgroundTemplate = nullptr;
    BackgroundGeneratorSettings settings;

    // Rebuilds the strip from the target's position over `levelLength`.
    void Generate(float levelLength);

    // Where the strip starts; the player's runner when unset.
    GameObject* TargetObject();
    void SetTargetObject(GameObject* target) { targetObject_ = target; }

    const std::vector<Ref<GameObject>>& spawnedObjects() const { return spawnedObjects_; }

    void Awake() override;

  private:
    std::unique_ptr<Pool> pool_;
    Ref<GameObject> targetObject_;
    std::vector<Ref<GameObject>> spawnedObjects_;
};

}  // namespace kivo
