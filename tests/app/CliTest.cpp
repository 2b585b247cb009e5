/*
 * Runs the built executable as a child process and judges it by what a shell would see: exit
 * status, standard output and standard error. One test feeds it bad values and expects a short
 * refusal with no side effects; the other lays out an installed copy in a temporary folder and
 * checks which content it reads. Status 2 stands for bad usage and 1 for a command that failed
 * while running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/render/Xvfb.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

using testing::RunProcess;
using testing::TempFolder;

// Values the command line refuses with one clear line and the usage status,
// before any command runs.
TEST(CliTest, OutOfRangeAndMalformedValuesAreRefused) {
    // The data folder is named but not created, so its absence at the end shows that none of the
    // refused commands got as far as opening it.
    TempFolder temp;
    const std::string data = (temp / "data").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The messages are fragments to search for, not whole lines. The values sit at the edges:
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit seed can hold, and the
    // highest level, 2147483635, is 12 below the top of a 32-bit int.
    const Case cases[] = {
        {{"sim", "--seed", "-1"}, "--seed: a seed is a whole number from 0 to"},
        {{"sim", "--seed", "18446744073709551616"}, "--seed: a seed is a whole number"},
        {{"sim", "--seed", "12abc"}, "--seed: a seed is a whole number"},
        {{"course", "--level", "1", "--seed", "-5"}, "--seed: a seed is a whole number"},
        {{"sim", "--levels", "0"}, "--levels: Value 0 not in range 1 to 1000000"},
        {{"sim", "--levels", "-4"}, "--levels: Value -4 not in range 1 to 1000000"},
        {{"course", "--level", "0"}, "--level: Value 0 not in range 1 to 2147483635"},
        {{"course", "--level", "-2"}, "--level: Value -2 not in range 1 to 2147483635"},
        {{"course", "--level", "2147483647"}, "not in range 1 to 2147483635"},
        {{"course", "--levels", "0-3"}, "levels run from 1 to 2147483635, got 0"},
        {{"course", "--levels", "2147483640-2147483647"}, "got 2147483647"},
        {{"screenshot", "--out", "x.png", "--level", "0"}, "--level: Value 0 not in range"},
        {{"sim", "--data-dir", ""}, "--data-dir: the data folder must be named"},
        {{"prefs", "--data-dir", ""}, "--data-dir: the data folder must be named"},
        {{"play", "--data-dir", ""}, "--data-dir: the data folder must be named"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {KIVO_BINARY};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string line;
        for (const auto& a : c.args) {
            line += a + " ";
        }
        // Names the failing command line, since the cases share the same checks.
        SCOPED_TRACE(line);
        const auto run = RunProcess(args, {{"KIVO_DATA_DIR", data}});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Exactly one newline means one line of error; together with the length limit this keeps a
        // usage text from being printed along with it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_LT(run.err.size(), 200u) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(data));
}

// A copy of the executable finds the content laid out beside it as an
// installed game has it (bin/kivo, share/kivo/assets), before the checkout
// it was built from: a copy whose content lacks the catalogue says so.
TEST(CliTest, ACopiedExecutableFindsTheContentOfItsInstallFolder) {
    namespace fs = std::filesystem;
    // The folder mimics an install prefix, with the executable and its content at the same
    // relative places.
    TempFolder temp;
    fs::create_directories(temp / "bin");
    const fs::path binary = temp / "bin/kivo";
    std::error_code ec;
    // A hard link gives the executable a second path without copying its bytes. It cannot cross
    // file systems, so a real copy is the fallback.
    fs::create_hard_link(KIVO_BINARY, binary, ec);
    if (ec) {
        fs::copy_file(KIVO_BINARY, binary);
    }
    const fs::path content = temp / "share/kivo/assets";
    // Just the parent is made here; the recursive copy creates the assets folder itself.
    fs::create_directories(content.parent_path());
    fs::copy(Assets::Root(), content, fs::copy_options::recursive);
    // Leaves the variable without a value for the child, so a setting in the developer's shell
    // cannot steer the lookup.
    const std::map<std::string, std::optional<std::string>> env = {
        {"KIVO_ASSETS_DIR", std::nullopt}};

    const auto whole = RunProcess({binary.string(), "course", "--level", "2"}, env);
    EXPECT_EQ(whole.status, 0) << whole.err;

    // The first run would also pass if the content came from the checkout. With the catalogue gone
    // from the copy, a failure that names the copy's path proves which folder was read.
    fs::remove(content / "course/catalogue.json");
    const auto broken = RunProcess({binary.string(), "course", "--level", "2"}, env);
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find((content / "course/catalogue.json").string()), std::string::npos)
        << broken.err;

    // Help still works with the damaged content and mentions the variable that overrides the
    // folder.
    const auto help = RunProcess({binary.string(), "--help"}, env);
    EXPECT_NE(help.out.find("KIVO_ASSETS_DIR"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace kivo
