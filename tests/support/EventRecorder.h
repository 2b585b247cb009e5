#pragma once

#include <vector>

#include "core/GameEventsSystem.h"

namespace kivo::testing {

// Records every payload raised for the events it listens to.
template <typename T, typename P>
struct EventRecorder {
    std::vector<P> seen;

    void On(P payload) { seen.push_back(payload); }
    EventRecorder& Listen(T event) {
        GameEventsSystem<T, P>::Instance().Subscribe(event, {this, &EventRecorder::On}, true);
        return *this;
    }
};

}  // namespace kivo::testing
