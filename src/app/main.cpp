/*
 * Passes the command line to RunCli and returns its result.
 */
#include "app/Cli.h"

int main(int argc, char** argv) {
    return kivo::app::RunCli(argc, argv);
}
