#pragma once

#include <vector>

#include "app/GameScenes.h"
#include "app/StallEscape.h"
#include "app/StoreVisit.h"
#include "app/SweepWatch.h"
#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {
class Character;
class CharacterMovement;
class InputController;
class MainScreen;
class PopupController;
class UIController;
namespace ui {
class Button;
}
}  // namespace kivo

namespace kivo::app {

// Steers the player's runner during a race as a finger would: holds a finger
// on the course and drags it left or right towards the lane that the ray casts
// ahead find clear of holes, death boxes (over the runner's width) and
// obstacles, and that no turning arm will sweep when the runner gets there
// (SweepWatch); lifts it to wait when a moving obstacle blocks every lane
// right in front, unless a turning arm reaches the runner there, and outside
// a race. Stalled for a while, it breaks away to the far side; stalled again
// at the same place (wedged on a post), it lifts to back off and then steers
// the other way.
//
// Between races it taps the screens' buttons as a player would (a finger
// down on the button's middle, up the next frame): the rate prompt by
// rateAnswer, any popup, the result screen's offers (with takeAds each
// rewarded-ad button once a pass; where the ad did not pay, none could be
// shown or takeAds is off, the no-thanks, decline and next buttons once they
// appear), and play
// playDelayFrames after the level became ready (the scene's start, or the
// next level made after the result screen). Before play, with visitStore,
// it buys the coin characters its coins pay for in the store (StoreVisit).
//
// It decides in LateUpdate, once the frame's updates and routines are done,
// so the touch it injects is applied by the next frame's input (before that
// frame's Update), as if a finger had moved between the two frames.
class Autopilot : public Component {
  public:
    RateAnswer rateAnswer = RateAnswer::Later;
    int playDelayFrames = 30;
    bool visitStore = true;
    // Whether the result screen's rewarded-ad offers are taken.
    bool takeAds = true;

    int playPresses() const { return playPresses_; }
    int rateAnswers() const { return rateAnswers_; }
    int storePurchases() const { return storeVisit_.purchases(); }

    void Start() override;
    void LateUpdate() override;

  private:
    // Taps the screens; returns true while a tap is under way.
    bool Menu();
    // Taps the result screen's next button to press; false when none is shown yet.
    bool AnswerResults(GameObject& screen);
    // An ad button not yet pressed in this pass, when shown.
    ui::Button* Offer(ui::Button* button);
    void Tap(ui::Button* button);
    void OnResultScreenShowed(bool);
    void OnContinueGame(bool);

    Ref<MainScreen> main_;
    Ref<UIController> ui_;
    Ref<PopupController> popups_;
    long long readyFrame_ = 0;
    bool tapping_ = false;
    Vector2 tapAt_{0, 0};
    int playPresses_ = 0;
    int rateAnswers_ = 0;
    StoreVisit storeVisit_;
    // The ad buttons pressed since the result screen was last set up.
    std::vector<const ui::Button*> offersTaken_;

    static constexpr int kDecisionFrames = 8;

    // Injects this frame's touch for `runner`; `racing` is false outside a race.
    void Drive(Character* runner, bool racing);
    void Lift();
    void Decide(const Character& runner);

    // The runner driven and its parts, looked up when the runner changes.
    Ref<Character> runner_;
    Ref<CharacterMovement> movement_;
    Ref<InputController> touches_;
    bool down_ = false;
    bool waiting_ = false;
    int waitFrames_ = 0;
    Vector2 touch_{0, 0};
    float target_ = 0;
    int framesSinceDecision_ = kDecisionFrames;
    int framesUnpressed_ = 0;
    StallEscape escape_;
    SweepWatch sweeps_;
    bool raceSeen_ = false;
};

}  // namespace kivo::app
