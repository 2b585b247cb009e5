#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace kivo::shelf {

// Heap blocks for the scene's small objects (objects, components, liveness
// tokens), which a level change frees and makes again by the thousand. A
// freed block waits on its thread's shelf, by size class, for the next one of
// its class instead of going back to the heap; each block is a heap block of
// its own, so any thread may free it. Blocks are aligned as plain `new`
// aligns them. Address-sanitized builds use the heap directly, so that a use
// after free is still caught.
void* Take(size_t size);
void Give(void* block, size_t size);

// A base for a class whose objects are kept in the shelf's blocks; over-aligned
// ones come from the heap.
struct Shelved {
    static void* operator new(size_t size) { return Take(size); }
    static void operator delete(void* block, size_t size) { Give(block, size); }
    static void* operator new(size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* block, size_t, std::align_val_t align) {
        ::operator delete(block, align);
    }
};

// An allocator that takes its blocks from the shelf, for the small lists an
// object keeps (its components, a transform's children).
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { Give(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const {
        return true;
    }
};

template <typename T>
using Vector = std::vector<T, Allocator<T>>;

}  // namespace kivo::shelf
