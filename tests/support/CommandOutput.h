#pragma once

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

}  // namespace kivo::testing
