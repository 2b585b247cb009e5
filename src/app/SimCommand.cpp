#include "app/SimCommand.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "characters/Character.h"
#include "characters/CharacterMovement.h"
#include "characters/InputController.h"
#include "core/GameEventsSystem.h"
#include "core/SystemTracker.h"
#include "course/DeathBox.h"
#include "match/GameLoop.h"
#include "match/GameManager.h"
#include "match/GameSceneBuilder.h"
#include "match/LevelData.h"
#include "match/MatchmakingStatus.h"
#include "match/StartMatchCountDown.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/input/Input.h"
#include "platform/object/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/Engine.h"
#include "platform/time/Time.h"
#include "store/StoreController.h"

namespace kivo::app {

namespace {

constexpr int kObstacleMask = 1 << 10;
constexpr int kTableMask = 1 << 11;
constexpr int kScreenWidth = 720;
constexpr int kScreenHeight = 1280;
constexpr int kFinger = 0;

// Listens to the level loop's events for the simulator.
class SimProbe : public Component {
  public:
    Ref<Character> player;
    bool finished = false;
    bool resultsReady = false;
    double finishTime = 0;
    int place = 0;
    int racers = 0;
    int deaths = 0;
    int botDeaths = 0;
    int botRespawns = 0;
    std::set<const Character*> botsFinished;

    void Listen() {
        GameEventsSystem<LevelSystemEvent, Character*>::Instance().Subscribe(
            LevelSystemEvent::LevelCompleted, {this, &SimProbe::OnLevelCompleted}, true);
        GameEventsSystem<LevelSystemEvent, Character*>::Instance().Subscribe(
            LevelSystemEvent::BotLevelCompleted, {this, &SimProbe::OnBotLevelCompleted}, true);
        GameEventsSystem<GameLoopEvent, Character*>::Instance().Subscribe(
            GameLoopEvent::EndGame, {this, &SimProbe::OnEndGame}, true);
        GameEventsSystem<GameLoopEvent, Character*>::Instance().Subscribe(
            GameLoopEvent::CharacterRespawned, {this, &SimProbe::OnRespawned}, true);
        GameEventsSystem<GameManager::Event, bool>::Instance().Subscribe(
            GameManager::Event::ResultScreenShowed, {this, &SimProbe::OnResultScreen}, true);
    }
    void StartLevel() {
        finished = resultsReady = false;
        place = racers = deaths = botDeaths = botRespawns = 0;
        botsFinished.clear();
    }

  private:
    void OnLevelCompleted(Character* runner) {
        if (finished || !runner || runner != player.get()) {
            return;
        }
        finished = true;
        finishTime = Time::timeAsDouble();
        if (GameManager* manager = GameManager::Instance()) {
            place = manager->GetCharacterRunPosition();
            racers = manager->GetAllCharactersInRunCount();
        }
    }
    void OnBotLevelCompleted(Character* runner) {
        if (runner && runner != player.get()) {
            botsFinished.insert(runner);
        }
    }
    // A runner that dies in a death box dies twice at once; only the first
    // call finds it still active.
    void OnEndGame(Character* runner) {
        if (!runner || !runner->IsActive()) {
            return;
        }
        if (runner == player.get()) {
            ++deaths;
        } else {
            ++botDeaths;
        }
    }
    void OnRespawned(Character* runner) {
        if (runner && runner != player.get()) {
            ++botRespawns;
        }
    }
    void OnResultScreen(bool) { resultsReady = true; }
};

// Steers the player's runner as a finger would: holds a finger on the course
// and drags it left or right towards the lane that the ray casts ahead find
// clear of holes, death boxes and obstacles; lifts it to wait when every lane
// is blocked right in front.
class Autopilot {
  public:
    explicit Autopilot(Character& runner) : runner_(&runner) {}

    // Injects this frame's touch; `racing` is false outside a race.
    void Drive(bool racing) {
        Character* runner = runner_.get();
        CharacterMovement* movement = runner ? runner->GetComponent<CharacterMovement>() : nullptr;
        auto* touches = runner ? runner->GetComponent<InputController>() : nullptr;
        if (!racing || !movement || !touches) {
            Lift();
            return;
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
        if (!down_) {
            // Press on the course in front of the runner.
            touch_ = {kScreenWidth * 0.5f, kScreenHeight * 0.35f};
            input::InjectTouch(kFinger, touch_, TouchPhase::Began);
            down_ = true;
            framesUnpressed_ = 0;
            return;
        }
        // The drag that puts the movement's lateral target on the chosen lane.
        const float range = movement->maxPositionOffset;
        const InputData& start = movement->initialInput;
        float n =
            range > 0 ? target_ / range - start.characterPosition.x + start.normalizedInput.x : 0;
        n = std::clamp(n, -1.0f, 1.0f);
        const Vector2 next{(n + 1) * 0.5f * static_cast<float>(kScreenWidth), touch_.y};
        input::InjectTouch(kFinger, next,
                           next == touch_ ? TouchPhase::Stationary : TouchPhase::Moved);
        touch_ = next;
    }

    void Lift() {
        if (down_) {
            input::InjectTouch(kFinger, touch_, TouchPhase::Ended);
            down_ = false;
        }
    }

  private:
    static constexpr int kDecisionFrames = 8;
    static constexpr float kLookAhead = 16;
    static constexpr float kTurnLength = 4;  // ahead of the runner where a lane change is made
    static constexpr float kLaneStep = 1.5f;
    static constexpr float kLaneLimit = 9;
    static constexpr float kMaxGap = 2.5f;
    static constexpr float kGroundStep = 1.25f;

    // Nearest distance along the segment to an obstacle or a death box.
    static float Hazard(const Vector3& from, const Vector3& to, bool& obstacle) {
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
                obstacle = true;
            }
        }
        // Flat death boxes on the table (zapper strips) and low loose solids (sponges).
        for (const RaycastHit& hit :
             Physics::RaycastAll(from + Vector3(0, 0.15f, 0), dir, length, kDefaultMask,
                                 QueryTriggerInteraction::Collide)) {
            if (hit.distance >= nearest || !hit.collider) {
                break;
            }
            if (!hit.collider->isTrigger()) {
                nearest = hit.distance;
                obstacle = true;
                break;
            }
            if (hit.gameObject()->GetComponentInParent<DeathBox>()) {
                nearest = hit.distance;
                obstacle = false;
                break;
            }
        }
        return nearest;
    }

    // Whether there is something to run on under the point, about level with
    // the runner: the table, or an obstacle such as a turning disc.
    static bool Ground(const Vector3& p, float x, float z) {
        RaycastHit hit;
        return Physics::Raycast({x, p.y + 3, z}, {0, -1, 0}, 6, kTableMask | kObstacleMask, &hit) &&
               hit.point.y > p.y - 1.2f && hit.point.y < p.y + 1.2f;
    }

    struct Lane {
        float clear = 0;        // how far the lane is safe, up to kLookAhead
        bool obstacle = false;  // what ends it is an obstacle (which may move away)
    };

    // How far along the lane (a turn to x over kTurnLength, then straight)
    // the runner can go safely. A runner at speed clears a short gap, so only
    // a hole longer than kMaxGap ends the lane.
    static Lane Probe(const Vector3& p, float x) {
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
        float holeStart = -1;
        for (float d = kGroundStep; d < lane.clear; d += kGroundStep) {
            const float sx = math::Lerp(p.x, x, std::clamp(d / turnLength, 0.0f, 1.0f));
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

    static float Score(const Vector3& p, float x, const Lane& lane) {
        return lane.clear * 3 - std::fabs(x - p.x) * 0.4f - std::fabs(x) * 0.1f;
    }

    void Decide(const Character& runner) {
        const Vector3 p = runner.transform().position();
        // Stuck against something the probes cannot steer round (a sponge
        // pushed into a corner): break away towards the far side for a while.
        if (p.z > progressZ_ + 0.5f || p.z < progressZ_ - 3) {
            progressZ_ = p.z;
            stuckFrames_ = 0;
        } else if (down_) {
            stuckFrames_ += kDecisionFrames;
        }
        if (breakAwayFrames_ > 0) {
            breakAwayFrames_ -= kDecisionFrames;
            waiting_ = false;
            return;
        }
        if (stuckFrames_ >= kStuckFrames) {
            stuckFrames_ = 0;
            progressZ_ = p.z;
            target_ = p.x > 0 ? -kLaneLimit * 0.6f : kLaneLimit * 0.6f;
            breakAwayFrames_ = kBreakAwayFrames;
            waiting_ = false;
            return;
        }
        float best = target_;
        Lane bestLane = Probe(p, target_);
        // A lane clear as far as the probes look is kept; only a blocked one
        // makes the autopilot look round the others.
        if (bestLane.clear < kLookAhead) {
            float bestScore = Score(p, target_, bestLane) + 1.5f;  // hold unless clearly better
            for (float x = -kLaneLimit; x <= kLaneLimit; x += kLaneStep) {
                // A lane that could not beat the best even if clear all the way is not probed.
                if (Score(p, x, Lane{kLookAhead, false}) <= bestScore) {
                    continue;
                }
                const Lane lane = Probe(p, x);
                const float s = Score(p, x, lane);
                if (s > bestScore) {
                    best = x;
                    bestScore = s;
                    bestLane = lane;
                }
            }
        }
        target_ = best;
        // An obstacle just ahead on every lane: wait for it to move away
        // (sliding walls, sweeping bars), but never for long.
        const bool blocked = bestLane.obstacle && bestLane.clear < 3.5f;
        waitFrames_ = blocked ? waitFrames_ + kDecisionFrames : 0;
        waiting_ = blocked && waitFrames_ < kMaxWaitFrames;
    }

    static constexpr int kDefaultMask = 1 << 0;
    static constexpr int kMaxWaitFrames = 240;
    static constexpr int kStuckFrames = 120;
    static constexpr int kBreakAwayFrames = 90;

    Ref<Character> runner_;
    bool down_ = false;
    bool waiting_ = false;
    int waitFrames_ = 0;
    Vector2 touch_{0, 0};
    float target_ = 0;
    int framesSinceDecision_ = kDecisionFrames;
    int framesUnpressed_ = 0;
    float progressZ_ = -1e9f;
    int stuckFrames_ = 0;
    int breakAwayFrames_ = 0;
};

float BotProgress(const GameManager& manager) {
    float sum = 0;
    int count = 0;
    for (const auto& entry : manager.standings()) {
        Character* c = entry.character.get();
        if (c && c != manager.PlayerCharacter()) {
            sum += entry.distance;
            ++count;
        }
    }
    return count ? sum / static_cast<float>(count) : 0;
}

int CharactersOpen() {
    int open = 0;
    for (CharacterType type : EnumValues<CharacterType>()) {
        if (type != CharacterType::NONE && StoreController::IsOpenned(type)) {
            ++open;
        }
    }
    return open;
}

}  // namespace

SimSummary RunSim(const SimOptions& options, const std::function<void(const SimLevel&)>& onLevel) {
    using Clock = std::chrono::steady_clock;
    const auto wallStart = Clock::now();
    if (options.seed) {
        Random::InitState(*options.seed);
    }
    SystemTracker::ClearAll();
    input::Reset();
    input::SetScreenSize(kScreenWidth, kScreenHeight);

    SimSummary summary;
    {
        Engine engine;
        engine.onInput = [] { input::BeginFrame(); };
        GameSceneOptions scene;
        scene.tuningFile = DefaultTuningFile();
        scene.course = LoadCourse();
        RegisterGameScene(engine, scene);
        engine.LoadScene("Game");
        engine.RunFrames(1);

        GameManager* manager = GameManager::Instance();
        Character* player = manager ? manager->PlayerCharacter() : nullptr;
        auto* matchmaking = engine.scene().FindObjectOfType<MatchmakingStatus>(true);
        auto* countDown = engine.scene().FindObjectOfType<StartMatchCountDown>(true);
        if (!manager || !player || !matchmaking || !countDown) {
            throw std::runtime_error("the game scene has no runner, matchmaking or countdown");
        }
        SimProbe& probe = engine.scene().CreateGameObject("Sim").AddComponent<SimProbe>();
        probe.player = player;
        probe.Listen();
        bool started = false;
        // The main screen's sequence: matchmaking, then the countdown, then the race.
        matchmaking->onMatchMakingFinished.AddListener(
            [countDown] { countDown->StartCountDown(); });
        countDown->onCountDownFinished.AddListener([&started] {
            started = true;
            if (GameManager* m = GameManager::Instance()) {
                m->StartGame();
            }
        });
        Autopilot autopilot(*player);
        auto frame = [&](bool racing) {
            autopilot.Drive(racing);
            engine.Frame(Engine::kHeadlessFrameTime);
        };
        auto runUntil = [&](const std::function<bool()>& done, float seconds, bool racing) {
            const double end = Time::timeAsDouble() + seconds;
            while (!done()) {
                if (Time::timeAsDouble() >= end) {
                    return false;
                }
                frame(racing);
            }
            return true;
        };

        for (int i = 0; i < options.levels; ++i) {
            SimLevel result;
            result.level = manager->GetCurrentLevel();
            const int coinsAtStart = manager->Coins();
            // The racers of the new course report their first progress.
            runUntil([] { return false; }, 0.5f, false);
            probe.StartLevel();
            started = false;
            matchmaking->StartMatchmaking();
            runUntil([&] { return started; }, 30, false);
            const double raceStart = Time::timeAsDouble();
            result.bots = manager->GetAllCharactersInRunCount() - 1;
            result.won = runUntil([&] { return probe.finished; }, options.maxRaceSeconds, true);
            autopilot.Lift();
            result.deaths = probe.deaths;
            result.botDeaths = probe.botDeaths;
            result.botProgress = BotProgress(*manager);
            if (result.won) {
                result.raceTime = static_cast<float>(probe.finishTime - raceStart);
                result.place = probe.place;
                result.racers = probe.racers;
                runUntil([&] { return probe.resultsReady; }, 30, false);
            } else {
                result.raceTime = static_cast<float>(Time::timeAsDouble() - raceStart);
                result.place = manager->GetCharacterRunPosition();
                result.racers = manager->GetAllCharactersInRunCount();
            }
            result.botRespawns = probe.botRespawns;
            result.botsFinished = static_cast<int>(probe.botsFinished.size());
            result.coins = manager->Coins() - coinsAtStart;
            summary.levels.push_back(result);
            summary.levelsWon += result.won ? 1 : 0;
            if (onLevel) {
                onLevel(result);
            }
            if (!result.won) {
                break;
            }
            Preferences::Checkpoint();
            manager->ContinueToNextLevel();
        }
        summary.coins = manager->Coins();
        summary.currentLevel = manager->GetCurrentLevel();
        summary.charactersOpen = CharactersOpen();
        summary.gameSeconds = Time::timeAsDouble();
    }
    SystemTracker::ClearAll();
    input::Reset();
    summary.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    return summary;
}

namespace {

std::string LevelLine(const SimLevel& l) {
    return fmt::format(
        "level {:>3}  {}  place {:>2} of {:>2}  time {:6.1f} s  deaths {:>2}  coins {:>4}  "
        "bots {:>2} (deaths {}, respawns {}, finished {})",
        l.level, l.won ? "won " : "LOST", l.place, l.racers, l.raceTime, l.deaths, l.coins, l.bots,
        l.botDeaths, l.botRespawns, l.botsFinished);
}

// Hundredths are enough for times and shares.
double Rounded(double value) {
    return std::round(value * 100) / 100;
}

nlohmann::ordered_json LevelJson(const SimLevel& l) {
    return {{"level", l.level},
            {"won", l.won},
            {"place", l.place},
            {"racers", l.racers},
            {"raceTime", Rounded(l.raceTime)},
            {"deaths", l.deaths},
            {"coins", l.coins},
            {"bots", l.bots},
            {"botDeaths", l.botDeaths},
            {"botRespawns", l.botRespawns},
            {"botsFinished", l.botsFinished},
            {"botProgress", Rounded(l.botProgress)}};
}

}  // namespace

int RunSimCommand(const SimOptions& options, std::FILE* out, std::FILE* err) {
    Log::SetQuiet(true);
    std::filesystem::path folder;
    try {
        folder = DataFolder::Prepare(DataFolder::FromEnvironment(options.dataDir));
    } catch (const DataFolderError& e) {
        fmt::print(err, "kivo sim: {}\n", e.what());
        return 2;
    }
    if (!Preferences::Open(folder)) {
        fmt::print(err, "kivo sim: cannot open the preferences in {}\n", folder.string());
        return 1;
    }
    SimSummary summary;
    try {
        summary = RunSim(options, [&](const SimLevel& level) {
            if (!options.json) {
                fmt::print(out, "{}\n", LevelLine(level));
                std::fflush(out);
            }
        });
    } catch (const std::exception& e) {
        Preferences::Close();
        fmt::print(err, "kivo sim: {}\n", e.what());
        return 1;
    }
    Preferences::Close();
    if (options.json) {
        nlohmann::ordered_json levels = nlohmann::ordered_json::array();
        for (const SimLevel& l : summary.levels) {
            levels.push_back(LevelJson(l));
        }
        nlohmann::ordered_json doc = {{"levels", levels},
                                      {"summary",
                                       {{"levelsPlayed", summary.levels.size()},
                                        {"levelsWon", summary.levelsWon},
                                        {"coins", summary.coins},
                                        {"charactersOpen", summary.charactersOpen},
                                        {"currentLevel", summary.currentLevel},
                                        {"gameSeconds", Rounded(summary.gameSeconds)},
                                        {"wallSeconds", Rounded(summary.wallSeconds)},
                                        {"speed", Rounded(summary.speed())}}}};
        fmt::print(out, "{}\n", doc.dump());
    } else {
        fmt::print(out,
                   "won {} of {} levels  coins {}  characters open {}  game time {:.1f} s  "
                   "wall time {:.2f} s  speed {:.0f} game s per wall s\n",
                   summary.levelsWon, summary.levels.size(), summary.coins, summary.charactersOpen,
                   summary.gameSeconds, summary.wallSeconds, summary.speed());
    }
    const bool allWon = summary.levelsWon == options.levels;
    return allWon ? 0 : 1;
}

}  // namespace kivo::app
