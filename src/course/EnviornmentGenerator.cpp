/*
 * Places pooled objects one after another along the target's forward direction and moves the
 * stream along in fixed steps. Start makes one pool per kind, Restart frees what stands and places
 * the first objects, and FixedUpdate swaps each object left too far behind for a new one at the
 * end. The target needs to be set before Start, since SpawnNext places nothing without one.
 */
#include "course/EnviornmentGenerator.h"

#include <stdexcept>

#include "course/Obstacle.h"
#include "platform/base/Random.h"

namespace kivo {

Vector3 EnviornmentGenerator::RuntimeSpawnData::GetPosition() const {
    GameObject* object = spawnedObject.get();
    return object ? object->transform().position() : Vector3{0, 0, 0};
}

// Kinds match on all their fields, so one object listed with two different spacings counts as two
// kinds with a pool each.
Pool* EnviornmentGenerator::PoolFor(const GenerationData& kind) const {
    for (const auto& [key, pool] : pools_) {
        if (key == kind) {
            return pool.get();
        }
    }
    return nullptr;
}

void EnviornmentGenerator::Start() {
    for (const GenerationData& kind : generationData) {
        if (!kind.IsValid()) {
            throw std::invalid_argument("Generation data without an object to spawn");
        }
        if (PoolFor(kind)) {
            throw std::invalid_argument("Generation data repeated for " +
                                        kind.spawnableObject->name);
        }
        pools_.emplace_back(kind, std::make_unique<Pool>(*kind.spawnableObject, &scene()));
    }
    Restart();
}

void EnviornmentGenerator::Restart() {
    for (auto it = spawnedObstacles_.rbegin(); it != spawnedObstacles_.rend(); ++it) {
        GameObject* object = it->spawnedObject.get();
        Pool* pool = PoolFor(it->generationData);
        if (object && pool) {
            pool->Free(*object);
        }
    }
    spawnedObstacles_.clear();
    currentGenerationData_ = {};
    // Without this, a restart caused by a jump back would leave the old z in place and the next
    // fixed step would restart again.
    if (Transform* target = targetTransform()) {
        lastTargetZ_ = target->position().z;
    }
    for (int i = 0; i < kInitialObjects; ++i) {
        SpawnNext();
    }
}

void EnviornmentGenerator::SpawnNext() {
    Transform* target = targetTransform();
    if (!target || pools_.empty()) {
        return;
    }
    // The spacing belongs to the previous object.
    Vector3 base = currentGenerationData_.IsValid() && !spawnedObstacles_.empty()
                       ? spawnedObstacles_.back().GetPosition() +
                             target->forward() * currentGenerationData_.requiredDistanceToNext
                       : target->position() + startGenerationOffset;
    std::mt19937_64& generator = random ? *random : Random::Generator();
    const auto& [kind, pool] = pools_[Random::Range(generator, 0, static_cast<int>(pools_.size()))];
    GameObject& object = pool->Obtain();
    float side = Random::Range(generator, -kind.maxSideOffset, kind.maxSideOffset);
    if (Obstacle* obstacle = object.GetComponentInChildren<Obstacle>()) {
        if (Animator* animator = obstacle->GetAnimator()) {
            animator->SetEnabled(true);
        }
    }
    object.transform().SetPosition(base + target->right() * side);
    currentGenerationData_ = kind;
    spawnedObstacles_.push_back({&object, kind});
}

// With the default distance of 40 and the target at z 100, an object at z 60 stays and one at z 59
// is replaced.
void EnviornmentGenerator::FixedUpdate() {
    Transform* target = targetTransform();
    if (!target) {
        return;
    }
    const float z = target->position().z;
    // Compares with the previous fixed step: at a distance of 40, going from z 200 to 150 restarts
    // the stream, while going to 170 does not.
    if (z < lastTargetZ_ - maxAllowedDistanceFromTargetTransform) {
        Restart();
        return;
    }
    lastTargetZ_ = z;
    // Entries appended while walking down are not visited in this pass.
    for (size_t i = spawnedObstacles_.size(); i-- > 0;) {
        // A copy, because the erase and the spawn below change the vector while the entry's data
        // is still in use.
        RuntimeSpawnData entry = spawnedObstacles_[i];
        if (target->position().z - entry.GetPosition().z <= maxAllowedDistanceFromTargetTransform) {
            continue;
        }
        if (GameObject* object = entry.spawnedObject.get()) {
            if (Pool* pool = PoolFor(entry.generationData)) {
                pool->Free(*object);
            }
        }
        spawnedObstacles_.erase(spawnedObstacles_.begin() + static_cast<std::ptrdiff_t>(i));
        SpawnNext();
    }
}

}  // namespace kivo
