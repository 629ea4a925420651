/*
 * Turns the lighting-mode keys of an ini document into a table with one optional entry per mode
 * slot. The folder overload loads the ini and hands it to the document overload, which looks up
 * each slot's key and passes the value on to be split at commas and read field by field. Bad input
 * does not stop the run: an unreadable flag counts as hidden, and the first complaint about each
 * entry is collected beside the table.
 */
#include "catalogue/led_mode_table.h"

#include "catalogue/feature_profile.h"
#include "settings/ini_file.h"
#include "util/text.h"

#include <charconv>

namespace glide::catalogue {

namespace {

constexpr std::string_view kSection = "LEDUI";
constexpr int kShownField = 2;

// The comma-separated fields of `value`, blanks and tabs around each removed.
std::vector<std::string_view> fieldsOf(std::string_view value) {
    std::vector<std::string_view> fields;
    // Each pass takes one field, so there is always at least one and a trailing comma adds an
    // empty last one: "a,,b," gives "a", "", "b" and "". The views point into the caller's text
    // and must not outlive it.
    while (true) {
        const std::size_t comma = value.find(',');
        fields.push_back(util::trimBlanks(value.substr(0, comma)));
        if (comma == std::string_view::npos) {
            return fields;
        }
        value.remove_prefix(comma + 1);
    }
}

// A flag field: a plain decimal number, non-zero meaning shown.
std::optional<bool> flagOf(std::string_view field) {
    long long number = 0;
    const char* end = field.data() + field.size();
    const auto [at, error] = std::from_chars(field.data(), end, number);
    // The number must fill the whole field: "1x" and an empty field give nullopt, while "-1" is
    // accepted. Overflow is let through because from_chars has still consumed all the digits.
    if (field.empty() || at != end ||
        (error != std::errc() && error != std::errc::result_out_of_range)) {
        return std::nullopt;
    }
    // On overflow from_chars leaves number at 0, so the error itself has to count as non-zero.
    return number != 0 || error == std::errc::result_out_of_range;
}

} // namespace

std::string ledModeKey(int mode) {
    return "Mode" + std::to_string(mode);
}

std::optional<LedModeEntry> parseLedModeEntry(std::string_view value, std::string* problem) {
    const auto report = [&](std::string text) {
        // Only the first report is kept, so the caller must pass an empty string, or null to
        // ignore problems.
        if (problem != nullptr && problem->empty()) {
            *problem = std::move(text);
        }
    };
    value = util::trimBlanks(value);
    if (value.empty()) {
        report("is empty");
        return std::nullopt;
    }
    const std::vector<std::string_view> fields = fieldsOf(value);
    const auto field = [&](int f) {
        return static_cast<std::size_t>(f) < fields.size() ? fields[static_cast<std::size_t>(f)]
                                                           : std::string_view();
    };
    const auto flag = [&](int f) {
        const std::optional<bool> v = flagOf(field(f));
        if (!v) {
            report("field " + std::to_string(f) + " is not a number: \"" + std::string(field(f)) +
                   "\"");
        }
        return v.value_or(false);
    };

    LedModeEntry entry;
    entry.row = std::string(field(0));
    entry.textId = std::string(field(1));
    // With two fields or fewer this report comes first, and the one about the missing flags below
    // is then dropped.
    if (fields.size() > static_cast<std::size_t>(kShownField)) {
        entry.rowShown = flag(kShownField);
    } else {
        report("has " + std::to_string(fields.size()) +
               " fields; field 2 says whether its row shows");
    }
    if (fields.size() < static_cast<std::size_t>(kLedModeFieldCount)) {
        report("has " + std::to_string(fields.size()) + " fields, " +
               std::to_string(kLedModeFieldCount) + " needed: it changes no parameter control");
        return entry;
    }
    entry.hasFlags = true;
    // Field 3 lands in bit 0 and field 30 in bit 27, the same offset that shows() subtracts.
    for (int f = kLedModeFirstFlag; f <= kLedModeLastFlag; ++f) {
        entry.flags.set(static_cast<std::size_t>(f - kLedModeFirstFlag), flag(f));
    }
    return entry;
}

LedModeTable readLedModeTable(const settings::IniDocument& ini) {
    LedModeTable table;
    for (int mode = 0; mode < kLedModeSlots; ++mode) {
        const std::optional<std::string> value = ini.value(kSection, ledModeKey(mode));
        // A missing key is no problem, unlike a key with an empty value, which also gives no entry
        // but is reported.
        if (!value) {
            continue;
        }
        std::string problem;
        table.modes[static_cast<std::size_t>(mode)] = parseLedModeEntry(*value, &problem);
        if (!problem.empty()) {
            table.problems.push_back({mode, std::move(problem)});
        }
    }
    return table;
}

LedModeTable readLedModeTable(const std::filesystem::path& deviceFolder) {
    return readLedModeTable(settings::loadIni(featureFile(deviceFolder)));
}

} // namespace glide::catalogue
