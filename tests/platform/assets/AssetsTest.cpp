/*
 * Checks which folder the asset lookup picks and how it fails. Each test lays out real folders
 * under a temporary one and passes Assets::Resolve the variable's value, the executable's folder
 * and the checkout folder. The order of preference is the variable, assets beside the executable,
 * the installed share folder, then the checkout.
 */
#include "platform/assets/Assets.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;
using kivo::testing::TempFolder;
using kivo::testing::WriteFile;

// A folder that holds the content, as the lookup recognises it.
void MakeContent(const fs::path& folder) {
    fs::create_directories(folder);
    WriteFile(folder / "tuning.json", "{}");
}

TEST(AssetsTest, TheFirstFolderThatHoldsTheContentWins) {
    TempFolder temp;
    const fs::path bin = temp / "bin";
    const fs::path beside = bin / "assets";
    const fs::path installed = temp / "share/kivo/assets";
    const fs::path checkout = temp / "checkout/assets";
    fs::create_directories(bin);
    struct Case {
        const char* name;
        std::vector<fs::path> present;
        // No value and an empty string are separate inputs, yet both must fall through to the
        // folders.
        std::optional<std::string> variable;
        fs::path expected;
    };
    const Case cases[] = {
        {"beside the executable first", {beside, installed, checkout}, {}, beside},
        {"then the installed share folder", {installed, checkout}, {}, installed},
        {"then the checkout", {checkout}, {}, checkout},
        {"the variable overrides them all", {beside}, "/from/env", "/from/env"},
        {"an empty variable is unset", {installed}, "", installed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case made, or a leftover folder could win over the expected
        // one. remove_all accepts a path that does not exist.
        for (const fs::path& p : {beside, installed, checkout}) {
            fs::remove_all(p);
        }
        for (const fs::path& p : c.present) {
            MakeContent(p);
        }
        // The test does not create /from/env, so the variable's folder is taken without content
        // being found in it.
        EXPECT_EQ(Assets::Resolve({c.variable, bin, checkout}), c.expected);
    }
}

TEST(AssetsTest, AFolderWithoutTheContentIsPassedOverAndNoneIsAnError) {
    TempFolder temp;
    fs::create_directories(temp / "bin/assets");  // empty: not a content folder
    MakeContent(temp / "share/kivo/assets");
    // The installed folder is found relative to the executable's: from bin, up one level and into
    // share/kivo/assets.
    EXPECT_EQ(Assets::Resolve({{}, temp / "bin", {}}), temp / "share/kivo/assets");

    fs::remove_all(temp / "share");
    try {
        Assets::Resolve({{}, temp / "bin", temp / "gone"});
        FAIL() << "no folder holds the content";
    } catch (const AssetsFolderError& e) {
        // The message has to name each folder that was tried and the variable that overrides them.
        const std::string text = e.what();
        EXPECT_NE(text.find((temp / "bin/assets").string()), std::string::npos) << text;
        EXPECT_NE(text.find((temp / "share/kivo/assets").string()), std::string::npos) << text;
        EXPECT_NE(text.find((temp / "gone").string()), std::string::npos) << text;
        EXPECT_NE(text.find("KIVO_ASSETS_DIR"), std::string::npos) << text;
    }
    EXPECT_THROW(Assets::Resolve({}), AssetsFolderError);
}

}  // namespace
}  // namespace kivo
