/*
 * Lays pooled pieces in a row along z, spaced by the length taken from the template's box
 * collider. Awake has to run before Generate, because it creates the pool and measures the piece;
 * each Generate first gives the previous strip back to the pool.
 */
#include "course/BackgroundGenerator.h"

#include <cmath>

#include "characters/Character.h"
#include "match/GameManager.h"
#include "platform/object/GameObject.h"
#include "platform/physics/BoxCollider.h"

namespace kivo {

void BackgroundGenerator::Awake() {
    if (!backgroundTemplate) {
        return;
    }
    // One copy tells the piece's length; it waits in the pool for the first strip.
    pool_ = std::make_unique<Pool>(*backgroundTemplate, 1, &scene());
    GameObject* piece = pool_->freeObjects().front().get();
    if (BoxCollider* box = piece ? piece->GetComponent<BoxCollider>() : nullptr) {
        settings.tileLenght = box->size().z;
    }
}

GameObject* BackgroundGenerator::TargetObject() {
    // While no target is set, each call looks for the player again, so one that appears later is
    // still found.
    if (!targetObject_) {
        GameManager* manager = GameManager::Instance();
        if (Character* player = manager ? manager->PlayerCharacter() : nullptr) {
            targetObject_ = &player->gameObject();
        }
    }
    return targetObject_.get();
}

void BackgroundGenerator::Generate(float levelLength) {
    if (!pool_) {
        return;
    }
    for (auto it = spawnedObjects_.rbegin(); it != spawnedObjects_.rend(); ++it) {
        if (GameObject* piece = it->get()) {
            pool_->Free(*piece);
        }
    }
    spawnedObjects_.clear();
    float divisor = std::trunc(settings.tileLenght);
    GameObject* target = TargetObject();
    if (!target || divisor < 1) {
        return;
    }
    Vector3 t = target->transform().position();
    // The divisor is the length cut to a whole number: length 10.5 and level 100 give 100 / 10 + 1
    // = 11 pieces, still placed 10.5 apart.
    float count = levelLength / divisor + 1;
    for (int k = 0; k < count; ++k) {
        GameObject& piece = pool_->Obtain();
        piece.transform().SetPosition({t.x, t.y, t.z + k * settings.tileLenght});
        spawnedObjects_.emplace_back(&piece);
    }
}

}  // namespace kivo
