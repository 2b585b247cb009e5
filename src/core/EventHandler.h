#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <typeinfo>

#include "platform/object/Ref.h"

namespace kivo {

// A handler of one event payload. Two handlers are equal when they call the
// same operation on the same receiver, so a handler built again from the same
// receiver and method unsubscribes the first one. A handler whose receiver is
// a scene object or component that has been destroyed is skipped.
template <typename T2>
class EventHandler {
  public:
    EventHandler() = default;

    template <typename R, typename Arg>
    EventHandler(R* receiver, void (R::*method)(Arg))
        : receiver_(receiver),
          type_(&typeid(R)),
          call_([receiver, method](const T2& data) { (receiver->*method)(data); }) {
        StoreKey(method);
        CaptureLiveness(receiver);
    }

    template <typename R, typename Arg>
    EventHandler(const R* receiver, void (R::*method)(Arg) const)
        : receiver_(receiver),
          type_(&typeid(R)),
          call_([receiver, method](const T2& data) { (receiver->*method)(data); }) {
        StoreKey(method);
        CaptureLiveness(receiver);
    }

    // A free function; equal to another handler of the same function.
    explicit EventHandler(void (*function)(T2))
        : type_(&typeid(void (*)(T2))), call_([function](const T2& data) { function(data); }) {
        static_assert(sizeof(function) <= sizeof(Key));
        std::memcpy(key_.data(), &function, sizeof(function));
    }

    // A callable bound to `receiver`, equal to another with the same receiver and tag.
    template <typename R, typename F>
    static EventHandler Bind(R* receiver, const char* tag, F&& callable) {
        EventHandler h;
        h.receiver_ = receiver;
        h.type_ = &typeid(R);
        h.call_ = std::forward<F>(callable);
        std::memcpy(h.key_.data(), &tag, sizeof(tag));
        h.CaptureLiveness(receiver);
        return h;
    }

    explicit operator bool() const { return static_cast<bool>(call_); }

    bool operator==(const EventHandler& other) const {
        return receiver_ == other.receiver_ && key_ == other.key_ &&
               (type_ == other.type_ || (type_ && other.type_ && *type_ == *other.type_));
    }

    // False when the receiver has been destroyed.
    bool alive() const { return !liveness_ || liveness_->alive; }

    void operator()(const T2& data) const { call_(data); }

  private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;

    template <typename M>
    void StoreKey(M method) {
        static_assert(sizeof(M) <= sizeof(Key), "unsupported member function pointer");
        std::memcpy(key_.data(), &method, sizeof(M));
    }

    template <typename R>
    void CaptureLiveness(R* receiver) {
        if constexpr (requires { receiver->liveness(); }) {
            liveness_ = receiver->liveness();
        }
    }

    const void* receiver_ = nullptr;
    const std::type_info* type_ = nullptr;
    Key key_{};
    std::function<void(const T2&)> call_;
    LivenessToken liveness_;
};

}  // namespace kivo
