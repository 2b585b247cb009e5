/*
 * Plays levels unattended, with an autopilot at the controls, and reports the run as text, JSON or
 * an HTML page. RunSimCommand prepares and locks the data folder, opens the preferences and calls
 * RunSim, which waits for one game state after another with RunUntil while a probe counts the
 * race's events. Order matters throughout: each level's figures are read at set points between the
 * press of play and the move to the next level, and the totals are taken while the engine still
 * exists. The run ends early at the first level that is not won.
 */
#include "app/SimCommand.h"

#include <fmt/format.h>

#include <time.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "app/Autopilot.h"
#include "app/SimReport.h"
#include "characters/Character.h"
#include "core/GameEventsSystem.h"
#include "core/GameLoop.h"
#include "core/LevelData.h"
#include "core/StartupManager.h"
#include "core/SystemTracker.h"
#include "course/LevelGenerator.h"
#include "match/GameManager.h"
#include "match/RunCounters.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/devices/AdMediation.h"
#include "platform/devices/Analytics.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/Preferences.h"
#include "platform/time/Time.h"
#include "screens/MainScreen.h"
#include "store/StoreController.h"

namespace kivo::app {

namespace {

// User and system CPU time of the process so far.
double ProcessCpuSeconds() {
    // Seconds and nanoseconds are joined into one figure: 2 s and 500000000 ns give 2.5.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr int kScreenWidth = 720;
constexpr int kScreenHeight = 1280;
// Game seconds a level may take to start its race (the matchmaking and the
// countdown), and a finished race to bring its results.
constexpr float kStartSeconds = 30;
constexpr float kResultsSeconds = 30;
// Game seconds the result screen may take to be answered: each of its offers
// may play a rewarded video.
constexpr float kAnswerSeconds = 120;

// Listens to the level loop's events for the simulator.
class SimProbe : public Component {
  public:
    // Must be set before events arrive: the handlers tell the player from the bots by comparing
    // with it, so without it every runner would pass for a bot.
    Ref<Character> player;
    bool finished = false;
    double finishTime = 0;
    int place = 0;
    int racers = 0;
    int deaths = 0;
    int botDeaths = 0;
    int botRespawns = 0;
    // A set, so that a bot reported twice for one race counts once. The pointers serve only as
    // identities and are not followed.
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
    }
    // Clears the counts for the next race. finishTime may keep its old value, because RunSim reads
    // it only once `finished` is true again.
    void StartLevel() {
        finished = false;
        place = racers = deaths = botDeaths = botRespawns = 0;
        botsFinished.clear();
    }

  private:
    // Only the player's first finish of a level counts. Place and field size are read inside the
    // event, so they describe the moment of finishing and not a later point when other runners
    // have moved on.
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
};

// Mean distance of the bots in the standings. Entries whose character is gone are left out of both
// sum and count: bots at 40 and 60 give 50 even if a third has vanished. Without bots the result
// is 0, not a division by zero.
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

// Adds the characters open now that `seen` does not hold yet, at `level`,
// to the run's list and to the level's.
void NoteOpenings(std::set<CharacterType>& seen, std::vector<std::pair<CharacterType, int>>& opened,
                  int level, std::vector<CharacterType>* levelOpened = nullptr) {
    for (CharacterType type : StoreController::GetCharacterTypes()) {
        // The order of the two tests matters: a character is put into `seen` only once it is open,
        // so one that is still closed can be reported at a later level.
        if (StoreController::IsOpenned(type) && seen.insert(type).second) {
            opened.emplace_back(type, level);
            if (levelOpened) {
                levelOpened->push_back(type);
            }
        }
    }
}

// Counts the hard blocks of the sequence generated last, so it has to be asked while the level in
// question is still the newest one. Without a generator it is 0.
int HardBlocks(const GameManager& manager) {
    const LevelGenerator* generator = manager.GetComponent<LevelGenerator>();
    if (!generator) {
        return 0;
    }
    const auto& sequence = generator->lastSequence();
    return static_cast<int>(
        std::count_if(sequence.begin(), sequence.end(), [](const Block& b) { return b.IsHard(); }));
}

// FNV-1a over the bytes of plain values.
class Digest {
  public:
    // Hashes the object's own bytes, so it suits numbers, bools and enums, but not types with
    // padding or pointers inside. Both the order of the calls and the width of each type shape the
    // result: an int adds four bytes where a bool adds one.
    template <typename T>
    Digest& Add(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof value; ++i) {
            // The product is meant to wrap around at 64 bits, which unsigned arithmetic defines.
            hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ull;
        }
        return *this;
    }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};

// Boils a finished race down to one number, so that two runs can be compared level by level. It
// covers the result fields added here and each runner's distance, type, active state and position;
// race time and reward are not part of it. Changing the fields or their order changes every
// digest, and an entry whose character is gone adds only its distance.
uint64_t LevelDigest(const GameManager& manager, const SimLevel& level) {
    Digest digest;
    digest.Add(level.level).Add(level.won).Add(level.place).Add(level.racers);
    digest.Add(level.deaths).Add(level.coins);
    for (const auto& entry : manager.standings()) {
        const Character* c = entry.character.get();
        digest.Add(entry.distance);
        if (c) {
            const Vector3 p = c->transform().position();
            digest.Add(EnumInt(c->GetCharacterType()))
                .Add(c->IsActive())
                .Add(p.x)
                .Add(p.y)
                .Add(p.z);
        }
    }
    return digest.value();
}

// Counts everything open now, including what was open before the run, so the figure can be larger
// than the run's list of openings.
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

// Plays up to options.levels levels and calls `onLevel` after each, the lost one included. A race
// not finished in time is an ordinary result, while a game that fails to load or to reach an
// expected state in time throws.
SimSummary RunSim(const SimOptions& options, const std::function<void(const SimLevel&)>& onLevel) {
    using Clock = std::chrono::steady_clock;
    using State = MainScreen::State;
    const auto wallStart = Clock::now();
    const double cpuStart = ProcessCpuSeconds();
    if (options.seed) {
        // Seeded before the engine and its scenes exist, so that whatever they draw while being
        // built follows from the seed too. Without a seed the random state stays as it is.
        Random::InitState(*options.seed);
    }
    // This state belongs to the process and not to an engine, so an earlier run in the same
    // process could otherwise leak into this one.
    SystemTracker::ClearAll();
    ResetRunCounters();
    input::Reset();
    input::SetScreenSize(kScreenWidth, kScreenHeight);

    SimSummary summary;
    {
        // The engine lives only inside this block. It is gone before the trackers are cleared and
        // the clocks are read below, so the wall and CPU times include its teardown, while
        // `summary` outlives it.
        Engine engine;
        engine.onInput = [] { input::BeginFrame(); };
        engine.scene().SetDrawn(options.drawn);
        engine.SetProfiling(options.profile);
        GameSetup setup;
        setup.autopilot = true;
        setup.rateAnswer = options.rateAnswer;
        setup.visitStore = options.visitStore;
        setup.onGameScene = [bots = options.bots](Scene& scene) {
            auto* manager = scene.FindObjectOfType<GameManager>(true);
            // Zero bots in the options leaves the game's own field size alone.
            if (manager && bots > 0) {
                manager->settings.debugFieldBots = bots;
            }
        };
        // None fills no ad at all; Skip fills each request but closes the ad at once; Watch fills
        // it and watches to the end.
        setup.scriptAds = [ads = options.ads](AdMediationSettings& sdk) {
            sdk.fills.clear();
            sdk.fillRate = ads == SimAds::None ? 0.0f : 1.0f;
            sdk.viewer = ads == SimAds::Skip ? AdViewer::CloseAtOnce : AdViewer::WatchToEnd;
        };
        RegisterGameScenes(engine, setup);
        engine.LoadScene(kStartupScene);
        auto* startup = engine.scene().FindObjectOfType<StartupManager>();
        // The scene's name is tested first on purpose: `startup` belongs to the startup scene, so
        // it is asked only while the game scene is not yet there. The check below keeps the same
        // order.
        engine.RunUntil(
            [&] { return engine.scene().name() == kGameScene || (startup && startup->failed()); },
            1);
        if (startup && engine.scene().name() != kGameScene) {
            throw std::runtime_error(startup->failed() ? startup->error()
                                                       : "the game scene did not load");
        }
        GameManager* manager = GameManager::Instance();
        Character* player = manager ? manager->PlayerCharacter() : nullptr;
        auto* main = engine.scene().FindObjectOfType<MainScreen>(true);
        auto* autopilot = engine.scene().FindObjectOfType<Autopilot>();
        // These pointers are used for all levels of the run, so the game scene must stay loaded
        // until the loop is over.
        if (!manager || !player || !main || !autopilot) {
            throw std::runtime_error("the game scene has no runner, main screen or autopilot");
        }
        // A run that skips the ads takes the no-thanks paths.
        autopilot->takeAds = options.ads != SimAds::Skip;
        SimProbe& probe = engine.scene().CreateGameObject("Sim").AddComponent<SimProbe>();
        probe.player = player;
        probe.Listen();
        // What was open before the run is not news.
        std::set<CharacterType> seen;
        // This first call only fills `seen`; its list and its level 0 are thrown away.
        std::vector<std::pair<CharacterType, int>> ignored;
        NoteOpenings(seen, ignored, 0);
        // A running count, not a flag: each level remembers the value it started from and waits
        // for a rise above it.
        int continues = 0;
        GameEventsSystem<GameLoopEvent, bool>::Instance().Subscribe(
            GameLoopEvent::ContinueGame,
            EventHandler<bool>::Bind(&probe, "sim-continue", [&continues](bool) { ++continues; }),
            true);

        // The worst frame since the last level change, while one is open.
        std::optional<double> changeWorst;
        // Called from the conditions of the two waits before a race, so it sees the frames they
        // step through. It does nothing until a level change has opened the measurement.
        const auto noteFrame = [&] {
            if (changeWorst) {
                changeWorst = std::max(*changeWorst, engine.profile().lastFrameCpu);
            }
        };
        for (int i = 0; i < options.levels; ++i) {
            SimLevel result;
            // The autopilot presses play; this loop only waits for the state that follows.
            if (!engine.RunUntil(
                    [&] {
                        noteFrame();
                        return main->state() == State::MatchmakingInProgress;
                    },
                    kStartSeconds)) {
                throw std::runtime_error("play was not pressed");
            }
            result.level = manager->GetCurrentLevel();
            // Bought in the store before play.
            NoteOpenings(seen, summary.opened, result.level, &result.opened);
            result.hazards = HardBlocks(*manager);
            // Taken after play was pressed, so coins spent in the store beforehand do not lower
            // this level's earnings.
            const int coinsAtStart = manager->Coins();
            // Cleared only now, so events from between the previous race and this press of play
            // are dropped.
            probe.StartLevel();
            if (!engine.RunUntil(
                    [&] {
                        noteFrame();
                        return main->state() == State::GameStarted;
                    },
                    kStartSeconds)) {
                throw std::runtime_error("the race did not start");
            }
            // Closes the measurement opened at the previous level's change. The first level has
            // none, and the one opened after the last level is not recorded, so three won levels
            // give at most two worst frames.
            if (changeWorst) {
                summary.levelChangeWorstFrames.push_back(*changeWorst);
                changeWorst.reset();
            }
            const double raceStart = Time::timeAsDouble();
            // The count includes the player: 20 runners mean 19 bots.
            result.bots = manager->GetAllCharactersInRunCount() - 1;
            // "Won" means that the player reached the finish within maxRaceSeconds, whatever the
            // place: a tenth place still counts.
            result.won = engine.RunUntil([&] { return probe.finished; }, options.maxRaceSeconds);
            // Deaths and bot progress are read as soon as the race ends, before the wait for the
            // results lets the bots run on.
            result.deaths = probe.deaths;
            result.botDeaths = probe.botDeaths;
            result.botProgress = BotProgress(*manager);
            if (result.won) {
                // Uses the time noted in the finish event: a start at 12.5 s and a finish at 54.0
                // s give 41.5 s.
                result.raceTime = static_cast<float>(probe.finishTime - raceStart);
                result.place = probe.place;
                result.racers = probe.racers;
                if (!engine.RunUntil([&] { return main->state() == State::ResultsScreen; },
                                     kResultsSeconds)) {
                    throw std::runtime_error("the results of the race did not come");
                }
            } else {
                // No finish time exists here, so the time spent is recorded, about maxRaceSeconds,
                // with the place held at that moment.
                result.raceTime = static_cast<float>(Time::timeAsDouble() - raceStart);
                result.place = manager->GetCharacterRunPosition();
                result.racers = manager->GetAllCharactersInRunCount();
            }
            // Read after the wait for the results, unlike the deaths above, so bots that respawn
            // or finish in that stretch are included.
            result.botRespawns = probe.botRespawns;
            result.botsFinished = static_cast<int>(probe.botsFinished.size());
            const int coinsAtResults = manager->Coins();
            // The race as it ended (the next level empties the standings).
            result.coins = coinsAtResults - coinsAtStart;
            // Taken while result.coins still holds the race's coins alone; the reward is added
            // below. With 100 coins at the start, 130 at the results and 180 after the answer, the
            // digest covers 30, while the level ends up with coins 80 and reward 50.
            result.digest = LevelDigest(*manager, result);
            // The autopilot answers the result screen, which pays the
            // level's reward, and continues to the next level.
            const int continuesBefore = continues;
            // A lost race has no result screen to answer, so waiting for one would only run into
            // the time limit.
            if (result.won &&
                !engine.RunUntil([&] { return continues > continuesBefore; }, kAnswerSeconds)) {
                throw std::runtime_error("the result screen was not answered");
            }
            // The last frame is the one in which the wait above saw the continue. Its CPU time is
            // kept as the level change itself and also starts the search for the worst frame up to
            // the next race.
            if (options.profile && result.won) {
                summary.levelChangeFrames.push_back(engine.profile().lastFrameCpu);
                changeWorst = engine.profile().lastFrameCpu;
            }
            // After a lost race no frame has run since coinsAtResults was read, so the reward
            // comes out as 0.
            result.coins = manager->Coins() - coinsAtStart;
            result.reward = manager->Coins() - coinsAtResults;
            // Reached by the level just completed.
            NoteOpenings(seen, summary.opened, manager->GetCurrentLevel(), &result.opened);
            summary.levels.push_back(result);
            summary.levelsWon += result.won ? 1 : 0;
            if (onLevel) {
                onLevel(result);
            }
            // The lost level is already stored and reported at this point, so it counts as played
            // but not as won.
            if (!result.won) {
                break;
            }
        }
        summary.coins = manager->Coins();
        summary.currentLevel = manager->GetCurrentLevel();
        summary.charactersOpen = CharactersOpen();
        summary.playPresses = autopilot->playPresses();
        summary.rateAnswers = autopilot->rateAnswers();
        summary.storePurchases = autopilot->storePurchases();
        // Reads the game clock and does not add up race times, so menus and waits between races
        // are included.
        summary.gameSeconds = Time::timeAsDouble();
        summary.physicsSeconds = engine.profile().physics;
        summary.hookSeconds = engine.profile().hooks;
        summary.restSeconds = engine.profile().rest;
        summary.interstitials = AdMediation::stats().interstitialsShown;
        summary.rewardedVideos = AdMediation::stats().rewardedVideosShown;
    }
    SystemTracker::ClearAll();
    input::Reset();
    summary.wallSeconds = std::chrono::duration<double>(Clock::now() - wallStart).count();
    summary.cpuSeconds = ProcessCpuSeconds() - cpuStart;
    return summary;
}

namespace {

// "Egg_Brown at level 9, Banana at level 12", or "none".
std::string OpenedText(const std::vector<std::pair<CharacterType, int>>& opened) {
    std::string text;
    for (const auto& [type, level] : opened) {
        text += fmt::format("{}{} at level {}", text.empty() ? "" : ", ", EnumName(type), level);
    }
    return text.empty() ? "none" : text;
}

// Created as an array explicitly, because a default JSON value would print as null when nothing
// was opened.
nlohmann::ordered_json OpenedJson(const std::vector<std::pair<CharacterType, int>>& opened) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [type, level] : opened) {
        list.push_back({{"character", EnumName(type)}, {"level", level}});
    }
    return list;
}

std::string LevelLine(const SimLevel& l) {
    // "won " carries a trailing space to match the width of "LOST" and keep the columns aligned.
    return fmt::format(
        "level {:>3}  {}  place {:>2} of {:>2}  time {:6.1f} s  deaths {:>2}  coins {:>4} "
        "(reward {:>4})  bots {:>2} (deaths {}, respawns {}, finished {})",
        l.level, l.won ? "won " : "LOST", l.place, l.racers, l.raceTime, l.deaths, l.coins,
        l.reward, l.bots, l.botDeaths, l.botRespawns, l.botsFinished);
}

// Hundredths are enough for times and shares.
double Rounded(double value) {
    // For example, 41.237 becomes 41.24.
    return std::round(value * 100) / 100;
}

nlohmann::ordered_json OpenedNames(const std::vector<CharacterType>& opened) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (CharacterType type : opened) {
        list.push_back(EnumName(type));
    }
    return list;
}

nlohmann::ordered_json FiguresJson(const SimFigures& f) {
    return {{"shareInBand", Rounded(f.shareInBand)},
            {"racesTooLong", f.racesTooLong},
            {"longestRace", Rounded(f.longestRace)},
            {"shareTopHalf", Rounded(f.shareTopHalf)},
            {"shareFirst", Rounded(f.shareFirst)},
            {"botsFinishedShare", Rounded(f.botsFinishedShare)},
            {"racesNoBotFinished", f.racesNoBotFinished},
            {"fewestRacers", f.fewestRacers},
            {"earlyRaceTime", Rounded(f.earlyRaceTime)},
            {"lateRaceTime", Rounded(f.lateRaceTime)},
            {"earlyHazards", Rounded(f.earlyHazards)},
            {"lateHazards", Rounded(f.lateHazards)}};
}

// Without a default case, a compiler can point out a value added to the enum but not here. The
// final return covers a value outside the enum.
const char* AdsName(SimAds ads) {
    switch (ads) {
        case SimAds::Watch:
            return "watch";
        case SimAds::Skip:
            return "skip";
        case SimAds::None:
            return "none";
    }
    return "watch";
}

// Writes `text` to `path`; false with the reason in `err` when it cannot.
bool WriteOutput(const std::string& path, const std::string& text, const char* what,
                 std::FILE* err) {
    // Replaces an existing file; binary mode keeps the line ends as they are in `text`.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered data may reach the disk only at the close, so a full disk can show up here even
    // after fwrite succeeded.
    if (file && std::fclose(file) != 0) {
        ok = false;
    }
    if (!ok) {
        fmt::print(err, "kivo sim: the {} could not be written to {}: {}\n", what, path,
                   std::strerror(errno));
    }
    return ok;
}

// The digest goes out as text of 16 hex digits, because many JSON readers hold numbers as doubles,
// which are exact only up to 2^53.
nlohmann::ordered_json LevelJson(const SimLevel& l) {
    return {{"level", l.level},
            {"won", l.won},
            {"place", l.place},
            {"racers", l.racers},
            {"raceTime", Rounded(l.raceTime)},
            {"deaths", l.deaths},
            {"coins", l.coins},
            {"reward", l.reward},
            {"bots", l.bots},
            {"hazards", l.hazards},
            {"botDeaths", l.botDeaths},
            {"botRespawns", l.botRespawns},
            {"botsFinished", l.botsFinished},
            {"botProgress", Rounded(l.botProgress)},
            {"opened", OpenedNames(l.opened)},
            {"digest", fmt::format("{:016x}", l.digest)}};
}

// What the data folder keeps after a run whose progress was not all saved.
struct Kept {
    // The same values stand in when the folder has no store or lacks the keys: a player at level 1
    // without coins.
    int level = 1;
    int coins = 0;
};

// Reads the folder afresh, so it reports what is really stored and not what the run had in memory.
// If the store cannot be read, the defaults stand and no error leaves this function.
Kept ReadKept(const std::filesystem::path& folder) {
    Kept kept;
    try {
        if (auto store = PreferencesStore::OpenReadOnly(folder)) {
            kept.level = store->GetInt("CurrentLevel", 1);
            kept.coins = store->GetInt("CoinsCount", 0);
        }
    } catch (const PreferencesError&) {
    }
    return kept;
}

}  // namespace

// Returns 2 when the data folder cannot be prepared or locked. It returns 1 when the preferences
// do not open, the run throws, progress is not saved, an output cannot be written or fewer levels
// are won than asked for, and 0 otherwise.
int RunSimCommand(const SimOptions& options, std::FILE* out, std::FILE* err) {
    Log::SetConsoleLevel(options.verbose ? LogLevel::Info : LogLevel::Error);
    std::filesystem::path folder;
    // Optional so that it can be filled inside the try block and still be held to the end of the
    // function. The log objects declared later are destroyed first, so they finish before the lock
    // is released.
    std::optional<DataFolderLock> lock;
    try {
        folder = DataFolder::Prepare(DataFolder::FromEnvironment(options.dataDir));
        lock.emplace(folder);
    } catch (const DataFolderError& e) {
        fmt::print(err, "kivo sim: {}\n", e.what());
        return 2;
    } catch (const DataFolderLockError& e) {
        fmt::print(err, "kivo sim: {}\n", e.what());
        return 2;
    }
    ScopedLogFile logFile(folder);
    if (!Preferences::Open(folder)) {
        fmt::print(err, "kivo sim: {}\n", Preferences::Problem());
        return 1;
    }
    ScopedAnalyticsLog analytics(folder);
    SimSummary summary;
    try {
        summary = RunSim(options, [&](const SimLevel& level) {
            // Level lines would spoil JSON printed to the same stream, so they are left out just
            // then; with a JSON file they are still printed.
            if (!(options.json && !options.jsonFile)) {
                fmt::print(out, "{}\n", LevelLine(level));
                // Shows each level as it ends even when the output is a pipe or a file, which
                // would otherwise be buffered.
                std::fflush(out);
            }
        });
    } catch (const std::exception& e) {
        Preferences::Close();
        fmt::print(err, "kivo sim: {}\n", e.what());
        return 1;
    }
    // Whether the progress was saved is known only after the close, so the problem text and the
    // kept values are read after it.
    const bool saved = Preferences::Close();
    const std::string problem = saved ? std::string() : Preferences::Problem();
    const Kept kept = saved ? Kept{} : ReadKept(folder);
    const bool jsonOut = options.json && !options.jsonFile;
    bool written = true;
    // Naming a JSON file is enough to get the document, even without the json option.
    if (options.json || options.jsonFile) {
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
                                        {"opened", OpenedJson(summary.opened)},
                                        {"storePurchases", summary.storePurchases},
                                        {"currentLevel", summary.currentLevel},
                                        {"playPresses", summary.playPresses},
                                        {"rateAnswers", summary.rateAnswers},
                                        {"gameSeconds", Rounded(summary.gameSeconds)},
                                        {"wallSeconds", Rounded(summary.wallSeconds)},
                                        {"speed", Rounded(summary.speed())},
                                        {"interstitials", summary.interstitials},
                                        {"rewardedVideos", summary.rewardedVideos},
                                        {"saved", saved}}},
                                      {"figures", FiguresJson(ComputeFigures(summary.levels))}};
        // These keys exist only when saving failed, so readers should test `saved` first.
        if (!saved) {
            doc["summary"]["saveProblem"] = problem;
            doc["summary"]["keptLevel"] = kept.level;
            doc["summary"]["keptCoins"] = kept.coins;
        }
        // One line without indentation. Bytes that are not valid UTF-8, as a path in the problem
        // text may hold, are replaced; the default handler would throw.
        const std::string text =
            doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        if (options.jsonFile) {
            written = WriteOutput(*options.jsonFile, text, "JSON", err) && written;
        } else {
            fmt::print(out, "{}", text);
        }
    }
    if (!jsonOut) {
        fmt::print(out,
                   "won {} of {} levels  coins {}  characters open {} (opened: {}; bought {})  "
                   "play pressed {}  rate prompts answered {}  game time {:.1f} s  "
                   "wall time {:.2f} s  speed {:.0f} game s per wall s  interstitials {}  "
                   "rewarded videos {}\n",
                   summary.levelsWon, summary.levels.size(), summary.coins, summary.charactersOpen,
                   OpenedText(summary.opened), summary.storePurchases, summary.playPresses,
                   summary.rateAnswers, summary.gameSeconds, summary.wallSeconds, summary.speed(),
                   summary.interstitials, summary.rewardedVideos);
        // A run without game time would divide by zero below.
        if (options.profile && summary.gameSeconds > 0) {
            // Turns seconds of the whole run into milliseconds per game second: 3 s of physics
            // over 600 game seconds is 3 * 1000 / 600 = 5 ms.
            const double perGameSecond = 1000 / summary.gameSeconds;
            fmt::print(out,
                       "profile per game second: physics {:.3f} ms  hooks {:.3f} ms  other game "
                       "code {:.3f} ms  (CPU {:.3f} ms: {:.0f} game s per CPU s)\n",
                       summary.physicsSeconds * perGameSecond, summary.hookSeconds * perGameSecond,
                       summary.restSeconds * perGameSecond, summary.cpuSeconds * perGameSecond,
                       summary.cpuSeconds > 0 ? summary.gameSeconds / summary.cpuSeconds : 0);
            // Takes its own copy, so sorting does not disturb the level order in `summary`, which
            // the report still uses.
            const auto printFrames = [&out](std::vector<double> frames, const char* what) {
                if (frames.empty()) {
                    return;
                }
                std::sort(frames.begin(), frames.end());
                // With an even count this is the upper of the two middle values: of four frames,
                // the third smallest.
                fmt::print(out, "profile {} CPU: median {:.2f} ms  max {:.2f} ms over {} levels\n",
                           what, frames[frames.size() / 2] * 1000, frames.back() * 1000,
                           frames.size());
            };
            printFrames(summary.levelChangeFrames, "level change frame");
            printFrames(summary.levelChangeWorstFrames,
                        "worst frame from a level change to the next race");
        }
        if (!saved) {
            fmt::print(out, "progress NOT saved: the data folder keeps level {} and {} coins\n",
                       kept.level, kept.coins);
        }
    }
    if (options.reportFile) {
        const std::string html =
            SimReportHtml(summary, SimReportHeader{options.seed, AdsName(options.ads)});
        // WriteOutput comes first in the condition, so the report is still written when the JSON
        // file has failed.
        written = WriteOutput(*options.reportFile, html, "report", err) && written;
    }
    // Comes after the outputs, so an unsaved run still delivers its figures before it fails.
    if (!saved) {
        fmt::print(err, "kivo sim: progress not saved: {}\n", problem);
        return 1;
    }
    // Compares with the levels asked for, not those played: ten asked for and the seventh lost
    // means 6 against 10, so the status is 1.
    const bool allWon = summary.levelsWon == options.levels;
    return allWon && written ? 0 : 1;
}

}  // namespace kivo::app
