#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

namespace kivo::testing {

// What a command printed and returned.
struct Outcome {
    int status;
    std::string out, err;
};

// Runs a command function `(options, FILE* out, FILE* err) -> int` with its
// output in temporary files, and reads them back.
template <typename Command, typename Options>
Outcome RunWithCapturedOutput(Command command, const Options& options) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Outcome r{command(options, out, err), {}, {}};
    for (auto [file, text] : {std::pair{out, &r.out}, {err, &r.err}}) {
        std::rewind(file);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            text->append(buffer, n);
        }
        std::fclose(file);
    }
    return r;
}

// Runs a shell command and reads what it prints on standard output; `status`
// is its exit code (-1 when it could not be started or did not exit).
inline Outcome RunProcess(const std::string& command) {
    Outcome r{-1, {}, {}};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return r;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        r.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    r.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace kivo::testing
