#include "config/pages/colour_pick.h"

#include "settings/ini_file.h"
#include "util/text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace glide::config::pages {

namespace {

constexpr std::string_view kDefaultSection = "Default";
constexpr std::string_view kCustomSection = "SelfDefine";

// A stored colour: decimal digits up to the first other character, as an unsigned 32-bit
// value (larger values saturate); 0 when there are none.
std::uint32_t storedColour(std::string_view text) {
    text = util::trimBlanks(text);
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'),
                                        0xFFFFFFFFULL);
    }
    return static_cast<std::uint32_t>(value);
}

std::uint32_t channel(std::uint32_t colour, int shift) {
    return (colour >> shift) & 0xFFU;
}

} // namespace

std::filesystem::path pickerColourFile(const std::filesystem::path& resRoot) {
    return resRoot / "MouseDock" / "MouseA" / "Config" / "PopColor.ini";
}

PickerColours loadPickerColours(const std::filesystem::path& file) {
    const settings::IniDocument ini = settings::loadIni(file);
    PickerColours colours;
    for (int i = 0; i < kPickerColours; ++i) {
        const std::string key = std::to_string(i);
        colours.defaults[static_cast<std::size_t>(i)] =
            storedColour(ini.readString(kDefaultSection, key));
        colours.custom[static_cast<std::size_t>(i)] =
            storedColour(ini.readString(kCustomSection, key));
    }
    return colours;
}

bool saveCustomColours(const std::filesystem::path& file, const PickerPalette& custom) {
    return settings::iniModify(file, [&](settings::IniDocument& ini) {
        for (int i = 0; i < kPickerColours; ++i) {
            ini.write(kCustomSection, std::to_string(i),
                      std::to_string(custom[static_cast<std::size_t>(i)]));
        }
        return true;
    });
}

std::string hexText(std::uint32_t colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFFU);
    return text;
}

std::array<std::string, 3> channelTexts(std::uint32_t colour) {
    return {std::to_string(channel(colour, 16)), std::to_string(channel(colour, 8)),
            std::to_string(channel(colour, 0))};
}

std::optional<std::uint32_t> parseHexColour(std::string_view text) {
    text = util::trimBlanks(text);
    if (text.empty() || text.size() > 6) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        const int digit = util::hexDigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::optional<int> parseChannel(std::string_view text) {
    text = util::trimBlanks(text);
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || at != end) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        return text.front() == '-' ? 0 : 255;
    }
    if (error != std::errc()) {
        return std::nullopt;
    }
    return static_cast<int>(std::clamp<long long>(value, 0, 255));
}

ColourPick::ColourPick(const PickerColours& colours, std::uint32_t start)
    : colours_(colours), palette_(opaque(start)), selected_(opaque(start)) {
}

void ColourPick::chooseDefault(int index) {
    if (index < 0 || index >= kPickerColours) {
        return;
    }
    defaultIndex_ = index;
    customIndex_ = -1;
    selected_ = opaque(colours_.defaults[static_cast<std::size_t>(index)]);
}

void ColourPick::chooseCustom(int index) {
    if (index < 0 || index >= kPickerColours) {
        return;
    }
    customIndex_ = index;
    defaultIndex_ = -1;
    selected_ = opaque(colours_.custom[static_cast<std::size_t>(index)]);
}

void ColourPick::paletteChanged(std::uint32_t colour) {
    palette_ = opaque(colour);
    take(palette_);
}

void ColourPick::take(std::uint32_t colour) {
    selected_ = opaque(colour);
    if (customIndex_ >= 0) {
        colours_.custom[static_cast<std::size_t>(customIndex_)] = selected_;
    }
}

void ColourPick::typeHex(std::string_view text) {
    take(parseHexColour(text).value_or(selected_));
}

void ColourPick::typeChannels(std::string_view red, std::string_view green, std::string_view blue) {
    const std::uint32_t base = selected_;
    const auto value = [&](std::string_view text, int shift) {
        return static_cast<std::uint32_t>(
                   parseChannel(text).value_or(static_cast<int>(channel(base, shift))))
               << shift;
    };
    take(value(red, 16) | value(green, 8) | value(blue, 0));
}

} // namespace glide::config::pages
