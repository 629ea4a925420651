/*
 * Turns a command text into a program path and its arguments. programCall splits the text with
 * splitCommand, resolves the first word with findProgram and passes the remaining words on as
 * arguments. An empty text or an unresolved program ends in nullopt.
 */
#include "util/program_path.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace glide::util {

namespace {

// The file type is tested too because folders usually carry the execute bit; the error_code
// overload turns a failed lookup into false instead of an exception.
bool isExecutableFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::vector<std::string> splitCommand(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word so that "" yields an empty word. Quotes may also sit inside a word: a"b
    // c"d becomes the single word ab cd. A quote left open runs to the end of the text.
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < text.size()) {
                word += text[++i];
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) {
                words.push_back(std::move(word));
                // A moved-from string has no specified content, so it is emptied before reuse.
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<std::filesystem::path> findProgram(std::string_view program,
                                                 std::optional<std::string_view> searchPath) {
    if (program.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path named(program);
    if (named.is_absolute()) {
        return isExecutableFile(named) ? std::optional(named) : std::nullopt;
    }
    if (program.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view path;
    // A given but empty search path finds nothing; PATH is not consulted then.
    if (searchPath) {
        path = *searchPath;
    } else if (const char* env = std::getenv("PATH")) {
        path = env;
    }
    while (!path.empty()) {
        const std::size_t colon = path.find(':');
        const std::string_view folder = path.substr(0, colon);
        // For /usr/bin:/bin the first pass takes /usr/bin and leaves /bin; without a colon the
        // rest becomes empty, which ends the loop.
        path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
        if (folder.empty() || folder.front() != '/') {
            continue; // a relative entry would search the working folder
        }
        const std::filesystem::path candidate = std::filesystem::path(folder) / named;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<ProgramCall> programCall(std::string_view command,
                                       std::optional<std::string_view> searchPath) {
    std::vector<std::string> words = splitCommand(command);
    if (words.empty()) {
        return std::nullopt;
    }
    const auto program = findProgram(words.front(), searchPath);
    if (!program) {
        return std::nullopt;
    }
    words.erase(words.begin());
    return ProgramCall{*program, std::move(words)};
}

} // namespace glide::util
