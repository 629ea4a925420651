/*
 * Turns what is typed and selected on the macro page into values the library can take.
 * Out-of-range input gives a usable default instead of an error: an empty repeat text counts as 1,
 * a missing row means the end, a bad step index gives a default record. A step goes to the popup
 * through recordOfStep, which builds its text, and to the library through insertOf, which reads
 * the numbers back out of that text.
 */
#include "macros/macro_edit.h"

#include "macros/step_text.h"

#include <algorithm>
#include <cctype>

namespace glide::macros {

namespace {

// Blanks and one sign may come first: "  -5" passes, "-" and "+x" do not.
bool startsWithNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0;
}

} // namespace

std::string repeatFieldText(std::string_view typed) {
    if (typed == "-" || typed == "+") {
        return std::string(typed); // a number may follow
    }
    if (!startsWithNumber(typed)) {
        return {};
    }
    return std::to_string(repeatCountOf(typed));
}

std::uint16_t repeatCountOf(std::string_view text) {
    if (!startsWithNumber(text)) {
        return 1;
    }
    // The lower bound is applied here, so "0" and "-5" both become 1 and the cast sees no negative
    // number.
    return static_cast<std::uint16_t>(std::max(1, limitedNumber(text, kMaxRepeatCount)));
}

std::size_t insertPosition(int selectedRow, std::size_t count, int insertMode) {
    if (selectedRow < 0 || static_cast<std::size_t>(selectedRow) >= count) {
        return count;
    }
    // Row 2 of 5 gives 2 in mode 0 and 3 in mode 1; a mode other than 1 inserts before the row.
    return static_cast<std::size_t>(selectedRow) + (insertMode == 1 ? 1 : 0);
}

int rowAfterDelete(int deleted, std::size_t countBefore) {
    if (deleted < 0 || countBefore <= 1 || static_cast<std::size_t>(deleted) >= countBefore) {
        return -1;
    }
    // With 5 rows, deleting row 2 keeps 2 selected, and deleting row 4 selects 3.
    return static_cast<std::size_t>(deleted) + 1 < countBefore ? deleted : deleted - 1;
}

StepRecord recordOfStep(const MacroSteps& steps, int index, const keys::KeyCatalogue& keys) {
    StepRecord r;
    // The index is held against the array size too, since num by itself does not bound it.
    if (index < 0 || index >= steps.num || index >= kMaxMacroSteps) {
        return r;
    }
    const auto i = static_cast<std::size_t>(index);
    r.code = steps.macVal[i];
    r.state = steps.macSta[i];
    r.delay = steps.macDly[i];
    r.text = stepText(r.code, r.state, steps.extVal[i][0], steps.extVal[i][1], keys);
    return r;
}

StepInsert insertOf(const StepRecord& step, std::int16_t dpiValue) {
    StepInsert s{step.code, step.state, step.delay, 0, 0};
    if (step.code == kStepMove) {
        // A text that holds no pair of values stores 0 for both.
        const auto values = moveStepValues(step.text);
        s.value1 = values ? values->first : 0;
        s.value2 = values ? values->second : 0;
    } else if (step.code == kStepScroll) {
        s.value1 = static_cast<std::int16_t>(limitedNumber(step.text, kMaxScrollAmount));
    } else if (step.code == kStepDpi) {
        s.value1 = dpiValue;
    }
    return s;
}

// Counts the listed keys, not bindCount, which adjustBindCount changes without touching the list,
// so the two can differ.
int boundButtons(const MacroEntry& entry) {
    int count = 0;
    for (const DeviceBindings& device : entry.bindings) {
        count += static_cast<int>(device.keys.size());
    }
    return count;
}

std::optional<std::size_t> findGroup(const std::vector<MacroGroup>& groups, std::string_view guid,
                                     std::size_t hint) {
    if (hint < groups.size() && groups[hint].guid == guid) {
        return hint;
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].guid == guid) {
            return g;
        }
    }
    return std::nullopt;
}

std::string exportFileName(std::string_view groupName) {
    std::string name(groupName);
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\\', '_');
    if (name.empty()) {
        name = "Macros";
    }
    return name + std::string(kGroupFileExtension);
}

std::string withGroupFileExtension(std::string_view path) {
    const std::string_view ext = kGroupFileExtension;
    // The length test keeps the subtraction below from wrapping around for a short path.
    if (path.size() >= ext.size()) {
        const std::string_view tail = path.substr(path.size() - ext.size());
        if (std::equal(tail.begin(), tail.end(), ext.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return std::string(path);
        }
    }
    return std::string(path) + std::string(ext);
}

} // namespace glide::macros
