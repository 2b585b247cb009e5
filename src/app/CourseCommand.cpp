/*
 * Generates a range of course levels and prints what was built as text or JSON. RunCourseCommand
 * checks the options, seeds Random, loads the catalogue and passes it to GenerateCourseReports,
 * which drives one LevelGenerator in a scene of its own. Report copies each result into plain data
 * before the scene processes its destroys, and both formatters work from that data alone. Seeding
 * has to come before generation, or the seed has no effect on the output.
 */
#include "app/CourseCommand.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/ExitCodes.h"
#include "course/BotSpawner.h"
#include "course/CourseCatalogue.h"
#include "course/LevelGenerator.h"
#include "match/LevelSystem.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Assets.h"
#include "platform/base/Random.h"
#include "platform/object/Scene.h"

namespace kivo::app {

namespace {

constexpr int kContentError = 1;
// Bounds how many reports one run holds in memory, because nothing is printed until the last level
// is done.
constexpr int kMaxLevels = 100000;

// Must run right after GenerateLevel for the same level: the block sequence, the copies and the
// skip counters are read from the generator's current state, and only the length and block count
// come from `data`.
CourseLevelReport Report(LevelGenerator& generator, const CourseCatalogue& catalogue, int level,
                         const LevelGenerationData& data) {
    CourseLevelReport report;
    report.level = level;
    report.handMade =
        std::any_of(generator.preinstalledLevels.begin(), generator.preinstalledLevels.end(),
                    [level](const LevelSequenceData& d) { return d.level == level; });
    report.levelLength = data.LevelLength();
    report.blocksCount = data.BlocksCount();

    const auto& sequence = generator.lastSequence();
    const auto& copies = generator.generatedBlocksObjects();
    // Sequence and copies are matched by index, and stopping at the shorter one keeps both lookups
    // in range.
    for (size_t i = 0; i < sequence.size() && i < copies.size(); ++i) {
        const Block& block = sequence[i];
        const GameObject* copy = copies[i].get();
        CourseBlockLine line;
        line.id = block.blockTemplate->name;
        line.difficulty = block.difficulty;
        line.hard = block.IsHard();
        line.botBlock = generator.IsBotBlock(block);
        // A null copy still gets a line, with position 0 and the spawner and rotated flags false,
        // so row numbers keep following the sequence.
        if (copy) {
            const BotSpawner* spawner = copy->GetComponentInChildren<BotSpawner>();
            line.hasBotSpawner = spawner != nullptr;
            line.botsEnabled = spawner && spawner->enabled();
            Vector3 position = copy->transform().position();
            line.x = position.x;
            line.z = position.z;
            // The sign of forward z is enough to spot a half turn: 1 gives false, -1 gives true,
            // and small rounding in the rotation does not matter.
            line.rotated = copy->transform().forward().z < 0;
        }
        report.blocks.push_back(line);
    }
    const auto& groups = catalogue.blocksContainer().blockGroups;
    const auto& skips = generator.groupsSkipLevel();
    for (size_t i = 0; i < groups.size() && i < skips.size(); ++i) {
        // Counters are matched to groups by index. A group without a name is shown by that index,
        // so the third one becomes "group 2".
        std::string name = groups[i]->name.empty() ? fmt::format("group {}", i) : groups[i]->name;
        report.groupsSkipLevel.emplace_back(name, skips[i]);
    }
    return report;
}

// Clean text for zero and for values like 2.0000002.
double Rounded(float value) {
    // Worked in double, because 0.1f widened as it is would print a long tail of digits; here it
    // becomes 100 and then 0.1.
    double v = std::round(static_cast<double>(value) * 1000.0) / 1000.0;
    // -0.0002 rounds to negative zero, which compares equal to 0, so the sign is dropped and "-0"
    // is not printed.
    return v == 0 ? 0.0 : v;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

}  // namespace

// An empty range, with `first` above `last`, gives an empty vector. The reports own their strings
// and numbers, so they stay valid after the scene and generator are destroyed on return.
std::vector<CourseLevelReport> GenerateCourseReports(const CourseCatalogue& catalogue, int first,
                                                     int last) {
    // A non-owning handle: the caller keeps the catalogue alive.
    std::shared_ptr<const CourseCatalogue> shared(&catalogue, [](const CourseCatalogue*) {});
    Scene scene("course");
    LevelGenerator* generator = nullptr;
    {
        Scene::ConstructionScope scope(scene);
        GameObject& object = scene.CreateGameObject("LevelGenerator");
        generator = &object.AddComponent<LevelGenerator>();
        generator->UseCatalogue(shared);
    }

    std::vector<CourseLevelReport> reports;
    // Counted in a wider type so a range ending at the top of int ends.
    for (long long next = first; next <= last; ++next) {
        const int level = static_cast<int>(next);
        // A new capture for each level, opened before generation, keeps one level's records out of
        // the next report.
        LogCapture capture;
        LevelGenerationData data = generator->GenerateLevel(level);
        CourseLevelReport report = Report(*generator, catalogue, level, data);
        report.log = capture.Records();
        reports.push_back(std::move(report));
        // Nothing else steps this scene, so pending destroys are processed by hand, after Report
        // has read the copies.
        scene.ProcessDestroys();
    }
    return reports;
}

std::string FormatCourseText(const std::vector<CourseLevelReport>& reports) {
    std::string text;
    for (const auto& r : reports) {
        if (!text.empty()) {
            text += "\n";
        }
        text += fmt::format("level {} ({}): {} blocks, length {}\n", r.level,
                            r.handMade ? "hand-made" : "generated", r.blocksCount,
                            Rounded(r.levelLength));
        if (r.blocks.empty()) {
            text += "  (no blocks)\n";
        } else {
            // Starts at the length of the heading "block" and grows to the longest id, so the
            // heading and the rows share one width.
            size_t idWidth = 5;
            for (const auto& b : r.blocks) {
                idWidth = std::max(idWidth, b.id.size());
            }
            text += fmt::format("  {:>3}  {:<{}}  {:<4}  {:<4}  {:<7}  {:>6}  {:<7}  {:>7}\n", "#",
                                "block", idWidth, "kind", "bots", "spawner", "x", "rotated", "z");
            for (size_t i = 0; i < r.blocks.size(); ++i) {
                const auto& b = r.blocks[i];
                const char* spawner = !b.hasBotSpawner ? "-" : b.botsEnabled ? "on" : "off";
                // Repeats the column widths of the heading above; the two formats have to change
                // together.
                text += fmt::format("  {:>3}  {:<{}}  {:<4}  {:<4}  {:<7}  {:>6}  {:<7}  {:>7}\n",
                                    i + 1, b.id, idWidth, b.hard ? "hard" : "safe",
                                    b.botBlock ? "yes" : "-", spawner, Rounded(b.x),
                                    b.rotated ? "yes" : "-", Rounded(b.z));
            }
        }
        std::string skips;
        for (const auto& [name, skip] : r.groupsSkipLevel) {
            skips += fmt::format("{}{} {}", skips.empty() ? "" : ", ", name, skip);
        }
        text += "  skip counters: " + (skips.empty() ? std::string("(no groups)") : skips) + "\n";
    }
    return text;
}

// Carries two things the text form leaves out: each block's difficulty and the captured log. The
// ordered type keeps keys in the order they are written here.
std::string FormatCourseJson(const std::vector<CourseLevelReport>& reports) {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (const auto& r : reports) {
        nlohmann::ordered_json blocks = nlohmann::ordered_json::array();
        for (const auto& b : r.blocks) {
            blocks.push_back({{"id", b.id},
                              {"difficulty", Rounded(b.difficulty)},
                              {"hard", b.hard},
                              {"botBlock", b.botBlock},
                              {"hasBotSpawner", b.hasBotSpawner},
                              {"botsEnabled", b.botsEnabled},
                              {"x", Rounded(b.x)},
                              {"z", Rounded(b.z)},
                              {"rotated", b.rotated}});
        }
        nlohmann::ordered_json skips = nlohmann::ordered_json::object();
        for (const auto& [name, skip] : r.groupsSkipLevel) {
            // Keyed by name, so groups that share a name share one entry, which holds the later
            // counter.
            skips[name] = skip;
        }
        nlohmann::ordered_json log = nlohmann::ordered_json::array();
        for (const auto& record : r.log) {
            log.push_back({{"level", LevelName(record.level)}, {"text", record.text}});
        }
        levels.push_back({{"level", r.level},
                          {"handMade", r.handMade},
                          {"levelLength", Rounded(r.levelLength)},
                          {"blocksCount", r.blocksCount},
                          {"blocks", blocks},
                          {"groupsSkipLevel", skips},
                          {"log", log}});
    }
    nlohmann::ordered_json root = {{"levels", levels}};
    // Indent -1 puts everything on one line. The replace handler substitutes bytes that are not
    // valid UTF-8, where the default handler would throw.
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<std::pair<int, int>> ParseLevelRange(const std::string& text) {
    auto number = [](std::string_view s) -> std::optional<int> {
        int value = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        // from_chars stops at the first character it cannot use, so the end check is what rejects
        // "7x". A number too large for int sets `ec`.
        if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
            return std::nullopt;
        }
        return value;
    };
    // The separator is the first '-' after the first character, so "-3--1" reads.
    size_t dash = text.find('-', 1);
    // "7" becomes the range 7 to 7. Empty text also comes here and is rejected by `number`.
    if (dash == std::string::npos) {
        auto single = number(text);
        return single ? std::optional<std::pair<int, int>>({*single, *single}) : std::nullopt;
    }
    auto first = number(std::string_view(text).substr(0, dash));
    auto last = number(std::string_view(text).substr(dash + 1));
    // "3-" fails on its empty second half, and "3-5-7" because "5-7" is not one number.
    if (!first || !last || *first > *last) {
        return std::nullopt;
    }
    return std::pair{*first, *last};
}

int RunCourseCommand(const CourseOptions& options, std::FILE* out, std::FILE* err) {
    Log::SetConsoleLevel(LogLevel::Warning);
    int first = 0;
    int last = 0;
    // Equal means both options were given or neither was; exactly one is needed.
    if (options.level.has_value() == options.levels.has_value()) {
        fmt::print(err, "kivo course: give either --level N or --levels A-B\n");
        return kUsageError;
    }
    if (options.level) {
        first = last = *options.level;
    } else {
        auto range = ParseLevelRange(*options.levels);
        if (!range) {
            fmt::print(err, "kivo course: --levels wants A-B with A <= B, got \"{}\"\n",
                       *options.levels);
            return kUsageError;
        }
        std::tie(first, last) = *range;
        // Widened before subtracting, since the parsed bounds can lie far enough apart to overflow
        // int. The difference is one less than the count, so 1-100000 gives 99999 and passes this
        // check, while 1-100001 does not.
        if (static_cast<long long>(last) - first >= kMaxLevels) {
            fmt::print(err, "kivo course: at most {} levels at once\n", kMaxLevels);
            return kUsageError;
        }
    }
    // Covers both option forms. Since first <= last holds here, testing the two ends covers the
    // levels between them.
    if (first < 1 || last > LevelSystem::kMaxLevel) {
        fmt::print(err, "kivo course: levels run from 1 to {}, got {}\n", LevelSystem::kMaxLevel,
                   first < 1 ? first : last);
        return kUsageError;
    }
    if (options.seed) {
        Random::InitState(*options.seed);
    }

    std::shared_ptr<const CourseCatalogue> catalogue;
    try {
        catalogue = CourseCatalogue::Load(Assets::Path("course"));
    } catch (const AssetError& e) {
        fmt::print(err, "kivo course: {}\n", e.what());
        return kContentError;
    }
    auto reports = GenerateCourseReports(*catalogue, first, last);
    std::string text = options.json ? FormatCourseJson(reports) : FormatCourseText(reports);
    // The only write to `out`, so a refused option or a failed load leaves it untouched.
    std::fputs(text.c_str(), out);
    return 0;
}

}  // namespace kivo::app
