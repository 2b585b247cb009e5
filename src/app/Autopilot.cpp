#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "characters/AIController.h"
#include "characters/Character.h"
#include "characters/CharacterMovement.h"
#include "characters/InputController.h"
#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "course/DeathBox.h"
#include "course/Obstacle.h"
#include "course/ObstacleAnimator.h"
#include "match/GameManager.h"
#include "platform/devices/AdMediation.h"
#include "platform/input/Input.h"
#include "platform/object/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "results/ResultScreen.h"
#include "results/RewardViews.h"
#include "screens/MainScreen.h"
#include "screens/Popup.h"
#include "screens/PopupController.h"
#include "screens/RateScreen.h"
#include "screens/UIController.h"

namespace kivo::app {

namespace {

constexpr int kDefaultMask = 1 << 0;
constexpr int kObstacleMask = AIController::OBSTACLE_MASK;
constexpr int kTableMask = AIController::TABLE_MASK;
// Clear of the ids that real fingers and the mouse get, which count up from 0.
constexpr int kFinger = 9;
constexpr int kMenuFinger = 8;

// The first active button named `name` under `root`.
ui::Button* ButtonNamed(GameObject* root, const char* name) {
    if (!root) {
        return nullptr;
    }
    for (ui::Button* button : root->GetComponentsInChildren<ui::Button>()) {
        if (button->gameObject().name == name) {
            return button;
        }
    }
    return nullptr;
}

constexpr float kLookAhead = 16;
constexpr float kTurnLength = 4;  // ahead of the runner where a lane change is made
constexpr float kLaneStep = 1.5f;
constexpr float kLaneLimit = 7.5f;
constexpr float kMaxGap = 2.5f;
constexpr float kGroundStep = 1.25f;
constexpr int kMaxWaitFrames = 240;
// Half the runner's width, with a little room.
constexpr float kHalfWidth = 0.6f;
// How far either side of its middle a runner is kept off a flat death box:
// its half width and the drift of a runner about its lane.
constexpr float kDeathBoxMargin = 1.0f;

// Whether what the ray met moves by itself (a sliding wall, a sweeping bar),
// so that waiting in front of it may open the way.
bool Moves(const RaycastHit& hit) {
    GameObject* object = hit.gameObject();
    if (!object) {
        return false;
    }
    if (const Obstacle* obstacle = object->GetComponentInParent<Obstacle>();
        obstacle && obstacle->GetAnimator()) {
        return true;
    }
    return object->GetComponentInParent<ObstacleAnimator>() != nullptr;
}

// Nearest distance along the segment to an obstacle or a death box. Flat
// death boxes are looked for over the runner's whole width and a little more
// (its middle and either side), so a lane along the edge of a zapper strip is
// not taken as clear.
float Hazard(const Vector3& from, const Vector3& to, bool& obstacle) {
    const Vector3 d = to - from;
    const float length = glm::length(d);
    const Vector3 dir = d / length;
    float nearest = length;
    for (float h : {0.7f, 1.5f}) {
        RaycastHit hit;
        // Obstacles, and loose solids such as sponges that a runner would push along.
        if (Physics::Raycast(from + Vector3(0, h, 0), dir, length, kObstacleMask | kDefaultMask,
                             &hit) &&
            hit.distance < nearest) {
            nearest = hit.distance;
            obstacle = Moves(hit);
        }
    }
    // Flat death boxes on the table (zapper strips) and low loose solids (sponges).
    for (float side : {0.0f, -kDeathBoxMargin, kDeathBoxMargin}) {
        for (const RaycastHit& hit :
             Physics::RaycastAll(from + Vector3(side, 0.15f, 0), dir, nearest, kDefaultMask,
                                 QueryTriggerInteraction::Collide)) {
            if (hit.distance >= nearest || !hit.collider) {
                break;
            }
            if (!hit.collider->isTrigger()) {
                if (side == 0) {
                    nearest = hit.distance;
                    obstacle = Moves(hit);
                    break;
                }
                continue;
            }
            if (hit.gameObject()->GetComponentInParent<DeathBox>()) {
                nearest = hit.distance;
                obstacle = false;
                break;
            }
        }
    }
    return nearest;
}

// Whether there is something to run on under the point, about level with
// the runner: the table, or an obstacle such as a turning disc.
bool Ground(const Vector3& p, float x, float z) {
    RaycastHit hit;
    return Physics::Raycast({x, p.y + 3, z}, {0, -1, 0}, 6, kTableMask | kObstacleMask, &hit) &&
           hit.point.y > p.y - 1.2f && hit.point.y < p.y + 1.2f;
}

struct Lane {
    float clear = 0;        // how far the lane is safe, up to kLookAhead
    bool obstacle = false;  // what ends it is a moving obstacle (which may move away)
};

float Score(const Vector3& p, float x, const Lane& lane) {
    return lane.clear * 3 - std::fabs(x - p.x) * 0.4f - std::fabs(x) * 0.1f;
}

// How far along the lane (a turn to x over kTurnLength, then straight) the
// runner can go safely. A runner at speed clears a short gap, so only a hole
// longer than kMaxGap ends the lane. The ground and the arms only shorten what
// the hazards leave, so a lane that cannot score above `mustBeat` by then is
// returned as it stands (it loses either way).
Lane Probe(const Vector3& p, float x, const SweepWatch& sweeps, float speed,
           float mustBeat = -std::numeric_limits<float>::infinity()) {
    // The runner turns by yawing: a wider lane change takes longer.
    const float turnLength = std::max(kTurnLength, std::fabs(x - p.x) * 1.2f);
    const Vector3 turn{x, p.y, p.z + turnLength};
    const Vector3 end{x, p.y, p.z + std::max(kLookAhead, turnLength + 2)};
    Lane lane;
    bool obstacle = false;
    lane.clear = Hazard(p, turn, obstacle);
    if (lane.clear >= glm::length(turn - p) - 0.01f) {
        lane.clear = turnLength + Hazard(turn, end, obstacle);
    }
    lane.obstacle = obstacle && lane.clear < kLookAhead;
    if (Score(p, x, lane) <= mustBeat) {
        return lane;
    }
    float holeStart = -1;
    for (float d = kGroundStep; d < lane.clear; d += kGroundStep) {
        const float sx = math::Lerp(p.x, x, std::clamp(d / turnLength, 0.0f, 1.0f));
        // An arm turning over the lane by the time the runner gets there.
        if (sweeps.Meets({sx, p.y, p.z + d}, kHalfWidth, d / speed)) {
            lane.clear = std::max(0.0f, d - kGroundStep);
            lane.obstacle = true;
            break;
        }
        if (Ground(p, sx, p.z + d)) {
            holeStart = -1;
        } else if (holeStart < 0) {
            holeStart = d;
        } else if (d - holeStart >= kMaxGap) {
            lane.clear = holeStart - 1;
            lane.obstacle = false;
            break;
        }
    }
    return lane;
}

}  // namespace

void Autopilot::Start() {
    readyFrame_ = Time::frameCount();
    main_ = scene().FindObjectOfType<MainScreen>(true);
    ui_ = scene().FindObjectOfType<UIController>(true);
    popups_ = scene().FindObjectOfType<PopupController>(true);
    GameEventsSystem<GameManager::Event, bool>::Instance().Subscribe(
        GameManager::Event::ResultScreenShowed, {this, &Autopilot::OnResultScreenShowed}, true);
    GameEventsSystem<GameLoopEvent, bool>::Instance().Subscribe(
        GameLoopEvent::ContinueGame, {this, &Autopilot::OnContinueGame}, true);
}

void Autopilot::OnContinueGame(bool) {
    readyFrame_ = Time::frameCount();
}

void Autopilot::OnResultScreenShowed(bool) {
    offersTaken_.clear();
}

namespace {

bool Visible(const Component* c) {
    return c && c->gameObject().activeInHierarchy();
}

ui::Button* Shown(ui::Button* button) {
    return Visible(button) ? button : nullptr;
}

template <typename View>
View* ShownView(const Ref<GameObject>& holder) {
    GameObject* o = holder.get();
    return o && o->activeInHierarchy() ? o->GetComponent<View>() : nullptr;
}

}  // namespace

ui::Button* Autopilot::Offer(ui::Button* button) {
    if (!takeAds || !Visible(button) ||
        std::find(offersTaken_.begin(), offersTaken_.end(), button) != offersTaken_.end()) {
        return nullptr;
    }
    offersTaken_.push_back(button);
    return button;
}

bool Autopilot::AnswerResults(GameObject& screen) {
    auto* result = screen.GetComponent<ResultScreen>();
    if (!result) {
        return false;
    }
    ui::Button* tap = nullptr;
    if (auto* coins = ShownView<CollectRewardView>(result->collectRewardViewRef)) {
        tap = Offer(result->collectRewardButton.get());
        if (!tap) {
            tap = Shown(coins->noThanksButton.get());
        }
    } else if (auto* gift = ShownView<GiftView>(result->giftViewRef)) {
        tap = Offer(gift->openButton.get());
        if (!tap) {
            tap = Shown(gift->declineButton.get());
        }
    } else if (auto* progress = ShownView<ClaimCharacterView>(result->claimCharacterViewRef)) {
        tap = Shown(progress->continueAfterAdsButton.get());
        if (!tap) {
            tap = Offer(progress->speedUpProgressButton.get());
        }
        if (!tap) {
            tap = Shown(progress->nextButton.get());
        }
    } else if (auto* reveal = ShownView<NewCharacterView>(result->newCharacterViewRef)) {
        tap = Offer(reveal->claimButton.get());
        if (!tap) {
            tap = Shown(reveal->noThanksButton.get());
        }
    }
    Tap(tap);
    return tap != nullptr;
}

void Autopilot::LateUpdate() {
    GameManager* manager = GameManager::Instance();
    const bool racing = manager && manager->GetGameState() == GameState::InProgress;
    if (!racing) {
        Menu();
    }
    Drive(manager ? manager->PlayerCharacter() : nullptr, racing);
}

void Autopilot::Tap(ui::Button* button) {
    if (!button) {
        return;
    }
    tapAt_ = ui::RectOf(*button).screenRect().center();
    input::InjectTouch(kMenuFinger, tapAt_, TouchPhase::Began);
    tapping_ = true;
}

bool Autopilot::Menu() {
    if (tapping_) {
        input::InjectTouch(kMenuFinger, tapAt_, TouchPhase::Ended);
        tapping_ = false;
        return true;
    }
    UIController* ui = ui_.get();
    MainScreen* main = main_.get();
    // A full-screen ad covers the game: wait for it to close.
    if (!ui || !main || AdMediation::fullScreen()) {
        return false;
    }
    if (ui->IsRateScreenVisible()) {
        auto* rate = ui->rateScreen->GetComponent<RateScreen>();
        ui::Button* button = !rate                             ? nullptr
                             : rateAnswer == RateAnswer::Rate  ? rate->rateButton.get()
                             : rateAnswer == RateAnswer::Close ? rate->closeButton.get()
                                                               : rate->laterButton.get();
        Tap(button);
        rateAnswers_ += button ? 1 : 0;
        return true;
    }
    if (PopupController* popups = popups_.get();
        popups && !popups->activePopups().empty() &&
        popups->activePopups().front().popupTitle != popups->rootPopupData.popupTitle) {
        const PopupData top = popups->activePopups().front();
        if (top.popupTitle == PopupTitle::Policy) {
            Tap(ButtonNamed(top.popup ? &top.popup->gameObject() : nullptr, "OkButton"));
        } else {
            input::PressKey(Key::Back);
        }
        return true;
    }
    if (GameObject* result = ui->resultScreenRef.get(); result && result->activeInHierarchy()) {
        return AnswerResults(*result);
    }
    if (main->state() == MainScreen::State::WaitingToStartMatchmaking) {
        GameObject* storeButton = main->storeButtonHandler.get();
        storeVisit_.enabled = storeVisit_.enabled && visitStore;
        const StoreVisit::Step step = storeVisit_.Next(
            storeButton ? storeButton->GetComponent<ui::Button>() : nullptr, ui->storeScreen.get());
        if (step.busy) {
            Tap(step.tap);
            return true;
        }
    }
    if (main->state() == MainScreen::State::WaitingToStartMatchmaking &&
        main->gameObject().activeInHierarchy() &&
        Time::frameCount() + 2 >= readyFrame_ + playDelayFrames) {
        Tap(main->playButton.get());
        ++playPresses_;
        return true;
    }
    return false;
}

void Autopilot::Drive(Character* runner, bool racing) {
    if (runner != runner_.get()) {
        runner_ = runner;
        movement_ = runner ? runner->GetComponent<CharacterMovement>() : nullptr;
        touches_ = runner ? runner->GetComponent<InputController>() : nullptr;
    }
    CharacterMovement* movement = movement_.get();
    InputController* touches = touches_.get();
    if (!racing || !movement || !touches) {
        Lift();
        raceSeen_ = false;
        return;
    }
    if (!raceSeen_) {
        // A new race on a new course.
        raceSeen_ = true;
        sweeps_.Scan(scene());
    }
    if (!runner->IsActive()) {
        return;  // dead: hold on until the respawn
    }
    if (down_ && !touches->isPressed && ++framesUnpressed_ > 2) {
        // The press missed the course: lift and press again.
        Lift();
        return;
    }
    if (++framesSinceDecision_ >= kDecisionFrames) {
        framesSinceDecision_ = 0;
        Decide(*runner);
    }
    if (waiting_) {
        Lift();
        return;
    }
    const auto width = static_cast<float>(Input::screenWidth());
    if (!down_) {
        // Press on the course in front of the runner.
        touch_ = {width * 0.5f, static_cast<float>(Input::screenHeight()) * 0.35f};
        input::InjectTouch(kFinger, touch_, TouchPhase::Began);
        down_ = true;
        framesUnpressed_ = 0;
        return;
    }
    // The drag that puts the movement's lateral target on the chosen lane.
    const float range = movement->settings.maxPositionOffset;
    const InputData& start = movement->initialInput;
    float n = range > 0 ? target_ / range - start.characterPosition.x + start.normalizedInput.x : 0;
    n = std::clamp(n, -1.0f, 1.0f);
    const Vector2 next{(n + 1) * 0.5f * width, touch_.y};
    input::InjectTouch(kFinger, next, next == touch_ ? TouchPhase::Stationary : TouchPhase::Moved);
    touch_ = next;
}

void Autopilot::Lift() {
    if (down_) {
        input::InjectTouch(kFinger, touch_, TouchPhase::Ended);
        down_ = false;
    }
}

void Autopilot::Decide(const Character& runner) {
    const Vector3 p = runner.transform().position();
    // Stuck against something the probes cannot steer round (a sponge pushed
    // into a corner, a post): the escape steers until it is over.
    if (const auto escape = escape_.Decide({p.x, p.z}, down_, kDecisionFrames)) {
        target_ = escape->target;
        waiting_ = escape->lift;
        return;
    }
    sweeps_.Refresh();
    // When the runner gets somewhere ahead: at its running speed, or at a
    // good part of it while it speeds up.
    const CharacterMovement* movement = movement_.get();
    const float speed = movement ? movement->settings.forwardSpeed * movement->BaseSpeedModifier() *
                                       std::max(movement->currentSpeedModifier, 0.5f)
                                 : 10.0f;
    float best = target_;
    Lane bestLane = Probe(p, target_, sweeps_, speed);
    // A lane clear as far as the probes look is kept; only a blocked one makes
    // the autopilot look round the others.
    if (bestLane.clear < kLookAhead) {
        float bestScore = Score(p, target_, bestLane) + 1.5f;  // hold unless clearly better
        for (float x = -kLaneLimit; x <= kLaneLimit; x += kLaneStep) {
            // A lane that could not beat the best even if clear all the way is not probed,
            // nor the held one again (its score is the best's without the bonus).
            if (x == target_ || Score(p, x, Lane{kLookAhead, false}) <= bestScore) {
                continue;
            }
            const Lane lane = Probe(p, x, sweeps_, speed, bestScore);
            const float s = Score(p, x, lane);
            if (s > bestScore) {
                best = x;
                bestScore = s;
                bestLane = lane;
            }
        }
    }
    target_ = best;
    // An obstacle just ahead on every lane: wait for it to move away (sliding
    // walls, sweeping bars), but never for long.
    // Not where a turning arm reaches, though: it comes round again.
    const bool blocked =
        bestLane.obstacle && bestLane.clear < 3.5f && !sweeps_.InReach(p, kHalfWidth);
    waitFrames_ = blocked ? waitFrames_ + kDecisionFrames : 0;
    waiting_ = blocked && waitFrames_ < kMaxWaitFrames;
}

}  // namespace kivo::app
