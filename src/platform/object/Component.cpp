/*
 * Forwards a component's requests to its object and scene, which hold the active state, the
 * routines and the hook lists. The enabled flag is changed here and turns into OnEnable or
 * OnDisable through the scene.
 */
#include "platform/object/Component.h"

#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace kivo {

Component::~Component() {
    liveness_->alive = false;
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

Scene& Component::scene() const {
    return gameObject_->scene();
}

const std::string& Component::name() const {
    return gameObject_->name;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) {
        return;
    }
    enabled_ = value;
    // Not yet awake or on a hidden object, the component just keeps the flag; the scene's WakeAll
    // reads it when its turn comes.
    if (!awoken_ || !gameObject_->activeInHierarchy() || pendingDestroy_) {
        return;
    }
    if (value) {
        scene().EnableComponent(*this);
    } else {
        scene().DisableComponent(*this);
    }
}

Coroutine Component::StartCoroutine(Routine routine) {
    return scene().StartRoutine(*this, std::move(routine));
}

void Component::StopCoroutine(Coroutine routine) {
    scene().StopRoutine(*this, routine);
}

void Component::StopAllCoroutines() {
    scene().StopRoutines(*this);
}

}  // namespace kivo
