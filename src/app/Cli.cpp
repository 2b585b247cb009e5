#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>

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
    if (prefs->parsed()) {
        return RunPrefsCommand(prefsOptions, stdout, stderr);
    }
    fmt::print("{}", app.help());
    return 0;
}

}  // namespace kivo::app
