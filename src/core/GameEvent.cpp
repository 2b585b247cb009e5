/*
 * Links events to listeners: enabling a listener adds it to its event's list, disabling takes it
 * out, and Raise runs the responses.
 */
#include "core/GameEvent.h"

#include <algorithm>

namespace kivo {

void GameEvent::RegisterListener(GameEventListener* listener) {
    listeners_.push_back(listener);
}

void GameEvent::UnRegisterListener(GameEventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) {
        listeners_.erase(it);
    }
}

void GameEvent::Raise() {
    // Going backwards lets a listener unregister itself without shifting those still to come; the
    // inner check covers several leaving during one call.
    for (size_t i = listeners_.size(); i-- > 0;) {
        if (i < listeners_.size()) {
            listeners_[i]->OnEventRaised();
        }
    }
}

void GameEventListener::OnEnable() {
    if (gameEvent) {
        gameEvent->RegisterListener(this);
    }
}

void GameEventListener::OnDisable() {
    if (gameEvent) {
        gameEvent->UnRegisterListener(this);
    }
}

void GameEventListener::OnEventRaised() {
    if (response) {
        response();
    }
}

}  // namespace kivo
