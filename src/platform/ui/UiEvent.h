#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kivo::ui {

// A list of handlers that an interface element calls, in the order they were
// added (a button's onClick, a slider's onValueChanged). A handler may add or
// remove handlers while it runs; the change applies from the next call.
template <typename... Args>
class UiEvent {
  public:
    using Handler = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    ListenerId AddListener(Handler handler) {
        ListenerId id = nextId_++;
        listeners_.push_back({id, std::move(handler)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = listeners_;
        for (const auto& e : snapshot) {
            if (e.handler) {
                e.handler(args...);
            }
        }
    }

  private:
    struct Entry {
        ListenerId id;
        Handler handler;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace kivo::ui
