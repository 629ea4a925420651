/*
 * Turns argument words into numbers, profile indexes and colours, and separates the options of the
 * editing commands from their other words. A word counts only if all of it can be used; otherwise
 * the result is nullopt. parseProfile rests on parseInt, and takeEditOptions on parseProfile. Only
 * takeEditOptions prints a message, so callers of the other parsers word their own.
 */
#include "cli/arguments.h"

#include "cli/cli_context.h"

#include <charconv>
#include <cstdio>

namespace glide::cli {

std::optional<int> parseInt(const std::string& text, int low, int high) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use: "12x" yields 12 with end short of the
    // text, which the comparison refuses.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < low ||
        v > high) {
        return std::nullopt;
    }
    return v;
}

std::optional<int> parseProfile(const std::string& text) {
    const auto p = parseInt(text, 1, 3);
    return p ? std::optional<int>(*p - 1) : std::nullopt;
}

std::optional<std::uint32_t> parseColour(const std::string& text) {
    const std::string digits = !text.empty() && text.front() == '#' ? text.substr(1) : text;
    if (digits.size() != 6) {
        return std::nullopt;
    }
    std::uint32_t v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return v;
}

std::string colourText(std::uint32_t colour) {
    // Six digits and the terminating zero fit because the mask drops the bits above RRGGBB.
    char text[8];
    std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFFU);
    return text;
}

std::optional<std::vector<std::string>> takeEditOptions(CommandArgs args, EditOptions& options) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--profile") {
            const auto p = i + 1 < args.size() ? parseProfile(args[i + 1]) : std::nullopt;
            if (!p) {
                printError("--profile takes 1, 2 or 3");
                return std::nullopt;
            }
            options.profile = p;
            ++i;
        } else if (args[i] == "--no-apply") {
            options.apply = false;
        } else {
            // Unknown options land here too, and are left for the caller to judge.
            words.push_back(args[i]);
        }
    }
    return words;
}

} // namespace glide::cli
