// The words of glidectl's arguments: numbers in a range, profiles and levels counted from 1 as
// the pages show them, colours, and the options every command that changes a setting takes.
#pragma once

#include "cli/commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glide::cli {

// `text` as a whole decimal number in low..high; nullopt otherwise.
std::optional<int> parseInt(const std::string& text, int low, int high);

// A profile as the pages show it ("1".."3") as its index 0..2; nullopt otherwise.
std::optional<int> parseProfile(const std::string& text);
// The number a profile index is shown with (1..3).
inline int shownProfile(int index) {
    return index + 1;
}

// A colour as RRGGBB (six hexadecimal digits, an optional leading '#'); nullopt otherwise.
std::optional<std::uint32_t> parseColour(const std::string& text);
// Whether `word` is the verb of a colour ("colour", or "color" as some spell it).
inline bool isColourWord(const std::string& word) {
    return word == "colour" || word == "color";
}
// 0xRRGGBB as "RRGGBB".
std::string colourText(std::uint32_t colour);

// The options of a command that changes a setting: the profile it changes (the one in use
// when absent) and whether the change is applied to the mouse.
struct EditOptions {
    std::optional<int> profile; // 0..2
    bool apply = true;
};

// Takes --profile P and --no-apply out of `args` into `options` and returns the other words
// in order; nullopt (message printed) for a bad --profile.
std::optional<std::vector<std::string>> takeEditOptions(CommandArgs args, EditOptions& options);

} // namespace glide::cli
