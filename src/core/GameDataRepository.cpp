/*
 * Keeps an integer counter in memory, starting from the stored value or 0, and passes its value to
 * the callbacks. Add and Withdraw both go through Set, which updates the counter first, so a
 * callback that reads value() sees the new number.
 */
#include "core/GameDataRepository.h"

#include <algorithm>
#include <limits>

namespace kivo {

DataKeyObserver::DataKeyObserver(GameDataRepository<GameDataKeys> dataRepository, GameDataKeys key)
    : dataRepository_(dataRepository),
      value_(GameDataRepository<GameDataKeys>::GetInt(key, 0)),
      key_(key) {}

DataKeyObserver::CallbackId DataKeyObserver::AddKeyChangedObserver(KeyChangedCallback callback) {
    CallbackId id = nextId_++;
    keyChangedObserver_.push_back({id, std::move(callback)});
    return id;
}

void DataKeyObserver::RemoveKeyChangedObserver(CallbackId id) {
    std::erase_if(keyChangedObserver_, [id](const Observer& o) { return o.id == id; });
}

void DataKeyObserver::Add(int val) {
    // Widened before the sum, so 2147483647 + 1 reaches Set as 2147483648 and is clamped back to
    // 2147483647.
    Set(static_cast<long long>(value_) + val);
}

int DataKeyObserver::Withdraw(int val) {
    Set(static_cast<long long>(value_) - val);
    return value_;
}

void DataKeyObserver::Set(long long newValue) {
    // Saturates instead of overflowing.
    value_ = static_cast<int>(std::clamp<long long>(newValue, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
    // Every callback hears this value; the copy lets a callback add or remove
    // callbacks.
    int changed = value_;
    // A callback removed during this loop is still called for this change.
    auto observers = keyChangedObserver_;
    for (const auto& o : observers) {
        o.callback(changed);
    }
}

}  // namespace kivo
