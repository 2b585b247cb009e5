#include "app/SimCommand.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <unistd.h>

#include "app/SimReport.h"
#include "core/CharacterType.h"
#include "platform/assets/Assets.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Xvfb.h"
#include "support/CommandOutput.h"
#include "support/TempFolder.h"

namespace kivo::app {
namespace {

using kivo::testing::TempFolder;

// Runs the command with its output caught.
struct SimRun {
    int code = -1;
    std::string out, err;
};

SimRun RunSimCommandCaught(const SimOptions& options) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    SimRun run;
    run.code = RunSimCommand(options, out, err);
    for (auto [file, text] : {std::pair{out, &run.out}, std::pair{err, &run.err}}) {
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) {
            text->push_back(static_cast<char>(c));
        }
        std::fclose(file);
    }
    return run;
}

TEST(SimCommandTest, TenLevelsAreRacedAndWonWithBotsThatRaceDieAndRespawn) {
    TempFolder data;
    SimOptions options;
    options.levels = 10;
    options.seed = 2;
    options.dataDir = data.path().string();
    options.json = true;
    const SimRun run = RunSimCommandCaught(options);
    ASSERT_EQ(run.code, 0) << run.out << run.err;

    const auto doc = nlohmann::json::parse(run.out);
    const auto& levels = doc.at("levels");
    ASSERT_EQ(levels.size(), 10u);
    int botDeaths = 0, botRespawns = 0;
    double botProgress = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& level = levels[i];
        SCOPED_TRACE(level.dump());
        EXPECT_EQ(level.at("level"), static_cast<int>(i) + 1);
        EXPECT_TRUE(level.at("won"));
        EXPECT_GE(level.at("place"), 1);
        EXPECT_LE(level.at("place"), level.at("racers"));
        EXPECT_GT(level.at("bots"), 0);
        EXPECT_GT(level.at("raceTime"), 10);
        botDeaths += level.at("botDeaths").get<int>();
        botRespawns += level.at("botRespawns").get<int>();
        botProgress += level.at("botProgress").get<double>();
    }
    EXPECT_GT(botDeaths, 0);
    EXPECT_GT(botRespawns, 0);
    EXPECT_GT(botProgress / 10, 0.3);  // the bots made their way along the courses

    const auto& summary = doc.at("summary");
    EXPECT_EQ(summary.at("levelsWon"), 10);
    // Every level began with a tap on the main screen's play button.
    EXPECT_EQ(summary.at("playPresses"), 10);
    EXPECT_EQ(summary.at("rateAnswers"), 1);
    EXPECT_EQ(summary.at("currentLevel"), 11);
    EXPECT_GE(summary.at("charactersOpen"), 1);
    EXPECT_GT(summary.at("gameSeconds"), 300);

    // The progress is in the data folder.
    auto store = PreferencesStore::Open(data.path());
    EXPECT_EQ(store->GetInt("CurrentLevel", 0), 11);
    EXPECT_EQ(store->GetInt("CoinsCount", -1), summary.at("coins").get<int>());
}

// Three seeded levels end alike, to the position of every runner, in two runs
// in this process and in a run of the executable; their balance reports are
// the same page.
TEST(SimCommandTest, ASeededRunEndsItsLevelsAlikeInThisProcessAndInAFreshOne) {
    SimOptions options;
    options.levels = 3;
    options.seed = 5;
    std::vector<std::string> reports;
    auto runHere = [&] {
        Preferences::OpenInMemory();
        std::vector<std::string> digests;
        const SimSummary summary = RunSim(options, [&](const SimLevel& l) {
            digests.push_back(fmt::format("{:016x}", l.digest));
        });
        reports.push_back(SimReportHtml(summary, {options.seed, "watch"}));
        return digests;
    };
    const std::vector<std::string> first = runHere();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(runHere(), first);
    EXPECT_EQ(reports[0], reports[1]);

    TempFolder data;
    const std::string command = std::string(KIVO_BINARY) +
                                " sim --json --levels 3 --seed 5 --data-dir '" +
                                data.path().string() + "' 2>/dev/null";
    const testing::Outcome run = testing::RunProcess(command);
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> fresh;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    for (const auto& level : json.at("levels")) {
        fresh.push_back(level.at("digest").get<std::string>());
    }
    EXPECT_EQ(fresh, first);
}

// The field races with the player: over the first three levels of a seed, at
// least 60 % of the bots reach the finish by the time the results are due (on
// seeds 1 to 10, 61 to 96 % of them do), and every race has four racers or
// more. (Over 60 levels and ten seeds, 64 to 75 % of a race's bots finish on
// average.)
class SimFieldTest : public ::testing::TestWithParam<int> {};

TEST_P(SimFieldTest, MostOfTheBotsFinishWithThePlayer) {
    constexpr double kBotsFinishing = 0.6;
    Preferences::OpenInMemory();
    SimOptions options;
    options.levels = 3;
    options.seed = static_cast<uint64_t>(GetParam());
    const SimSummary summary = RunSim(options);
    ASSERT_EQ(summary.levelsWon, 3);
    int bots = 0, finished = 0;
    for (const SimLevel& l : summary.levels) {
        SCOPED_TRACE(l.level);
        EXPECT_GE(l.racers, 4);
        bots += l.bots;
        finished += l.botsFinished;
    }
    ASSERT_GT(bots, 0);
    EXPECT_GE(finished, kBotsFinishing * bots) << finished << " of " << bots << " bots finished";
}

INSTANTIATE_TEST_SUITE_P(Seeds, SimFieldTest, ::testing::Range(1, 7));

// The visual-only work (spinning jewels, particles, the skins' animation, name
// tags turning) runs only when the scene is drawn; a drawn run of a seed plays
// the same races as a headless one. Seed 1 has runners die in its first levels,
// so their ragdolls fall from the animation's pose.
TEST(SimCommandTest, ADrawnRunOfASeedPlaysTheSameRacesAsAHeadlessOne) {
    SimOptions options;
    options.levels = 4;
    options.seed = 1;
    auto run = [&](bool drawn) {
        Preferences::OpenInMemory();
        options.drawn = drawn;
        std::vector<std::string> digests;
        int deaths = 0;
        RunSim(options, [&](const SimLevel& l) {
            digests.push_back(fmt::format("{:016x}", l.digest));
            deaths += l.deaths + l.botDeaths;
        });
        EXPECT_GT(deaths, 0);
        return digests;
    };
    const std::vector<std::string> headless = run(false);
    ASSERT_EQ(headless.size(), 4u);
    EXPECT_EQ(run(true), headless);
}

// A set field races in full: every level is won among that many bots, who
// start together and mostly finish.
TEST(SimCommandTest, ASetFieldOfBotsRacesEveryLevel) {
    Preferences::OpenInMemory();
    SimOptions options;
    options.levels = 2;
    options.seed = 4;
    options.bots = 15;
    int levels = 0;
    int finished = 0;
    RunSim(options, [&](const SimLevel& l) {
        SCOPED_TRACE(l.level);
        ++levels;
        EXPECT_TRUE(l.won);
        EXPECT_EQ(l.bots, 15);
        EXPECT_EQ(l.racers, 16);
        finished += l.botsFinished;
    });
    EXPECT_EQ(levels, 2);
    EXPECT_GT(finished, 15);
}

TEST(SimCommandTest, PrintsALinePerLevelAndASummary) {
    TempFolder data;
    SimOptions options;
    options.levels = 1;
    options.seed = 2;
    options.dataDir = data.path().string();
    const SimRun run = RunSimCommandCaught(options);
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    const auto lines = [&] {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t nl; (nl = run.out.find('\n', start)) != std::string::npos; start = nl + 1) {
            out.push_back(run.out.substr(start, nl - start));
        }
        return out;
    }();
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0].rfind("level   1  won   place ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" deaths "), std::string::npos);
    EXPECT_NE(lines[0].find(" coins "), std::string::npos);
    EXPECT_EQ(lines[1].rfind("won 1 of 1 levels  coins ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("game s per wall s"), std::string::npos);
}

// With coins for two characters at level 3, the autopilot buys both in the
// store before play (selecting the last), and level 4 opens the first level
// character; kept out of the store, it buys nothing.
// The store opens on the selected character's page: with a level character
// selected that is a page without the buy button, and the autopilot turns to
// the coin pages.
TEST(SimCommandTest, TheAutopilotBuysWhileALevelCharacterIsSelected) {
    TempFolder data;
    const CharacterType selected = *EnumParse<CharacterType>("Pepper_Yellow");
    {
        auto store = PreferencesStore::Open(data.path());
        store->SetInt("CoinsCount", 800);
        store->SetInt("CurrentLevel", 5);
        store->SetInt("Pepper_Yellow", 1);
        store->SetInt("LastSelectedCharacter", static_cast<int>(selected));
    }
    SimOptions options;
    options.levels = 1;
    options.seed = 3;
    options.dataDir = data.path().string();
    options.json = true;
    options.ads = SimAds::Skip;
    const SimRun run = RunSimCommandCaught(options);
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out).at("summary").at("storePurchases"), 1) << run.err;
}

TEST(SimCommandTest, TheAutopilotBuysWhatItsCoinsPayForAndTheSummaryListsTheOpenings) {
    for (const bool visitStore : {true, false}) {
        SCOPED_TRACE(visitStore);
        TempFolder data;
        {
            auto store = PreferencesStore::Open(data.path());
            store->SetInt("CoinsCount", 1500);  // 700 + 750 for the first two
            store->SetInt("CurrentLevel", 3);
        }
        SimOptions options;
        options.levels = 2;
        options.seed = 3;
        options.dataDir = data.path().string();
        options.json = true;
        options.visitStore = visitStore;
        // Without ads the reached character is declined, not claimed and selected.
        options.ads = SimAds::Skip;
        const SimRun run = RunSimCommandCaught(options);
        ASSERT_EQ(run.code, 0) << run.out << run.err;
        const auto doc = nlohmann::json::parse(run.out);
        const auto& summary = doc.at("summary");
        int earned = 0;
        for (const auto& level : doc.at("levels")) {
            earned += level.at("coins").get<int>();
        }
        const auto& opened = summary.at("opened");
        SCOPED_TRACE(opened.dump());
        const auto reopened = PreferencesStore::OpenReadOnly(data.path());
        if (visitStore) {
            EXPECT_EQ(summary.at("storePurchases"), 2);
            ASSERT_EQ(opened.size(), 3u);
            for (int i : {0, 1}) {
                EXPECT_EQ(opened[i].at("level"), 3);
                EXPECT_EQ(reopened->GetInt(opened[i].at("character").get<std::string>(), 0), 1);
            }
            // One of the two bought is the one the player races with (the summary
            // lists the openings before a level in the characters' order, not in
            // the order they were bought).
            const int selected = reopened->GetInt("LastSelectedCharacter", -1);
            EXPECT_TRUE(selected == static_cast<int>(*EnumParse<CharacterType>(
                                        opened[0].at("character").get<std::string>())) ||
                        selected == static_cast<int>(*EnumParse<CharacterType>(
                                        opened[1].at("character").get<std::string>())))
                << selected;
            EXPECT_EQ(summary.at("coins"), 1500 - 700 - 750 + earned);
        } else {
            EXPECT_EQ(summary.at("storePurchases"), 0);
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(summary.at("coins"), 1500 + earned);
            EXPECT_EQ(reopened->GetInt("LastSelectedCharacter", 0), 0);
        }
        EXPECT_EQ(opened.back(), (nlohmann::json{{"character", "Pepper_Yellow"}, {"level", 4}}));
    }
}

TEST(SimCommandTest, AnUnusableDataFolderIsAUsageError) {
    TempFolder data;
    kivo::testing::WriteFile(data / "file", "not a folder");
    SimOptions options;
    options.dataDir = (data / "file").string();
    const SimRun run = RunSimCommandCaught(options);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("kivo sim: "), std::string::npos);
}

// Progress that cannot be written is not reported as success: the run ends
// with status 1 and the reason, and the summary says what the folder keeps.
TEST(SimCommandTest, ProgressThatCannotBeSavedFailsTheRunAndSaysWhatWasKept) {
    TempFolder data;
    PreferencesStore::Open(data.path())->SetInt("CoinsCount", 7);
    // Another connection holds the file's write lock for the whole run.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / PreferencesStore::kFileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    SimOptions options;
    options.levels = 2;
    options.seed = 2;
    options.dataDir = data.path().string();
    const SimRun run = RunSimCommandCaught(options);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(run.code, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("won 2 of 2 levels"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("progress NOT saved: the data folder keeps level 1 and 7 coins"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(run.err.starts_with("kivo sim: progress not saved: ")) << run.err;
    EXPECT_NE(run.err.find("locked"), std::string::npos) << run.err;
}

// One process per data folder: a second one names the holder and stops.
// The generator's "Can't find group index." is a warning the game logs by
// design: the console of a plain run holds none (errors only, and the
// command's lines on stdout); --verbose shows it; kivo.log in the data folder
// keeps it either way.
TEST(SimCommandTest, TheConsoleShowsWarningsOnlyWhenVerboseWhileTheLogFileKeepsThem) {
    const std::string warning = "[warning] Can't find group index.";
    auto lines = [](const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    };
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "plain");
        TempFolder data;
        std::vector<std::string> args = {KIVO_BINARY, "sim", "--levels",   "3",
                                         "--seed",    "1",   "--data-dir", data.path().string()};
        if (verbose) {
            args.push_back("--verbose");
        }
        const auto run = testing::RunProcess(args, {{"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lines(run.out, "\nlevel ") + (run.out.rfind("level ", 0) == 0), 3) << run.out;
        const std::string log = testing::ReadFile(data / "kivo.log");
        EXPECT_GT(lines(log, warning), 0) << log;
        if (verbose) {
            EXPECT_GT(lines(run.err, warning), 0) << run.err;
            EXPECT_GT(lines(run.err, "[info]"), 0) << run.err;
        } else {
            EXPECT_EQ(lines(run.err, "[warning]"), 0) << run.err;
            EXPECT_EQ(lines(run.err, "[info]"), 0) << run.err;
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(SimCommandTest, ADataFolderInUseIsRefusedNamingItsHolder) {
    TempFolder data;
    {
        DataFolderLock held(data.path());
        EXPECT_THROW(DataFolderLock(data.path()), DataFolderLockError);
        SimOptions options;
        options.dataDir = data.path().string();
        const SimRun run = RunSimCommandCaught(options);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, "kivo sim: data folder " + data.path().string() +
                               " is in use by process " + std::to_string(getpid()) + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(data / PreferencesStore::kFileName));
    }
    DataFolderLock again(data.path());
}

}  // namespace
}  // namespace kivo::app

namespace kivo::app {
namespace {

// The game's content with a broken localization file: the start-up stops with
// the file and the JSON path of the fault, and the run fails at once.
TEST(SimCommandTest, ABrokenLocalizationFileStopsTheStartNamingFileAndPath) {
    kivo::testing::TempFolder content;
    std::filesystem::copy(Assets::Root(), content.path(), std::filesystem::copy_options::recursive);
    kivo::testing::WriteFile(content / "Localization/eng.json", R"({"items": [{"key": "play"}]})");
    setenv("KIVO_ASSETS_DIR", content.path().c_str(), 1);
    kivo::testing::TempFolder data;
    SimOptions options;
    options.levels = 1;
    options.dataDir = data.path().string();
    const SimRun run = RunSimCommandCaught(options);
    unsetenv("KIVO_ASSETS_DIR");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("kivo sim: Localization/eng.json: /items/0: missing value"),
              std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace kivo::app
