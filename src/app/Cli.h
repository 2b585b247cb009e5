#pragma once

namespace kivo::app {

// Runs the `kivo` command line; returns the process exit status.
int RunCli(int argc, char** argv);

}  // namespace kivo::app
