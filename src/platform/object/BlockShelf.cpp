#include "platform/object/BlockShelf.h"

#include <new>
#include <vector>

namespace kivo::shelf {

#if defined(__SANITIZE_ADDRESS__)

void* Take(size_t size) {
    return ::operator new(size);
}

void Give(void* block, size_t) {
    ::operator delete(block);
}

#else

namespace {

constexpr size_t kGrain = 16;
constexpr size_t kLargest = 1024;
constexpr size_t kClasses = kLargest / kGrain + 1;
// Blocks kept per class, and bytes at most.
constexpr size_t kMaxBlocks = 4096;
constexpr size_t kMaxBytes = 1024 * 1024;

size_t ClassOf(size_t size) {
    return (size + kGrain - 1) / kGrain;
}

struct Shelves {
    ~Shelves() {
        for (auto& bin : bins) {
            for (void* block : bin) {
                ::operator delete(block);
            }
        }
    }
    std::vector<void*> bins[kClasses];
};

// Made on first use; gone (null) once the thread's own objects are
// destroyed, after which blocks freed at exit (by statics) go to the heap.
struct State {
    Shelves* shelves = nullptr;
    bool gone = false;
};
thread_local State state;  // trivially destructible: readable to the end

struct Owner {
    ~Owner() {
        delete state.shelves;
        state.shelves = nullptr;
        state.gone = true;
    }
};
thread_local Owner owner;

[[gnu::noinline]] Shelves* MakeShelves() {
    if (!state.gone) {
        state.shelves = new Shelves;
        (void)&owner;  // its destructor frees the shelves at the thread's end
    }
    return state.shelves;
}

// Every Take and Give asks: the made shelves are read without a call.
inline Shelves* ThreadShelves() {
    return state.shelves ? state.shelves : MakeShelves();
}

}  // namespace

void* Take(size_t size) {
    if (size > kLargest) {
        return ::operator new(size);
    }
    const size_t c = ClassOf(size);
    if (Shelves* shelves = ThreadShelves(); shelves && !shelves->bins[c].empty()) {
        void* block = shelves->bins[c].back();
        shelves->bins[c].pop_back();
        return block;
    }
    // Always the class's full size, so that the block fits any size of it.
    return ::operator new(c* kGrain);
}

void Give(void* block, size_t size) {
    if (!block) {
        return;
    }
    if (size <= kLargest) {
        const size_t c = ClassOf(size);
        if (Shelves* shelves = ThreadShelves()) {
            std::vector<void*>& bin = shelves->bins[c];
            if (bin.size() < kMaxBlocks && bin.size() * c * kGrain < kMaxBytes) {
                bin.push_back(block);
                return;
            }
        }
    }
    ::operator delete(block);
}

#endif

}  // namespace kivo::shelf
