#include "app/Cli.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/CourseCommand.h"
#include "app/PrefsCommand.h"

namespace kivo::app {

namespace {

constexpr int kUsageError = 2;

}  // namespace

int RunCli(int argc, char** argv) {
    CLI::App app{"Kivo: a casual 3D racing game.", "kivo"};
    app.set_version_flag("--version", std::string("kivo ") + KIVO_VERSION);
    app.require_subcommand(0, 1);

    PrefsOptions prefsOptions;
    CLI::App* prefs =
        app.add_subcommand("prefs", "List every stored preference with its type and value");
    prefs->add_option("--data-dir", prefsOptions.dataDir, "Data folder")->type_name("DIR");
    prefs->add_flag("--json", prefsOptions.json, "Print one JSON object (key -> value)");

    CourseOptions courseOptions;
    CLI::App* course =
        app.add_subcommand("course", "Print the block sequence the level generator builds");
    auto* levelOption = course->add_option("--level", courseOptions.level, "Level number");
    course
        ->add_option("--levels", courseOptions.levels,
                     "Levels A-B generated in turn (skip counters carry over)")
        ->type_name("A-B")
        ->excludes(levelOption);
    course->add_option("--seed", courseOptions.seed, "Seed of the shared random generator");
    course->add_flag("--json", courseOptions.json, "Print one JSON object");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        fmt::print(stderr, "kivo: {}\n", e.what());
        return kUsageError;
    }
    if (course->parsed()) {
        return RunCourseCommand(courseOptions, stdout, stderr);
    }
    if (prefs->parsed()) {
        return RunPrefsCommand(prefsOptions, stdout, stderr);
    }
    fmt::print("{}", app.help());
    return 0;
}

}  // namespace kivo::app
