// Programs Glide starts (the on-screen keyboard, the desktop's mouse settings): a command text
// from the settings split into the program and its arguments, and the program found on PATH.
// Nothing here runs anything or goes through a shell. Pure apart from reading PATH and the
// file system; any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glide::util {

// A command text split at blanks into words; double quotes group words with blanks, a
// backslash inside them takes the next character as it is. Nothing else is special: no
// variables, globs or redirections.
std::vector<std::string> splitCommand(std::string_view text);

// The executable `program` names: an absolute path as it is, a bare name (no '/') looked up in
// the folders of `searchPath` (PATH when not given). Nullopt when it is not a regular
// executable file, and for relative paths with a '/', which would depend on the working folder.
std::optional<std::filesystem::path> findProgram(std::string_view program,
                                                 std::optional<std::string_view> searchPath = {});

// A program with its arguments, ready to start.
struct ProgramCall {
    std::filesystem::path program;
    std::vector<std::string> arguments;
};

// The call a command text stands for (the first word found as above), or nullopt.
std::optional<ProgramCall> programCall(std::string_view command,
                                       std::optional<std::string_view> searchPath = {});

} // namespace glide::util
