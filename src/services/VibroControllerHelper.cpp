/*
 * Forwards static vibration calls to the controller of the current GameManager. Controller() looks
 * it up afresh for each call and keeps no pointer, so a replaced manager is picked up by the next
 * call.
 */
#include "services/VibroControllerHelper.h"

#include "match/GameManager.h"
#include "services/VibroController.h"

namespace kivo {

namespace {
VibroController* Controller() {
    GameManager* manager = GameManager::Instance();
    return manager ? manager->GetVibroController() : nullptr;
}
}  // namespace

void VibroControllerHelper::PlayShort() {
    if (VibroController* c = Controller()) {
        c->PlayShort();
    }
}

void VibroControllerHelper::PlayLong() {
    if (VibroController* c = Controller()) {
        c->PlayLong();
    }
}

void VibroControllerHelper::SetVibroEnabled(bool isEnabled) {
    if (VibroController* c = Controller()) {
        c->SetVibroEnabled(isEnabled);
    }
}

}  // namespace kivo
