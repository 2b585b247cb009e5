#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "results/IResultScreen.h"

namespace kivo {

// The end-of-level screen. Holds what it was set up with and hands back to the
// next level through its next-level listener.
class ResultScreen : public Component, public IResultScreen {
  public:
    void Setup(const ResultScreenSetupData& setupData) override { setupData_ = setupData; }
    void SubscribeOnCollectReward(Listener listener) override;
    void SubscribeOnNextLevel(Listener listener) override { nextLevelListener_ = listener; }
    void OnCollectGift() override {}

    const ResultScreenSetupData& setupData() const { return setupData_; }
    // Ends the screen: calls the next-level listener, if any.
    void NextLevel();
    // Clicks the collect button.
    void CollectClicked();

  private:
    ResultScreenSetupData setupData_;
    std::vector<Listener> collectListeners_;
    Listener nextLevelListener_;
};

}  // namespace kivo
