// glidectl run against a virtual mouse's socket with a data folder of its own, as the command
// line tests start it.
#pragma once

#include "support/run_process.h"

#include <filesystem>
#include <string>
#include <vector>

namespace glide::cli::testing {

struct GlidectlFolder {
    std::string socket;
    std::filesystem::path data;
    [[nodiscard]] glide::testing::ProcessResult run(std::vector<std::string> args) const {
        std::vector<std::string> all{"--device", "virtual:" + socket, "--data", data.string()};
        all.insert(all.end(), args.begin(), args.end());
        return glide::testing::runProcess(GLIDECTL_PATH, all, {}, 120);
    }
};

} // namespace glide::cli::testing
