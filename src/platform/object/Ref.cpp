#include "platform/object/Ref.h"

#include "platform/object/BlockShelf.h"

namespace kivo {

namespace {

template <typename T>
struct ShelfAllocator {
    using value_type = T;
    ShelfAllocator() = default;
    template <typename U>
    ShelfAllocator(const ShelfAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(shelf::Take(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { shelf::Give(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const ShelfAllocator<U>&) const {
        return true;
    }
};

}  // namespace

LivenessToken NewLiveness() {
    return std::allocate_shared<Liveness>(ShelfAllocator<Liveness>{});
}

}  // namespace kivo
