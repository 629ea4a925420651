#include "config/assign_macro.h"

#include "device/button_function.h"

#include <optional>

namespace glide::config {

namespace {

std::vector<macros::MacroSteps> stepsOf(const std::vector<macros::MacroEntry>& entries) {
    std::vector<macros::MacroSteps> steps;
    steps.reserve(entries.size());
    for (const macros::MacroEntry& e : entries) {
        steps.push_back(e.steps);
    }
    return steps;
}

} // namespace

KeySequences KeySequences::from(const keys::KeyCatalogue& catalogue) {
    return {stepsOf(catalogue.otherKeyList()), stepsOf(catalogue.shortcutList())};
}

int AssignMacroToButton(device::DeviceLink& link, const ButtonTarget& target,
                        const macros::MacroLibrary& library, std::string_view groupGuid,
                        std::string_view macroGuid) {
    std::optional<macros::MacroSteps> steps; // a copy: the library may change meanwhile
    if (const macros::MacroEntry* entry = library.FindMacro(groupGuid, macroGuid)) {
        steps = entry->steps;
    }
    device::MacroSources sources;
    sources.libraryMacro = steps ? &*steps : nullptr;
    const device::ButtonFunction function =
        device::buttonFunction(kMacroCodeFirst, target.slot, target.countLoop, sources);
    return device::writeButtonFunction(link, target.index, target.secondTable, function);
}

int writeButton(device::DeviceLink& link, const ButtonTarget& target, const ImageButton& button,
                const macros::MacroLibrary& library, const KeySequences& lists) {
    if (button.code >= kMacroCodeFirst && button.code <= kMacroCodeLast) {
        return AssignMacroToButton(link, target, library, button.groupGuid, button.macroGuid);
    }
    device::MacroSources sources;
    sources.otherKeys = lists.otherKeys;
    sources.shortcuts = lists.shortcuts;
    const device::ButtonFunction function =
        device::buttonFunction(button.code, target.slot, target.countLoop, sources);
    return device::writeButtonFunction(link, target.index, target.secondTable, function);
}

} // namespace glide::config
