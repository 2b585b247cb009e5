/*
 * Checks how the data folder is chosen from ranked sources, how those sources are gathered from
 * the environment, and how the chosen folder is created on disk. The order of the sources is
 * tested with values passed by hand to Resolve, so the machine's own settings play no part. Tests
 * that go through FromEnvironment change the variables of the whole process and put them back
 * before they end. Creation is tested on real folders inside a temporary one.
 */
#include "platform/prefs/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "support/TempFolder.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;
using kivo::testing::TempFolder;
using kivo::testing::WriteFile;

TEST(DataFolderTest, ResolutionOrder) {
    struct Case {
        const char* name;
        // The platform's folder is the fifth and last initializer but ranks above XDG_DATA_HOME
        // and HOME, so the order in the braces is not the order of precedence.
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
        {"the platform's folder before XDG",
         {{}, {}, "/xdg", "/home/u", "/app/files"},
         "/app/files"},
        {"option before the platform's", {"/opt/d", {}, "/xdg", "/home/u", "/app/files"}, "/opt/d"},
        {"a relative platform folder is ignored",
         {{}, {}, "/xdg", "/home/u", "files"},
         "/xdg/kivo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataFolder::Resolve(c.sources), fs::path(c.expected));
    }
    // With nothing usable left, Resolve throws. In the second call the relative XDG_DATA_HOME and
    // the empty HOME both count as unset, so "rel" is not used as a last resort.
    EXPECT_THROW(DataFolder::Resolve({{}, {}, {}, {}}), DataFolderError);
    EXPECT_THROW(DataFolder::Resolve({{}, {}, "rel", ""}), DataFolderError);
}

TEST(DataFolderTest, EnvironmentIsRead) {
    const char* old = std::getenv("KIVO_DATA_DIR");
    // The value is copied because the setenv below may invalidate the pointer getenv returned.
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

// Saves and puts back the environment variables a test changes.
class ScopedEnvironment {
  public:
    // Stores a variable's original value on the first change only, so a test may set the same name
    // in a loop and still get back what was there before the test. A null value unsets the
    // variable, which differs from setting it to "".
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

  private:
    // Original values by name; nullopt means the variable was not set, so the destructor unsets it
    // instead of leaving it empty.
    std::map<std::string, std::optional<std::string>> saved_;
};

// SDL's preferred path is the folder of stored data from before: the same
// ~/.local/share/kivo or $XDG_DATA_HOME/kivo.
TEST(DataFolderTest, ThePlatformsFolderIsTheOneStoredDataIsIn) {
    TempFolder temp;
    ScopedEnvironment env;
    // A value inherited from the caller's environment would win in Resolve and hide the folders
    // compared here.
    env.Set("KIVO_DATA_DIR", nullptr);
    // HOME points into the temporary folder, so a folder made under it never lands in the real
    // home.
    env.Set("HOME", temp.path().c_str());
    struct Case {
        const char* name;
        const char* xdg;
        std::optional<fs::path> platform;
    };
    const std::string xdg = (temp / "xdg").string();
    const Case cases[] = {
        {"HOME", nullptr, temp / ".local/share/kivo"},
        {"XDG_DATA_HOME", xdg.c_str(), temp / "xdg/kivo"},
        {"empty XDG_DATA_HOME: not asked", "", std::nullopt},
        {"relative XDG_DATA_HOME: not asked", "xdg", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.Set("XDG_DATA_HOME", c.xdg);
        const DataFolderSources sources = DataFolder::FromEnvironment(std::nullopt);
        // Fatal, because the check below dereferences sources.platform whenever the case expects a
        // folder.
        ASSERT_EQ(sources.platform.has_value(), c.platform.has_value());
        if (c.platform) {
            EXPECT_EQ(fs::path(*sources.platform), *c.platform);
        }
        // Passing false leaves the platform out, so the XDG and HOME rules decide alone. Both ways
        // must agree: with only HOME set, each gives .local/share/kivo under the temporary folder.
        const DataFolderSources rules = DataFolder::FromEnvironment(std::nullopt, false);
        EXPECT_FALSE(rules.platform);
        EXPECT_EQ(DataFolder::Resolve(sources), DataFolder::Resolve(rules));
    }
    // Given a folder, the platform is not asked (and makes none).
    fs::remove_all(temp / ".local");
    // Back to the HOME setting, for which the platform did give a folder in the loop. Its absence
    // below is therefore due to the arguments alone.
    env.Set("XDG_DATA_HOME", nullptr);
    EXPECT_FALSE(DataFolder::FromEnvironment((temp / "given").string()).platform);
    EXPECT_FALSE(DataFolder::FromEnvironment(std::nullopt, false).platform);
    // The folder was removed just above, so finding it here would mean one of the two calls had
    // created it.
    EXPECT_FALSE(fs::exists(temp / ".local"));
}

TEST(DataFolderTest, MissingFoldersAreCreated) {
    TempFolder temp;
    fs::path folder = temp / "a/b/kivo";
    EXPECT_EQ(DataFolder::Prepare({folder.string(), {}, {}, {}}), folder);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(DataFolder::Prepare({folder.string(), {}, {}, {}}), folder);  // already there
    // Prepare also records the folder it returns as the current one.
    EXPECT_EQ(DataFolder::Current(), folder);
}

TEST(DataFolderTest, FailureToCreateNamesTheFolder) {
    TempFolder temp;
    WriteFile(temp / "file", "x");
    // Two ways to fail: the path itself is a plain file, or its parent is one.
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
