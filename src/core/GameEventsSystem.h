#pragma once

#include <map>
#include <memory>
#include <vector>

#include "core/EventHandler.h"
#include "core/SystemTracker.h"

namespace kivo {

// The event bus of one (event enumeration, payload type) pair. Handlers run at
// once, in subscription order, inside Raise; a raise works on the chain as it
// was when the raise began. Errors in handlers pass to the raiser.
template <typename T, typename T2>
class GameEventsSystem : public IDestroyable {
  public:
    using Handler = EventHandler<T2>;
    using Chain = std::shared_ptr<const std::vector<Handler>>;

    // The bus of this pair, created (and registered with SystemTracker) on first use.
    static GameEventsSystem& Instance() {
        if (!instance_) {
            instance_ = std::shared_ptr<GameEventsSystem>(new GameEventsSystem());
            SystemTracker::Add(instance_);
        }
        return *instance_;
    }
    static bool Exists() { return instance_ != nullptr; }

    void Subscribe(T eventType, const Handler& subscriber, bool isSubscribing = true) {
        if (!subscriber) {
            return;
        }
        auto it = eventsListeners_.find(eventType);
        if (it == eventsListeners_.end()) {
            it = eventsListeners_
                     .emplace(eventType, std::make_shared<const std::vector<Handler>>(
                                             std::vector<Handler>{NoOp()}))
                     .first;
        }
        auto next = std::make_shared<std::vector<Handler>>(*it->second);
        if (isSubscribing) {
            next->push_back(subscriber);
        } else {
            for (auto h = next->rbegin(); h != next->rend(); ++h) {
                if (*h == subscriber) {
                    next->erase(std::next(h).base());
                    break;
                }
            }
        }
        it->second = std::move(next);
    }

    void UnSubscribe(T eventType, const Handler& subscriber) {
        Subscribe(eventType, subscriber, false);
    }

    void Raise(T eventType, T2 data) {
        auto it = eventsListeners_.find(eventType);
        if (it == eventsListeners_.end()) {
            return;
        }
        Chain chain = it->second;  // the bus may be destroyed by a handler
        for (const Handler& h : *chain) {
            if (h.alive()) {
                h(data);
            }
        }
    }

    void Destroy() override {
        eventsListeners_.clear();
        if (instance_.get() == this) {
            instance_.reset();
        }
    }

    // For inspection: whether the event has an entry, and its chain length
    // (the no-op handler included).
    bool HasEntry(T eventType) const { return eventsListeners_.count(eventType) != 0; }
    size_t ChainLength(T eventType) const {
        auto it = eventsListeners_.find(eventType);
        return it == eventsListeners_.end() ? 0 : it->second->size();
    }

  private:
    GameEventsSystem() = default;

    static void Ignore(T2) {}
    static const Handler& NoOp() {
        static const Handler noOp{&GameEventsSystem::Ignore};
        return noOp;
    }

    std::map<T, Chain> eventsListeners_;
    static inline std::shared_ptr<GameEventsSystem> instance_;
};

}  // namespace kivo
