/*
 * Keeps the pause and low memory listeners in one shared Listeners object and calls them in the
 * order they were added. Both kinds draw ids from the same counter.
 */
#include "platform/loop/Application.h"

#include <map>
#include <vector>

namespace kivo {

namespace {

struct Listeners {
    // Starts at 1, so 0 is not handed out as an id.
    Application::ListenerId next = 1;
    std::map<Application::ListenerId, std::function<void(bool)>> pause;
    std::map<Application::ListenerId, std::function<void()>> lowMemory;
    bool paused = false;
};

Listeners& TheListeners() {
    static Listeners listeners;
    return listeners;
}

// Copies first: a listener may add or remove listeners.
template <typename Map, typename... Args>
void Call(const Map& map, Args... args) {
    std::vector<typename Map::mapped_type> calls;
    for (const auto& [id, f] : map) {
        calls.push_back(f);
    }
    for (const auto& f : calls) {
        f(args...);
    }
}

}  // namespace

Application::ListenerId Application::AddPauseListener(std::function<void(bool)> listener) {
    Listeners& l = TheListeners();
    l.pause[l.next] = std::move(listener);
    return l.next++;
}

Application::ListenerId Application::AddLowMemoryListener(std::function<void()> listener) {
    Listeners& l = TheListeners();
    l.lowMemory[l.next] = std::move(listener);
    return l.next++;
}

// An id belongs to just one of the two maps, so erasing it from both is harmless, as is an unknown
// id.
void Application::RemoveListener(ListenerId id) {
    TheListeners().pause.erase(id);
    TheListeners().lowMemory.erase(id);
}

bool Application::isPaused() {
    return TheListeners().paused;
}

void Application::SendPause(bool paused) {
    // Set before the calls, so a listener that asks isPaused gets the new state.
    TheListeners().paused = paused;
    Call(TheListeners().pause, paused);
}

void Application::SendLowMemory() {
    Call(TheListeners().lowMemory);
}

}  // namespace kivo
