#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/GameScenes.h"
#include "core/CharacterType.h"

namespace kivo::app {

// The most levels one run plays.
inline constexpr int kMaxSimLevels = 1000000;
// Most bots `--bots` sets: the start line and two rows ahead of it.
inline constexpr int kMaxSimBots = 20;

// How the run answers the ads: every ad is filled and watched to the end,
// every ad is filled and closed at once, or no ad is ever filled.
enum class SimAds { Watch, Skip, None };

struct SimOptions {
    int levels = 1;
    std::optional<uint64_t> seed;  // seeds the shared random generator
    std::optional<std::string> dataDir;
    // Print one JSON object instead of the lines; with jsonFile, write it there
    // and print the lines as well.
    bool json = false;
    std::optional<std::string> jsonFile;
    // Write the balance report (an HTML page with SVG plots) here.
    std::optional<std::string> reportFile;
    SimAds ads = SimAds::Watch;
    RateAnswer rateAnswer = RateAnswer::Later;
    // The autopilot buys coin characters in the store when it can afford one.
    bool visitStore = true;
    // The console shows every record, not only errors (kivo.log in the data
    // folder has them all either way).
    bool verbose = false;
    // A race that has not finished after this much game time stops the run.
    float maxRaceSeconds = 240;
    // Runs the visual-only components as in a window (there is still no
    // renderer): what is drawn must not change how the game plays.
    bool drawn = false;
    // Measures where the frames' time goes (SimSummary's profile).
    bool profile = false;
    // Above 0: every race has this many bots, all from its start line.
    int bots = 0;
};

// One level as the simulator played it.
struct SimLevel {
    int level = 0;
    bool won = false;
    int place = 0;
    int racers = 0;
    float raceTime = 0;  // game seconds from the start to the finishing table
    int deaths = 0;
    int coins = 0;   // coins earned in the level: its jewels and its reward
    int reward = 0;  // of them, paid on the result screen
    int bots = 0;
    // Hard blocks in the level's course.
    int hazards = 0;
    int botDeaths = 0;
    int botRespawns = 0;
    int botsFinished = 0;
    // How far along the course the bots got, on average (0 to 1).
    float botProgress = 0;
    // Characters that opened with this level: bought before its race or
    // reached by winning it.
    std::vector<CharacterType> opened;
    // A hash of how the level ended: the player's place, deaths and coins,
    // and each runner's look, distance and position in the standings. The
    // same seed over the same preferences gives the same digests.
    uint64_t digest = 0;
};

struct SimSummary {
    std::vector<SimLevel> levels;
    int levelsWon = 0;
    int coins = 0;  // the balance at the end
    int charactersOpen = 0;
    // The characters that opened during the run, in order, each with the
    // current level when it opened (a level character at its threshold, a
    // bought one at the level the store was visited before).
    std::vector<std::pair<CharacterType, int>> opened;
    int storePurchases = 0;
    int currentLevel = 0;
    // Taps on the main screen's play button, and answers to the rate prompt.
    int playPresses = 0;
    int rateAnswers = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    // Full-screen ads the player met.
    int interstitials = 0;
    int rewardedVideos = 0;
    // Game seconds per wall second.
    double speed() const { return wallSeconds > 0 ? gameSeconds / wallSeconds : 0; }
    // CPU seconds of the run (the process, from the start of the run).
    double cpuSeconds = 0;
    // With SimOptions::profile: seconds spent in the physics steps, in the
    // components' per-frame hooks and in the rest of the frames.
    double physicsSeconds = 0, hookSeconds = 0, restSeconds = 0;
    // With SimOptions::profile: the frame thread's CPU seconds in each frame
    // that went on to the next level (the new course, the checkpoint), and in
    // the worst frame from that one to the start of the next race (the course's
    // pieces starting, entering the physics, the menus and the countdown).
    std::vector<double> levelChangeFrames;
    std::vector<double> levelChangeWorstFrames;
};

// Plays `options.levels` levels of the game headless over the current
// preferences, from its start-up scene: an Autopilot presses play on the main
// screen (which runs the matchmaking and the countdown), steers the player's
// runner with injected touches, answers the rate prompt and continues from
// the result screen. Calls `onLevel` after every level. Stops early when a
// race does not finish in time (that level is reported as not won). Throws
// when the game cannot start (the start-up's fault) or stalls.
SimSummary RunSim(const SimOptions& options,
                  const std::function<void(const SimLevel&)>& onLevel = {});

// `kivo sim`: RunSim in the data folder's preferences, one line per level
// and a summary (or one JSON object). Holds the data folder's lock for the
// run. Returns 0 when every level was won and everything was saved; 1 when
// a race did not end or progress could not be saved (the summary then says
// what the data folder keeps, and the reason goes to `err`); 2 when the data
// folder cannot be made or another process holds it.
int RunSimCommand(const SimOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kivo::app
