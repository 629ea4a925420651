/*
 * Answers questions about the advanced values by table lookup and small calculations, keeping no
 * state between calls. A caller finds the setting by its key, brings a stored or typed value into
 * a range it passes in, and builds the message from the result. Whether a value is offered is
 * found in two steps: the key gives a row index, and the index picks an entry of the chip's row.
 */
#include "config/pages/advanced_rules.h"

#include <limits>

namespace glide::config::pages {

const AdvancedSetting* advancedSetting(settings::SetKey key) {
    for (const AdvancedSetting& s : kAdvancedSettings) {
        if (s.key == key) {
            return &s;
        }
    }
    return nullptr;
}

OptionMessage optionMessage(const AdvancedSetting& setting, int value) {
    if (setting.message == device::msg::WM_SetRippleCtrl) {
        return {setting.message, 0, 0};
    }
    return {setting.message, value, 0};
}

int normalValue(const AdvancedSetting& setting, int stored, ValueRange range) {
    if (setting.slider) {
        return range.clamp(stored);
    }
    return stored != 0 ? 1 : 0;
}

std::optional<int> typedValue(std::string_view text, ValueRange range) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    const bool negative = text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    for (const char c : text) {
        // One character that is no digit rejects the whole text, so "12a" gives nullopt, not 12.
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Anything this long lies beyond every range: it is its end.
        if (value < std::numeric_limits<int>::max()) {
            // The value is at most 2147483646 here, so one more digit fits easily in a long long;
            // later digits are still checked but no longer added.
            value = value * 10 + (c - '0');
        }
    }
    if (value > std::numeric_limits<int>::max()) {
        value = std::numeric_limits<int>::max();
    }
    // The cap above keeps the negation within int. With the range 1 to 60, "-5" becomes 1 and "75"
    // becomes 60.
    return range.clamp(negative ? -static_cast<int>(value) : static_cast<int>(value));
}

const SensorChip& sensorChip(int chip) {
    return sensorChip(chip, kSensorChips, kUnknownChip);
}

const SensorChip& sensorChip(int chip, std::span<const SensorChip> table,
                             const SensorChip& unknown) {
    for (const SensorChip& c : table) {
        if (c.chip == chip) {
            return c;
        }
    }
    return unknown;
}

bool showsPowerSaving(std::string_view model) {
    return model != "R210" && model != "R260";
}

std::optional<std::size_t> sensorRowOf(settings::SetKey key) {
    // In the order of kSensorRows.
    constexpr std::array<settings::SetKey, kSensorRows.size()> kRowKeys{
        settings::SetKey::StraightLineCorrectEn, settings::SetKey::RippleCtrlEn,
        settings::SetKey::LODHeight, settings::SetKey::JitterCorrectEn,
        settings::SetKey::SmoothLineEn};
    for (std::size_t row = 0; row < kRowKeys.size(); ++row) {
        if (kRowKeys[row] == key) {
            return row;
        }
    }
    return std::nullopt;
}

bool offersSetting(settings::SetKey key, int chip, std::string_view model) {
    if (key == settings::SetKey::SavePowerSelect) {
        return showsPowerSaving(model);
    }
    const auto row = sensorRowOf(key);
    // A value without a sensor row is offered on every chip. Skin counts as offered too, so an
    // unknown chip refuses only the smooth line.
    return !row || sensorChip(chip).rows[*row] != RowShown::Hidden;
}

int rapidFireValue(int value) {
    return kRapidFireRange.clamp(value == 0 ? 2 : value);
}

} // namespace glide::config::pages
