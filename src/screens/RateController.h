#pragma once

#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

class RateScreen;

// Asks the player to rate the game between levels: first at
// levelWhenShouldAskToRateFirstTime, then levelCountsBetweenRateAttempts
// levels after each remind-later, at most once a session, never again once
// the player chose to rate. Showing the prompt grants jewelsRewardCount coins.
class RateController : public Component {
  public:
    // The store page the rate button opens.
    static std::string StoreLink();

    int jewelsRewardCount = 100;
    int levelWhenShouldAskToRateFirstTime = 2;
    int levelCountsBetweenRateAttempts = 10;
    Ref<RateScreen> rateScreen;
    bool canShowRateOnlyOneTimeInSession = true;
    bool showedInCurrentSession = false;
    // Clears the stored answers at start.
    bool isDebug = false;
    // The prompt is due at this level or later (fixed at start).
    int targetLevel = 0;

    // Shows the prompt with its reward and grants the reward.
    void ShowRatePrompt();

    void Start() override;

  private:
    void OnContinueGame(bool);
    void OnRate(int rating);
    void OnRemindLater();
    void OnSessionStarted(int);
    void ShowRateScreen(bool shown);
};

}  // namespace kivo
