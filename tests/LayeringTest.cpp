// The include rules of the source tree (ARCHITECTURE.md, "Layers"): each top
// folder of src/ may include its own files and those of the folders below it;
// the few upward includes the game needs are listed by header; only platform/
// sees the libraries, and game code never includes a platform header that
// pulls a library header in.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace kivo::testing {
namespace {

namespace fs = std::filesystem;

// Top to bottom.
const std::vector<std::string> kLayers = {
    "app",         // the executable: commands, dev scenes, desktop or headless
    "scene",       // wiring of the game scene
    "match",       // the game manager and the managers on its object, the camera
    "screens",     // UI controller and screens
    "results",     // result screen and coin view
    "store",       // store controller, its content, the store screen, icons
    "characters",  // runners: character, movement, drivers, skins, respawn
    "course",      // course pieces, blocks, the level generator, scenery
    "services",    // sound, vibration, ads and analytics as the game sees them
    "core",        // shared enumerations, records, interfaces, the bus, tuning
    "platform",    // the engine; the only folder that includes the libraries
};

// Upward includes the game needs. `from` "*" is any game folder.
struct CrossLink {
    std::string from;
    std::string header;
    std::string why;
};
const std::vector<CrossLink> kCrossLinks = {
    {"*", "match/GameManager.h", "components reach the game manager singleton"},
    {"screens", "match/NicknamesManager.h", "a bot's name tag draws from the manager's list"},
    {"screens", "match/MatchmakingStatus.h", "the main screen runs the matchmaking"},
    {"screens", "match/StartMatchCountDown.h", "the main screen runs the countdown"},
    {"store", "match/LevelSystem.h", "prices by level read the level system"},
    {"course", "characters/Character.h", "course pieces act on the runner that touches them"},
    {"course", "characters/AIController.h", "a jewel tells a bot from the player"},
    {"course", "characters/FollowTransform.h", "the position state stops the camera trailing"},
};

// Angle-bracket headers of the libraries only platform/ may include.
const std::vector<std::string> kLibraryPrefixes = {
    "SDL", "epoxy/", "GL/", "btBullet", "Bullet", "LinearMath/", "sqlite3", "imgui", "stb_",
};

struct Include {
    fs::path file;  // relative to src/
    int line = 0;
    std::string target;
    bool angled = false;
};

std::string TopFolder(const fs::path& relative) {
    return relative.begin()->string();
}

std::vector<Include> ReadIncludes(const fs::path& src) {
    static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            if (std::regex_search(text, m, directive)) {
                out.push_back({fs::relative(entry.path(), src), line, m[2], m[1] == "<"});
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const Include& a, const Include& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    return out;
}

bool IsLibraryHeader(const Include& include) {
    return include.angled &&
           std::any_of(kLibraryPrefixes.begin(), kLibraryPrefixes.end(),
                       [&](const std::string& p) { return include.target.rfind(p, 0) == 0; });
}

// Platform headers that bring a library header in, directly or through
// another platform header.
std::set<std::string> LibraryCarryingHeaders(const std::vector<Include>& includes) {
    std::set<std::string> carrying;
    for (bool grew = true; grew;) {
        grew = false;
        for (const Include& i : includes) {
            const std::string file = i.file.generic_string();
            if (TopFolder(i.file) != "platform" || i.file.extension() != ".h" ||
                carrying.count(file)) {
                continue;
            }
            if (IsLibraryHeader(i) || (!i.angled && carrying.count(i.target))) {
                carrying.insert(file);
                grew = true;
            }
        }
    }
    return carrying;
}

// One line per broken rule: where, the include, and the rule.
std::vector<std::string> CheckLayering(const fs::path& src) {
    std::map<std::string, size_t> rank;
    for (size_t i = 0; i < kLayers.size(); ++i) {
        rank[kLayers[i]] = i;
    }
    const std::vector<Include> includes = ReadIncludes(src);
    const std::set<std::string> carrying = LibraryCarryingHeaders(includes);
    std::vector<std::string> faults;
    for (const Include& i : includes) {
        const std::string where = "src/" + i.file.generic_string() + ":" + std::to_string(i.line) +
                                  ": #include " + (i.angled ? "<" : "\"") + i.target +
                                  (i.angled ? ">" : "\"") + ": ";
        const std::string from = TopFolder(i.file);
        if (!rank.count(from)) {
            faults.push_back(where + "src/" + from + " is not a layer (add it to the table)");
            continue;
        }
        if (i.angled) {
            if (IsLibraryHeader(i) && from != "platform") {
                faults.push_back(where + "only platform/ includes the libraries' headers");
            }
            continue;
        }
        if (!fs::is_regular_file(src / i.target)) {
            faults.push_back(where + "names no file under src/");
            continue;
        }
        const std::string to = TopFolder(i.target);
        if (!rank.count(to)) {
            faults.push_back(where + "src/" + to + " is not a layer (add it to the table)");
            continue;
        }
        if (from != "platform" && carrying.count(i.target)) {
            faults.push_back(where + "this platform header brings a library header in; only " +
                             "platform/ sources include it");
        }
        if (rank[to] >= rank[from]) {
            continue;
        }
        const bool linked = std::any_of(kCrossLinks.begin(), kCrossLinks.end(), [&](auto& link) {
            return link.header == i.target &&
                   (link.from == from || (link.from == "*" && from != "platform"));
        });
        if (!linked) {
            faults.push_back(where + from + "/ may not include " + to + "/ (" + to +
                             " is above it; see ARCHITECTURE.md)");
        }
    }
    return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

TEST(LayeringTest, TheSourceTreeKeepsTheIncludeRules) {
    const fs::path src = fs::path(KIVO_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    const std::vector<std::string> faults = CheckLayering(src);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

TEST(LayeringTest, EveryTopFolderIsALayerAndEveryLayerIsThere) {
    const fs::path src = fs::path(KIVO_SOURCE_DIR) / "src";
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(src)) {
        if (entry.is_directory()) {
            folders.insert(entry.path().filename().string());
        }
    }
    EXPECT_EQ(folders, std::set<std::string>(kLayers.begin(), kLayers.end()));
}

// A small tree with one file per case shows what the check catches.
class LayeringRulesTest : public ::testing::Test {
  protected:
    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((folder_.path() / file).parent_path());
        WriteFile(folder_.path() / file, text);
    }
    std::string Faults() { return Joined(CheckLayering(folder_.path())); }

    TempFolder folder_;
};

TEST_F(LayeringRulesTest, DownwardIncludesAndListedCrossLinksPass) {
    Write("platform/base/Log.h", "#include <string>\n");
    Write("core/Pool.h", "#include \"platform/base/Log.h\"\n");
    Write("match/GameManager.h", "#include \"core/Pool.h\"\n");
    Write("characters/Character.h", "#include \"core/Pool.h\"\n");
    Write("characters/Character.cpp",
          "#include \"characters/Character.h\"\n#include \"match/GameManager.h\"\n");
    Write("course/DeathBox.cpp", "  #  include \"characters/Character.h\"\n");
    Write("app/main.cpp", "#include \"match/GameManager.h\"\n");
    EXPECT_EQ(Faults(), "");
}

TEST_F(LayeringRulesTest, EachBrokenRuleIsReportedWithItsPlaceAndRule) {
    Write("platform/render/Gl.h", "#include <epoxy/gl.h>\n");
    Write("platform/render/Mesh.h", "#include \"platform/render/Gl.h\"\n");
    Write("platform/render/Mesh.cpp", "#include \"platform/render/Mesh.h\"\n");
    Write("screens/UIController.h", "");
    Write("core/Pool.h", "#include <vector>\n#include <SDL.h>\n");
    Write("characters/RunnerLooks.cpp",
          "// dresses a runner\n#include \"screens/UIController.h\"\n");
    Write("course/Block.cpp", "#include \"course/Missing.h\"\n");
    Write("course/Jewel.cpp", "#include \"platform/render/Mesh.h\"\n");
    Write("course/Sponge.cpp", "#include \"match/NicknamesManager.h\"\n");
    Write("match/NicknamesManager.h", "");
    Write("extras/Thing.cpp", "");
    Write("extras/Thing.h", "#include \"core/Pool.h\"\n");
    EXPECT_EQ(Faults(),
              "src/characters/RunnerLooks.cpp:2: #include \"screens/UIController.h\": characters/ "
              "may not include screens/ (screens is above it; see ARCHITECTURE.md)\n"
              "src/core/Pool.h:2: #include <SDL.h>: only platform/ includes the libraries' "
              "headers\n"
              "src/course/Block.cpp:1: #include \"course/Missing.h\": names no file under src/\n"
              "src/course/Jewel.cpp:1: #include \"platform/render/Mesh.h\": this platform header "
              "brings a library header in; only platform/ sources include it\n"
              "src/course/Sponge.cpp:1: #include \"match/NicknamesManager.h\": course/ may not "
              "include match/ (match is above it; see ARCHITECTURE.md)\n"
              "src/extras/Thing.h:1: #include \"core/Pool.h\": src/extras is not a layer (add it "
              "to the table)\n");
}

}  // namespace
}  // namespace kivo::testing
