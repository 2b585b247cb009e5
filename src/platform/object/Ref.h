#pragma once

#include <memory>

namespace kivo {

// Shared flag that an object clears when it is destroyed; weak references
// hold it to know whether their target still exists.
struct Liveness {
    bool alive = true;
};
using LivenessToken = std::shared_ptr<Liveness>;

// A new token, in a block from the scene's shelf (BlockShelf.h).
LivenessToken NewLiveness();

// A reference that reads as empty once its target (a scene object or a
// component) has been destroyed.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <typename U>
    Ref(U* target) : ptr_(target), token_(target ? target->liveness() : nullptr) {}
    template <typename U>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

  private:
    template <typename U>
    friend class Ref;
    T* ptr_ = nullptr;
    LivenessToken token_;
};

}  // namespace kivo
