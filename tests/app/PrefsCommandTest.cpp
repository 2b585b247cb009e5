/*
 * Tests the preferences listing at three depths. The formatters are called directly on fixed
 * entries, the command runs in the test process on stores in temporary folders, and the built
 * executable is spawned to check its real exit status and streams. The same entries serve the
 * first two depths, so the command's output is compared with what the formatters give for them.
 */
#include "app/PrefsCommand.h"
#include "support/CommandOutput.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

#include "support/TempFolder.h"

// POSIX leaves this declaration to the program. RunKivo passes it on so that the child gets the
// test's own environment.
extern char** environ;

namespace kivo::app {
namespace {

namespace fs = std::filesystem;
using kivo::testing::ReadFile;
using kivo::testing::TempFolder;
using kivo::testing::WriteFile;

// Holds one entry of each type, in byte order of the keys, where capitals come before small
// letters. The listing of a real store is expected in this same order.
const std::vector<PrefEntry> kEntries = {
    {"CoinsCount", 125},
    {"PlayerName", std::string("Pip \"Fast\"")},
    {"volume", 0.1f},
};

TEST(PrefsCommandTest, TextListsKeyTypeAndValue) {
    // Columns are as wide as their longest entry plus two spaces: the 10 letters of "CoinsCount"
    // put the type at column 12.
    EXPECT_EQ(FormatPrefsText(kEntries),
              "CoinsCount  int     125\n"
              "PlayerName  string  \"Pip \\\"Fast\\\"\"\n"
              "volume      float   0.1\n");
    EXPECT_EQ(FormatPrefsText({}), "");
}

TEST(PrefsCommandTest, JsonIsOneObject) {
    // The float must print in its short form, 0.1, and not as the 0.10000000149011612 it becomes
    // when widened to double.
    EXPECT_EQ(FormatPrefsJson(kEntries),
              "{\"CoinsCount\":125,\"PlayerName\":\"Pip \\\"Fast\\\"\",\"volume\":0.1}\n");
    EXPECT_EQ(FormatPrefsJson({}), "{}\n");
}

using testing::Outcome;

Outcome RunCommand(const PrefsOptions& options) {
    return testing::RunWithCapturedOutput(RunPrefsCommand, options);
}

TEST(PrefsCommandTest, ListsTheStoreOfTheDataFolder) {
    TempFolder temp;
    fs::path folder = temp / "data";
    {
        fs::create_directory(folder);
        // The inner block ends the store's lifetime before the command opens the same folder.
        // Values are set in a different order from kEntries, so the match below also shows that
        // the listing does not follow the order of writing.
        auto store = PreferencesStore::Open(folder);
        store->SetString("PlayerName", "Pip \"Fast\"");
        store->SetFloat("volume", 0.1f);
        store->SetInt("CoinsCount", 125);
    }
    Outcome text = RunCommand({folder.string(), false});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out, FormatPrefsText(kEntries));
    Outcome json = RunCommand({folder.string(), true});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, FormatPrefsJson(kEntries));

    // Listing only reads: a missing folder lists nothing and is not made.
    Outcome fresh = RunCommand({(temp / "new/folder").string(), false});
    EXPECT_EQ(fresh.status, 0);
    EXPECT_EQ(fresh.out, "");
    // Checks the parent folder, so not even a part of the missing path may be created.
    EXPECT_FALSE(fs::exists(temp / "new"));
}

// A damaged store is reported and left where it is for the game to deal with.
TEST(PrefsCommandTest, ADamagedStoreIsReportedAndLeftAlone) {
    TempFolder temp;
    fs::create_directory(temp / "data");
    // 5000 repeated letters serve as the damaged store, and the same bytes are expected back at
    // the end.
    WriteFile(temp / "data" / PreferencesStore::kFileName, std::string(5000, 'k'));
    Outcome r = RunCommand({(temp / "data").string(), false});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("kivo prefs: cannot read preferences")) << r.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(temp / "data")) {
        names.push_back(e.path().filename().string());
    }
    // Exactly one name may remain, which rules out a renamed copy or a backup beside the store.
    EXPECT_EQ(names, std::vector<std::string>{PreferencesStore::kFileName});
    EXPECT_EQ(ReadFile(temp / "data" / PreferencesStore::kFileName), std::string(5000, 'k'));
}

TEST(PrefsCommandTest, DataFolderThatIsNotAFolderIsAUsageError) {
    TempFolder temp;
    WriteFile(temp / "file", "x");
    // A path below a regular file fails with "Not a directory". That is an error with status 2,
    // while a folder that is simply missing counts as empty.
    Outcome r = RunCommand({(temp / "file/sub").string(), false});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kivo prefs: cannot read data folder " + (temp / "file/sub").string() +
                         ": Not a directory\n");
}

// The built executable, with stdout and stderr in files.
Outcome RunKivo(const TempFolder& temp, std::vector<std::string> args) {
    // posix_spawn takes writable char pointers, hence the local copy here and args taken by value.
    // Neither may change once argv points into them.
    std::string binary = KIVO_BINARY;
    std::vector<char*> argv = {binary.data()};
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    // The argument array must end with a null pointer.
    argv.push_back(nullptr);
    fs::path out = temp / "stdout", err = temp / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are stdout and stderr. O_TRUNC empties the files for each run, so
    // several runs can share one temporary folder.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    // Failure comes back as the return value, not through errno, and pid is only meaningful when
    // that value is 0.
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return {-1, "", "spawn failed"};
    }
    int status = 0;
    // Waiting comes before reading the files, so that the child's output is complete, and it also
    // reaps the child.
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and is reported as -1, which matches none of
    // the expected values.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

TEST(PrefsCommandTest, ExecutableExitStatus) {
    TempFolder temp;
    WriteFile(temp / "file", "x");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errStart;
    };
    const Case cases[] = {
        {{"prefs", "--data-dir", (temp / "data").string(), "--json"}, 0, ""},
        {{"prefs", "--bogus"}, 2, "kivo: "},
        {{"prefs", "--data-dir", (temp / "file/sub").string()},
         2,
         "kivo prefs: cannot read data folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        Outcome r = RunKivo(temp, c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(r.err.starts_with(c.errStart)) << r.err;
        // A failure must explain itself in exactly one line on stderr.
        if (c.status != 0) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    // The "data" folder is never created in this test, so the executable must print an empty
    // object for it.
    EXPECT_EQ(RunKivo(temp, {"prefs", "--data-dir", (temp / "data").string(), "--json"}).out,
              "{}\n");
}

}  // namespace
}  // namespace kivo::app
