// Runs a program with arguments (no shell) and collects its exit code and output.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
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

// A process started under the name of a symbolic link to sleep made in `folder` (so that its
// executable name is `name`), killed with the object. pid() is -1 when it did not start.
class NamedSleeper {
public:
    NamedSleeper(const std::filesystem::path& folder, const std::string& name);
    ~NamedSleeper();
    NamedSleeper(const NamedSleeper&) = delete;
    NamedSleeper& operator=(const NamedSleeper&) = delete;
    [[nodiscard]] pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

} // namespace glide::testing
