#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>

namespace kivo::app {

namespace {

constexpr int kUsageError = 2;

}  // namespace

int RunCli(int argc, char** argv) {
    CLI::App app{"Kivo: a casual 3D racing game.", "kivo"};
    app.set_version_flag("--version", std::string("kivo ") + KIVO_VERSION);
    app.require_subcommand(0, 1);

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
    fmt::print("{}", app.help());
    return 0;
}

}  // namespace kivo::app
