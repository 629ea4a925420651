// The rules of the colour picker, apart from any control: the colour file with the 8 default
// and 8 custom colours, the texts of the hex and channel edits and what a typed text makes
// of the colour, and which colour a choice makes the selected one.
//
// Colours here are toolkit colours (0xAARRGGBB); the picker's answer is the low 24 bits
// (0xRRGGBB, as documents hold colours). Pure functions and a plain class; no Qt.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace glide::config::pages {

inline constexpr int kPickerColours = 8;
using PickerPalette = std::array<std::uint32_t, kPickerColours>;

// A colour as the toolkit paints it: alpha 0xFF (a colour read as 0 from a missing file or
// key would otherwise not be drawn).
constexpr std::uint32_t opaque(std::uint32_t colour) {
    return 0xFF000000U | (colour & 0xFFFFFFU);
}

// The colour file of every device: <res>/MouseDock/MouseA/Config/PopColor.ini.
std::filesystem::path pickerColourFile(const std::filesystem::path& resRoot);

struct PickerColours {
    PickerPalette defaults{}; // section Default, keys "0".."7"
    PickerPalette custom{};   // section SelfDefine, keys "0".."7"
};

// Reads both sections; a missing file or key (or a value that is not a decimal number) is 0.
PickerColours loadPickerColours(const std::filesystem::path& file);
// Writes the 8 custom colours to SelfDefine as "%u", all or none. Returns false (file
// unchanged) when it cannot be written.
bool saveCustomColours(const std::filesystem::path& file, const PickerPalette& custom);

// "%06X" of the low 24 bits.
std::string hexText(std::uint32_t colour);
// Red, green and blue as "%d".
std::array<std::string, 3> channelTexts(std::uint32_t colour);
// A typed hex colour (either case, blanks around it ignored, at most six digits): 0xRRGGBB,
// or nullopt when the text is empty, too long or holds anything else: the colour stays.
std::optional<std::uint32_t> parseHexColour(std::string_view text);
// A typed channel: 256 and above is 255, below 0 is 0; nullopt when it is not a number: the
// channel stays.
std::optional<int> parseChannel(std::string_view text);

// The picker's state: the colours it offers, which of them is chosen, and the colour it
// answers with.
class ColourPick {
public:
    // `start` is the colour of the button the picker was opened for.
    ColourPick(const PickerColours& colours, std::uint32_t start);

    // A default or custom colour button (0..7) was clicked: its colour is the selected one.
    void chooseDefault(int index);
    void chooseCustom(int index);
    // The palette reported a colour: selected; a chosen custom colour takes it.
    void paletteChanged(std::uint32_t colour);
    // A hex edit was left or confirmed with `text`; a text that does not read keeps the
    // selected colour.
    void typeHex(std::string_view text);
    // The channel edits were left or confirmed with these texts; a channel that does not read
    // keeps its value in the selected colour.
    void typeChannels(std::string_view red, std::string_view green, std::string_view blue);

    [[nodiscard]] std::uint32_t selected() const { return selected_; }
    [[nodiscard]] std::uint32_t palette() const { return palette_; }
    // The answer: the selected colour as 0xRRGGBB.
    [[nodiscard]] std::uint32_t answer() const { return selected_ & 0xFFFFFFU; }
    [[nodiscard]] const PickerColours& colours() const { return colours_; }
    [[nodiscard]] int defaultIndex() const { return defaultIndex_; }
    [[nodiscard]] int customIndex() const { return customIndex_; }

private:
    void take(std::uint32_t colour);

    PickerColours colours_;
    std::uint32_t palette_;
    std::uint32_t selected_;
    int defaultIndex_ = -1;
    int customIndex_ = -1;
};

} // namespace glide::config::pages
