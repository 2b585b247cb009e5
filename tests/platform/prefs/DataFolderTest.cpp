#include "platform/prefs/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TempFolder.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;
using kivo::testing::TempFolder;
using kivo::testing::WriteFile;

TEST(DataFolderTest, ResolutionOrder) {
    struct Case {
        const char* name;
        DataFolderSources sources;
        const char* expected;
    };
    const Case cases[] = {
        {"option first", {"/opt/d", "/env/k", "/xdg", "/home/u"}, "/opt/d"},
        {"relative option as given", {"rel/d", "/env/k", "/xdg", "/home/u"}, "rel/d"},
        {"then KIVO_DATA_DIR", {{}, "/env/k", "/xdg", "/home/u"}, "/env/k"},
        {"empty option is unset", {"", "/env/k", "/xdg", "/home/u"}, "/env/k"},
        {"then XDG_DATA_HOME", {{}, {}, "/xdg", "/home/u"}, "/xdg/kivo"},
        {"empty KIVO_DATA_DIR is unset", {{}, "", "/xdg", "/home/u"}, "/xdg/kivo"},
        {"then HOME", {{}, {}, {}, "/home/u"}, "/home/u/.local/share/kivo"},
        {"empty XDG_DATA_HOME is unset", {{}, {}, "", "/home/u"}, "/home/u/.local/share/kivo"},
        {"relative XDG_DATA_HOME is ignored",
         {{}, {}, "xdg", "/home/u"},
         "/home/u/.local/share/kivo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataFolder::Resolve(c.sources), fs::path(c.expected));
    }
    EXPECT_THROW(DataFolder::Resolve({{}, {}, {}, {}}), DataFolderError);
    EXPECT_THROW(DataFolder::Resolve({{}, {}, "rel", ""}), DataFolderError);
}

TEST(DataFolderTest, EnvironmentIsRead) {
    const char* old = std::getenv("KIVO_DATA_DIR");
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("KIVO_DATA_DIR", "/from/env", 1);
    EXPECT_EQ(DataFolder::Resolve(DataFolder::FromEnvironment(std::nullopt)), "/from/env");
    EXPECT_EQ(DataFolder::Resolve(DataFolder::FromEnvironment("/from/option")), "/from/option");
    if (saved) {
        setenv("KIVO_DATA_DIR", saved->c_str(), 1);
    } else {
        unsetenv("KIVO_DATA_DIR");
    }
}

TEST(DataFolderTest, MissingFoldersAreCreated) {
    TempFolder temp;
    fs::path folder = temp / "a/b/kivo";
    EXPECT_EQ(DataFolder::Prepare({folder.string(), {}, {}, {}}), folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(DataFolder::Prepare({folder.string(), {}, {}, {}}), folder);  // already there
    EXPECT_EQ(DataFolder::Current(), folder);
}

TEST(DataFolderTest, FailureToCreateNamesTheFolder) {
    TempFolder temp;
    WriteFile(temp / "file", "x");
    for (fs::path folder : {temp / "file", temp / "file" / "sub"}) {
        SCOPED_TRACE(folder.string());
        try {
            DataFolder::Create(folder);
            FAIL() << "expected DataFolderError";
        } catch (const DataFolderError& e) {
            EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace kivo
