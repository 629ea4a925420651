/*
 * Starts programs with posix_spawn for tests, in three ways: run to the end with all output
 * collected, run in the background until told to stop, or sleep under a chosen name. Output comes
 * back through pipes whose write ends the parent closes right after the spawn, so that end of file
 * can be seen. Each started process is also waited for, which leaves no zombies behind.
 */
#include "support/run_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace glide::testing {

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, int timeoutSeconds) {
    ProcessResult result;
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps these descriptors out of the started program. The dup2 actions below
    // give it copies as 1 and 2, and such copies do not carry the flag.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

    // The store is filled completely before pointers into it are taken, because a growing vector
    // moves its strings and would leave earlier pointers dangling. The environment below is built
    // the same way.
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e != nullptr; ++e) {
        envStore.emplace_back(*e);
    }
    envStore.insert(envStore.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStore) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, reading would never reach end of file, even after the
    // program had exited.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        result.err = "cannot start " + program;
        return result;
    }
    // One deadline for the whole run: each pass polls only for the time left, so steady output
    // cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    bool killed = false;
    // Both pipes are emptied side by side. Reading one to its end first could hang, with the
    // program blocked on the other pipe once that was full.
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        if (poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) {
            break;
        }
        for (int k = 0; k < 2; ++k) {
            // A closed pipe may report only POLLHUP; the read then returns 0 and the stream is
            // finished. Its descriptor becomes -1, which poll ignores and the final cleanup skips.
            if (fds[k].fd >= 0 && (fds[k].revents & (POLLIN | POLLHUP)) != 0) {
                char buf[4096];
                const ssize_t n = read(fds[k].fd, buf, sizeof buf);
                if (n <= 0) {
                    close(fds[k].fd);
                    fds[k].fd = -1;
                    --open;
                } else {
                    (k == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
                }
            }
        }
    }
    for (auto& f : fds) {
        if (f.fd >= 0) {
            close(f.fd);
        }
    }
    int status = 0;
    // End of output is not yet the exit status; this collects it, for a killed program too.
    waitpid(pid, &status, 0);
    result.exitCode = (!killed && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    return result;
}

BackgroundProcess::BackgroundProcess(const std::string& program, std::vector<std::string> args) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is redirected; standard error stays that of the test.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return;
    }
    // Set only once the start has succeeded, so after a failure stop() and the destructor have
    // nothing to signal.
    pid_ = pid;
    // Real I/O, bounded: wait at most 10 s for the first line.
    pollfd fd{out[0], POLLIN, 0};
    char c = 0;
    // Ends at the newline, which is not stored, at end of file if the program closes its output
    // first, or when poll times out.
    while (::poll(&fd, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') {
        firstLine_ += c;
    }
    ::close(out[0]);
}

int BackgroundProcess::stop() {
    // Covers a failed start and also a second call, such as the destructor's after an explicit
    // stop(). pid_ is reset below because the system may give the number to another process.
    if (pid_ <= 0) {
        return -1;
    }
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // A program that SIGTERM simply ends gives -1; only one that handles it and exits has a code
    // to return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

NamedSleeper::NamedSleeper(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path link = folder / name;
    std::error_code ec;
    std::filesystem::create_symlink("/bin/sleep", link, ec);
    const std::string path = link.string();
    // Limits how long the sleeper can outlive a test process that ends without running the
    // destructor.
    std::string seconds = "30";
    char* argv[] = {const_cast<char*>(path.c_str()), seconds.data(), nullptr};
    // Started by the link's path, not its target, so that the process takes its name from the
    // link.
    if (ec || posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
        pid_ = -1;
    }
}

NamedSleeper::~NamedSleeper() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

} // namespace glide::testing
