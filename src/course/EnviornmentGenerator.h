#pragma once

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "core/Pool.h"
#include "course/GenerationData.h"
#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace kivo {

// Keeps a short, endless stream of scenery objects ahead of a moving target,
// recycling those that fall behind it. When the target jumps back by more than
// the recycling distance (the runner put back at the start of a new course),
// the stream starts again from it. Scenery is a look only: the stream moves
// along only while the scene is drawn.
class EnviornmentGenerator : public Component {
  public:
    EnviornmentGenerator() { MarkVisualOnly(); }

    struct RuntimeSpawnData {
        Ref<GameObject> spawnedObject;
        GenerationData generationData;

        // The object's world position; zero when it is gone.
        Vector3 GetPosition() const;
    };

    static constexpr int kInitialObjects = 5;

    std::vector<GenerationData> generationData;
    // The generator the choices and offsets draw from when set; the shared one
    // otherwise. Scenery in play has its own, so what only looks never shifts
    // the draws of the race.
    std::shared_ptr<std::mt19937_64> random;
    Vector3 startGenerationOffset{0, 0, 0};
    float maxAllowedDistanceFromTargetTransform = 40;

    Transform* targetTransform() const { return target_ ? &target_->transform() : nullptr; }
    void SetTargetTransform(Transform* target) {
        target_ = target ? &target->gameObject() : nullptr;
    }

    const GenerationData& currentGenerationData() const { return currentGenerationData_; }
    const std::vector<RuntimeSpawnData>& spawnedObstacles() const { return spawnedObstacles_; }
    // The pool of a kind; null when there is none.
    Pool* PoolFor(const GenerationData& kind) const;

    // Throws std::invalid_argument for a kind without an object or a repeated kind.
    void Start() override;
    void FixedUpdate() override;

  private:
    void SpawnNext();
    // Frees every object and places the first ones again from the target.
    void Restart();

    Ref<GameObject> target_;
    GenerationData currentGenerationData_;
    std::vector<RuntimeSpawnData> spawnedObstacles_;
    // In the order the kinds were added.
    std::vector<std::pair<GenerationData, std::unique_ptr<Pool>>> pools_;
    float lastTargetZ_ = 0;
};

}  // namespace kivo
