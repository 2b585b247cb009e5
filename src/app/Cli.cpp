/*
 * Turns the command line into a filled options record and hands it to the command that was named,
 * whose return value is passed back as the exit code. The options are declared first, bound by
 * reference to records that live in RunCli, so a field not named on the command line keeps its
 * default. One parse then checks the texts and fills the fields, or ends the run with help, the
 * version or a usage error. Only after that is the parsed subcommand looked up and run, so a bad
 * argument stops the program before a command has started.
 */
#include "app/Cli.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string_view>

#include "app/CourseCommand.h"
#include "app/ExitCodes.h"
#include "app/NotificationsCommand.h"
#include "app/PrefsCommand.h"
#include "app/ScreenshotCommand.h"
#include "app/SimCommand.h"
#include "match/LevelSystem.h"

namespace kivo::app {

namespace {

// A seed is a whole number of 0 to 2^64-1, written in decimal digits only: a
// minus sign or a value out of range is an error, never wrapped or clamped.
const CLI::Validator kSeedValue(
    [](std::string& text) -> std::string {
        uint64_t value = 0;
        // from_chars takes no leading space or sign for an unsigned type, and reports a number
        // past the top of the range through ec. It also stops quietly at the first character that
        // is not a digit: "12x" gives 12 with end at the x, which is why end must reach the end of
        // the text.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
            return fmt::format("a seed is a whole number from 0 to {}, got \"{}\"",
                               std::numeric_limits<uint64_t>::max(), text);
        }
        // An empty result tells CLI11 that the text passed; a non-empty one is the error message.
        return {};
    },
    "SEED");

const CLI::Validator kFolderName(
    [](std::string& text) -> std::string {
        // Only the empty name is refused here. A folder that does not exist yet passes the check.
        return text.empty() ? "the data folder must be named (an empty name was given)" : "";
    },
    "DIR");

// Both ends are included. The --level options of play, screenshot and course share this check, so
// they accept the same levels.
const CLI::Range kLevelNumber(1, LevelSystem::kMaxLevel);

// `kivo play` and `kivo screenshot`; `kivo` alone plays as well.
struct DesktopCommands {
    PlayOptions play;
    ScreenshotOptions shot;
    // The App owns its subcommands, so these pointers are good only while it lives, and they stay
    // null until AddDesktopCommands runs. RunCli asks only shotCommand whether it was parsed,
    // because play is what remains when no other command was.
    CLI::App* playCommand = nullptr;
    CLI::App* shotCommand = nullptr;
};

// The keys are in lower case; the option ignores case, so "Later" finds its answer too.
const std::map<std::string, RateAnswer> kRateAnswers = {
    {"rate", RateAnswer::Rate}, {"later", RateAnswer::Later}, {"close", RateAnswer::Close}};

// The transformer swaps the word for its enum value before the text is converted, and a word
// outside the map is a parse error. The answer is written during the parse, so it must still exist
// then.
void AddRateOption(CLI::App* command, RateAnswer& answer) {
    command
        ->add_option(
            "--rate", answer,
            "How the autopilot answers the rate prompt: rate, later (the default) or close")
        ->transform(CLI::CheckedTransformer(kRateAnswers, CLI::ignore_case));
}

void AddVerboseFlag(CLI::App* command, bool& verbose) {
    command->add_flag("--verbose", verbose,
                      "Show every log record on the console (information and warnings too); "
                      "kivo.log in the data folder keeps them all either way");
}

// Play and screenshot take the same scene options through here, so a change shows in both. The
// scene name has no check at this point: an unknown one still parses.
void AddSceneOptions(CLI::App* command, SceneChoice& choice) {
    command->add_option("--level", choice.level, "Level to show")->check(kLevelNumber);
    command->add_option("--seed", choice.seed, "Seed of the random generator")->check(kSeedValue);
    command->add_option("--scene", choice.scene,
                        "Scene to show: Game (the default), Screen/<main|matchmaking|countdown|"
                        "race|race/death|race/dark|settings|rate|dev|store|store/<page>|results/"
                        "<coins|gift|progress|"
                        "character>> (the game with that screen "
                        "open), Demo, Skins, "
                        "Skins/Run, Skins/Win, Skins/Opening, Course/<block> (a block of "
                        "assets/course/blocks)");
    command->add_flag("--autopilot", choice.autopilot,
                      "An autopilot plays: presses play, steers the runner, answers the screens");
    AddRateOption(command, choice.rateAnswer);
}

// KIVO_GLES set to anything but "" or "0" asks for OpenGL ES as --gles does.
bool GlesFromEnvironment() {
    // getenv gives null for an unset variable, so that is tested before the first character is
    // read. The comparison is with the exact text "0": "00" and "false" both count as a yes.
    const char* v = std::getenv("KIVO_GLES");
    return v && *v && std::string_view(v) != "0";
}

constexpr const char* kGlesHelp = "Draw with OpenGL ES 3.0, as on a phone (also KIVO_GLES=1)";

void AddDesktopCommands(CLI::App& app, DesktopCommands& d) {
    d.playCommand = app.add_subcommand("play", "Play the game in a window (the default)");
    d.playCommand->add_option("--width", d.play.width, "Window width")->check(CLI::Range(64, 8192));
    d.playCommand->add_option("--height", d.play.height, "Window height")
        ->check(CLI::Range(64, 8192));
    d.playCommand->add_flag("--fullscreen", d.play.fullscreen, "Fill the screen");
    d.playCommand->add_flag("--gles", d.play.gles, kGlesHelp);
    AddVerboseFlag(d.playCommand, d.play.verbose);
    d.playCommand->add_option("--data-dir", d.play.dataDir, "Data folder")
        ->check(kFolderName)
        ->type_name("DIR");
    AddSceneOptions(d.playCommand, d.play.choice);

    d.shotCommand = app.add_subcommand("screenshot", "Render a frame to a PNG file");
    // Required only once screenshot itself is named; the other commands run without it.
    d.shotCommand->add_option("--out", d.shot.out, "PNG file to write")->required();
    // At 1/60 s a frame, the 1.5 s that --ad speaks of are 90 frames, so an ad needs a count above
    // that.
    d.shotCommand->add_option("--frames", d.shot.frames, "Frames to run first (1/60 s each)")
        ->check(CLI::Range(1, 100000));
    d.shotCommand->add_option("--width", d.shot.width, "Picture width")
        ->check(CLI::Range(16, 8192));
    d.shotCommand->add_option("--height", d.shot.height, "Picture height")
        ->check(CLI::Range(16, 8192));
    // IsMember is given no case filter, so unlike --rate these words must be typed in lower case.
    d.shotCommand
        ->add_option("--ad", d.shot.ad,
                     "Show a full-screen ad once one is loaded (give --frames past 1.5 s)")
        ->check(CLI::IsMember({"interstitial", "rewarded"}))
        ->type_name("interstitial|rewarded");
    d.shotCommand->add_flag("--gles", d.shot.gles, kGlesHelp);
    d.shotCommand
        ->add_option("--icon", d.shot.icon,
                     "Draw a character's icon instead of a scene (256x256, transparent), "
                     "e.g. Egg; the desktop entry's icon is drawn this way")
        ->type_name("CHARACTER");
    AddSceneOptions(d.shotCommand, d.shot.choice);
}

}  // namespace

int RunCli(int argc, char** argv) {
    CLI::App app{"Kivo: a casual 3D racing game.", "kivo"};
    app.set_version_flag("--version", std::string("kivo ") + KIVO_VERSION);
    DesktopCommands desktop;
    AddDesktopCommands(app, desktop);
    // No subcommand or one. With none, the dispatch below falls through to play with its default
    // options; the window options belong to the play subcommand, so "kivo --width 800" is an error
    // while "kivo play --width 800" works.
    app.require_subcommand(0, 1);
    app.footer(
        "Environment:\n"
        "  KIVO_ASSETS_DIR  the game's content folder; by default assets/ beside the\n"
        "                   executable, else ../share/kivo/assets from it (installed)\n"
        "  KIVO_DATA_DIR    the data folder when --data-dir is not given; by default\n"
        "                   $XDG_DATA_HOME/kivo (~/.local/share/kivo); it keeps the\n"
        "                   progress and kivo.log, the full log of play and sim");

    PrefsOptions prefsOptions;
    CLI::App* prefs =
        app.add_subcommand("prefs", "List every stored preference with its type and value");
    prefs->add_option("--data-dir", prefsOptions.dataDir, "Data folder")
        ->check(kFolderName)
        ->type_name("DIR");
    prefs->add_flag("--json", prefsOptions.json, "Print one JSON object (key -> value)");

    NotificationsOptions notificationsOptions;
    CLI::App* notifications = app.add_subcommand(
        "notifications", "List the notification channels and the scheduled notifications");
    notifications->add_option("--data-dir", notificationsOptions.dataDir, "Data folder")
        ->check(kFolderName)
        ->type_name("DIR");
    notifications->add_flag("--json", notificationsOptions.json, "Print one JSON object");

    CourseOptions courseOptions;
    CLI::App* course =
        app.add_subcommand("course", "Print the block sequence the level generator builds");
    auto* levelOption =
        course->add_option("--level", courseOptions.level, "Level number")->check(kLevelNumber);
    // Giving both --level and --levels is a parse error. The A-B form itself is not checked here,
    // only passed on as given.
    course
        ->add_option("--levels", courseOptions.levels,
                     "Levels A-B generated in turn (skip counters carry over)")
        ->type_name("A-B")
        ->excludes(levelOption);
    course->add_option("--seed", courseOptions.seed, "Seed of the shared random generator")
        ->check(kSeedValue);
    course->add_flag("--json", courseOptions.json, "Print one JSON object");

    SimOptions simOptions;
    CLI::App* sim = app.add_subcommand("sim", "Play levels headless with an autopilot");
    sim->add_option("--levels", simOptions.levels, "Levels to play")
        ->check(CLI::Range(1, kMaxSimLevels));
    sim->add_option("--seed", simOptions.seed, "Seed of the shared random generator")
        ->check(kSeedValue);
    sim->add_option("--data-dir", simOptions.dataDir, "Data folder")
        ->check(kFolderName)
        ->type_name("DIR");
    // The value is optional: a bare --json calls the function with the empty default and selects
    // printing, while "--json out.json" stores the file name and leaves the json flag alone. A
    // callback is needed because one option fills two fields.
    sim->add_option_function<std::string>(
           "--json",
           [&simOptions](const std::string& file) {
               if (file.empty()) {
                   simOptions.json = true;
               } else {
                   simOptions.jsonFile = file;
               }
           },
           "Print one JSON object instead of the lines, or write it to FILE")
        ->expected(0, 1)
        ->default_str("")
        ->type_name("[FILE]");
    sim->add_option("--report", simOptions.reportFile,
                    "Write the balance report (HTML with SVG plots) to FILE")
        ->type_name("FILE");
    AddVerboseFlag(sim, simOptions.verbose);
    // The transformer keeps its own copy of the map, so a temporary is enough here.
    sim->add_option("--ads", simOptions.ads,
                    "How ads are answered: watch (filled, watched), skip (filled, closed at once) "
                    "or none (never filled)")
        ->transform(CLI::CheckedTransformer(
            std::map<std::string, SimAds>{
                {"watch", SimAds::Watch}, {"skip", SimAds::Skip}, {"none", SimAds::None}},
            CLI::ignore_case))
        ->type_name("watch|skip|none");
    AddRateOption(sim, simOptions.rateAnswer);
    sim->add_flag("--profile", simOptions.profile,
                  "Reports the CPU time per game second in the physics, the components' hooks "
                  "and the rest of the game code");
    sim->add_option("--bots", simOptions.bots,
                    "Bots in every race, all on the start line (by default the course's "
                    "start line and the bots joining on the way)")
        ->check(CLI::Range(1, kMaxSimBots));
    // The leading "!" makes this a negative flag: giving --no-store writes false into visitStore,
    // and leaving it out keeps the field's default.
    sim->add_flag("!--no-store", simOptions.visitStore,
                  "The autopilot stays out of the store (it buys the coin characters it can "
                  "afford by default)");

    try {
        // CLI11 reports help and version requests as exceptions derived from ParseError. Their
        // handlers must therefore come before the general one, or asking for help would print as
        // an error and return kUsageError. For these requests app.exit prints the text and returns
        // 0.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        fmt::print(stderr, "kivo: {}\n", e.what());
        // One code for every kind of parse error, in place of the separate codes that app.exit
        // would return.
        return kUsageError;
    }
    // At most one subcommand can have been parsed, so the order of these tests does not matter. A
    // new command needs its own test before the final return, or it would start the game.
    if (course->parsed()) {
        return RunCourseCommand(courseOptions, stdout, stderr);
    }
    if (prefs->parsed()) {
        return RunPrefsCommand(prefsOptions, stdout, stderr);
    }
    if (notifications->parsed()) {
        return RunNotificationsCommand(notificationsOptions, stdout, stderr);
    }
    if (sim->parsed()) {
        return RunSimCommand(simOptions, stdout, stderr);
    }
    if (desktop.shotCommand->parsed()) {
        // The variable can only switch OpenGL ES on: with --gles given, KIVO_GLES=0 does not turn
        // it off.
        desktop.shot.gles = desktop.shot.gles || GlesFromEnvironment();
        return RunScreenshotCommand(desktop.shot, stdout, stderr);
    }
    // Reached by "kivo play" and by "kivo" alone, so the variable is honoured in both.
    desktop.play.gles = desktop.play.gles || GlesFromEnvironment();
    return RunPlayCommand(desktop.play, stderr);
}

}  // namespace kivo::app
