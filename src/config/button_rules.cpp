#include "config/button_rules.h"

#include <algorithm>
#include <cctype>

namespace glide::config {

namespace {

constexpr int kMaxKeyButtons = 15; // buttons 1..15; 16 and 17 are the wheel's
constexpr std::uint32_t kFirstMouseButtonScan = 0xF0;
constexpr std::uint32_t kLastMouseButtonScan = 0xF4;

bool isMacroCode(int code) {
    return code >= kMacroCodeFirst && code <= kMacroCodeLast;
}

bool isMouseButtonScan(std::uint32_t scan) {
    return scan >= kFirstMouseButtonScan && scan <= kLastMouseButtonScan;
}

// The scan code of a keyboard-key code (260 and above), or nullopt when it names no key.
std::optional<std::uint32_t> scanOfKeyCode(int code) {
    const int usage = code - kKeyCodeBase;
    if (code < kKeyCodeFirst || usage > 0xFF || usage == keys::kNoUsage) {
        return std::nullopt;
    }
    const std::uint32_t scan = keys::KeyCatalogue::UsageToScan(static_cast<std::uint32_t>(usage));
    if (scan == keys::kNoScan || isMouseButtonScan(scan)) {
        return std::nullopt;
    }
    return scan;
}

bool sameBinding(const ButtonAssignment& entry, const ButtonChoice& choice) {
    return isMacroCode(entry.code) && isMacroCode(choice.code) &&
           entry.groupGuid == choice.groupGuid && entry.macroGuid == choice.macroGuid;
}

bool equalFolded(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Whether the table keeps a left click among `buttons` once `button` holds `code`.
bool keepsLeftClick(const ButtonTable& table, const std::vector<int>& buttons, int button,
                    int code) {
    return std::any_of(buttons.begin(), buttons.end(), [&](int n) {
        const int held = n == button ? code : table[static_cast<std::size_t>(n)].code;
        return held == kLeftClickCode;
    });
}

} // namespace

std::vector<int> modelButtons(const catalogue::FeatureProfile& feature) {
    std::vector<int> buttons;
    for (int n = 1; n <= std::min(feature.keyCount, kMaxKeyButtons); ++n) {
        buttons.push_back(n);
    }
    buttons.push_back(kWheelUpButton);
    buttons.push_back(kWheelDownButton);
    return buttons;
}

int buttonWriteGroup(int button) {
    return button >= kWheelUpButton && button < kButtonCount ? 5 : 4;
}

std::string assignmentText(const ButtonAssignment& entry, const TextSources& sources) {
    if (isMacroCode(entry.code)) {
        if (const macros::MacroEntry* macro =
                sources.library.FindMacro(entry.groupGuid, entry.macroGuid)) {
            return std::string(kMacroTextPrefix) + macro->name;
        }
        return sources.functions.text(entry.code);
    }
    if (entry.code >= kKeyCodeFirst) {
        const auto scan = scanOfKeyCode(entry.code);
        return scan ? sources.keys.KeyName(*scan) : std::string(kUnknownKeyText);
    }
    return sources.functions.text(entry.code);
}

std::optional<int> keyCodeForScan(std::uint32_t scan) {
    if (isMouseButtonScan(scan)) {
        return std::nullopt;
    }
    const std::uint8_t usage = keys::KeyCatalogue::ScanToUsage(scan);
    if (usage == keys::kNoUsage || kKeyCodeBase + usage < kKeyCodeFirst) {
        return std::nullopt;
    }
    return kKeyCodeBase + usage;
}

std::optional<std::uint32_t> scanForKeyName(const keys::KeyCatalogue& keys, std::string_view name) {
    if (name.empty()) {
        return std::nullopt;
    }
    for (int usage = kKeyCodeFirst - kKeyCodeBase; usage < keys::kNoUsage; ++usage) {
        if (const auto scan = scanOfKeyCode(kKeyCodeBase + usage)) {
            const std::string shown = keys.KeyName(*scan);
            if (shown != keys::kUnknownKeyName && equalFolded(shown, name)) {
                return scan;
            }
        }
    }
    return std::nullopt;
}

int defaultCode(const catalogue::FeatureProfile& feature, int button) {
    const int keys = feature.keyCount;
    int index = -1;
    if (button >= 1 && button <= keys) {
        index = button - 1;
    } else if (button >= kWheelUpButton && button < kButtonCount) {
        index = keys + (button - kWheelUpButton);
    }
    if (index < 0 || index >= static_cast<int>(feature.keyDefaults.size())) {
        return 0;
    }
    return feature.keyDefaults[static_cast<std::size_t>(index)];
}

void fillAltCodes(MouseConfig& config, const catalogue::FeatureProfile& feature) {
    for (ButtonTable& table : config.buttonTables) {
        for (int n = 0; n < kButtonCount; ++n) {
            table[static_cast<std::size_t>(n)].altCode = defaultCode(feature, n);
        }
    }
}

int releaseMissingMacros(MouseConfig& config, const TextSources& sources) {
    int changed = 0;
    for (ButtonTable& table : config.buttonTables) {
        for (ButtonAssignment& entry : table) {
            if (!isMacroCode(entry.code) ||
                sources.library.FindMacro(entry.groupGuid, entry.macroGuid) != nullptr) {
                continue;
            }
            entry.code = entry.altCode;
            entry.groupGuid.clear();
            entry.macroGuid.clear();
            entry.text = assignmentText(entry, sources);
            ++changed;
        }
    }
    return changed;
}

void refreshTexts(MouseConfig& config, int profile, const TextSources& sources) {
    if (profile < 0 || profile >= kButtonTableCount) {
        return;
    }
    for (ButtonAssignment& entry : config.buttonTables[static_cast<std::size_t>(profile)]) {
        entry.text = assignmentText(entry, sources);
    }
}

AssignResult assignButton(MouseConfig& config, int profile, int button, const ButtonChoice& choice,
                          macros::MacroLibrary& library, const catalogue::FeatureProfile& feature,
                          const TextSources& texts) {
    if (profile < 0 || profile >= kProfileCount || button < 0 || button >= kButtonCount) {
        return {AssignStatus::NoButton, {}, false};
    }
    ButtonTable& table = config.buttonTables[static_cast<std::size_t>(profile)];
    ButtonAssignment& entry = table[static_cast<std::size_t>(button)];
    const bool macro = isMacroCode(choice.code);
    if (macro && library.FindMacro(choice.groupGuid, choice.macroGuid) == nullptr) {
        return {AssignStatus::NoMacro, {}, false};
    }
    if (choice.code >= kKeyCodeFirst && !scanOfKeyCode(choice.code)) {
        return {AssignStatus::NoKey, {}, false};
    }
    std::vector<int> checked = modelButtons(feature);
    std::erase_if(checked, [](int n) { return n == kWheelUpButton || n == kWheelDownButton; });
    if (checked.empty()) {
        for (int n = 0; n < kButtonCount; ++n) {
            checked.push_back(n);
        }
    }
    // Only a choice that takes the last left click away is refused: a profile that has none
    // can still be changed (and given one).
    const bool hadLeftClick = keepsLeftClick(table, checked, button, entry.code);
    if (hadLeftClick && !keepsLeftClick(table, checked, button, choice.code)) {
        return {AssignStatus::LeftClick, {}, false};
    }

    const ButtonAssignment before = entry;
    const bool rebinds = !sameBinding(before, choice);
    entry.code = choice.code;
    entry.groupGuid = macro ? choice.groupGuid : std::string();
    entry.macroGuid = macro ? choice.macroGuid : std::string();
    entry.text = assignmentText(entry, texts);
    if (rebinds) {
        if (isMacroCode(before.code) && !before.macroGuid.empty()) {
            library.adjustBindCount(before.groupGuid, before.macroGuid, -1);
        }
        if (macro) {
            library.adjustBindCount(choice.groupGuid, choice.macroGuid, +1);
        }
    }
    const bool changed = before.code != entry.code || before.groupGuid != entry.groupGuid ||
                         before.macroGuid != entry.macroGuid;
    return {AssignStatus::Stored, entry.text, changed};
}

} // namespace glide::config
