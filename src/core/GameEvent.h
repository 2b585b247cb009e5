#pragma once

#include <functional>
#include <vector>

#include "platform/object/Component.h"

namespace kivo {

class GameEventListener;

// An authored event asset: its listeners' callbacks fire on Raise, last
// registered first.
class GameEvent {
  public:
    void RegisterListener(GameEventListener* listener);
    void UnRegisterListener(GameEventListener* listener);
    void Raise();
    const std::vector<GameEventListener*>& listeners() const { return listeners_; }

  private:
    std::vector<GameEventListener*> listeners_;
};

// Registers with its event while enabled and invokes its authored response.
class GameEventListener : public Component {
  public:
    GameEvent* gameEvent = nullptr;
    std::function<void()> response;

    void OnEnable() override;
    void OnDisable() override;
    void OnEventRaised();
};

}  // namespace kivo
