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

// A program started in the background (a daemon); the constructor returns once the first line
// of its standard output has come (at most 10 s), the destructor stops it.
class BackgroundProcess {
public:
    BackgroundProcess(const std::string& program, std::vector<std::string> args);
    ~BackgroundProcess() { stop(); }
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    [[nodiscard]] const std::string& firstLine() const { return firstLine_; }
    // Sends SIGTERM and returns the exit code (-1 when it did not exit normally).
    int stop();

private:
    int pid_ = -1;
    std::string firstLine_;
};

} // namespace glide::testing
