// Runs a program with arguments (no shell) and collects its exit code and output.
#pragma once

#include <string>
#include <vector>

namespace glide::testing {

struct ProcessResult {
    int exitCode = -1; // -1 when the program could not start or was killed
    std::string out;
    std::string err;
};

// Runs `program` with `args`, with `env` ("NAME=value") added to the environment, and waits for
// it (at most `timeoutSeconds`, then it is killed).
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}, int timeoutSeconds = 60);

} // namespace glide::testing
