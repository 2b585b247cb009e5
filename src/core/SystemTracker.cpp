#include "core/SystemTracker.h"

namespace kivo {

std::vector<std::shared_ptr<IDestroyable>>& SystemTracker::Systems() {
    static std::vector<std::shared_ptr<IDestroyable>> systems;
    return systems;
}

void SystemTracker::Add(std::shared_ptr<IDestroyable> destroyable) {
    Systems().push_back(std::move(destroyable));
}

void SystemTracker::ClearAll() {
    // Destroy may create or register nothing new, but take the list first so a
    // bus created from inside a Destroy survives in the fresh list.
    std::vector<std::shared_ptr<IDestroyable>> systems;
    systems.swap(Systems());
    for (auto& s : systems) {
        s->Destroy();
    }
}

size_t SystemTracker::Count() {
    return Systems().size();
}

}  // namespace kivo
