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

device::ButtonFunction functionAt(const ButtonTarget& target, const ImageButton& button,
                                  const macros::MacroLibrary& library, const KeySequences& lists,
                                  std::optional<macros::MacroSteps>& scratch) {
    if (button.code == kDeviceWordCode) {
        // A word no code makes, kept from the mouse: it goes back as it came.
        device::ButtonFunction kept;
        kept.word = unpackWord(button.deviceWord);
        return kept;
    }
    device::MacroSources sources;
    if (button.code >= kMacroCodeFirst && button.code <= kMacroCodeLast) {
        // A copy: the library may change meanwhile.
        if (const macros::MacroEntry* entry =
                library.FindMacro(button.groupGuid, button.macroGuid)) {
            scratch = entry->steps;
        }
        sources.libraryMacro = scratch ? &*scratch : nullptr;
        return device::buttonFunction(kMacroCodeFirst, target.slot, target.countLoop, sources);
    }
    sources.otherKeys = lists.otherKeys;
    sources.shortcuts = lists.shortcuts;
    return device::buttonFunction(button.code, target.slot, target.countLoop, sources);
}

int AssignMacroToButton(device::DeviceLink& link, const ButtonTarget& target,
                        const macros::MacroLibrary& library, std::string_view groupGuid,
                        std::string_view macroGuid) {
    ImageButton macro;
    macro.code = kMacroCodeFirst;
    macro.groupGuid = groupGuid;
    macro.macroGuid = macroGuid;
    return writeButton(link, target, macro, library, KeySequences{});
}

int writeButton(device::DeviceLink& link, const ButtonTarget& target, const ImageButton& button,
                const macros::MacroLibrary& library, const KeySequences& lists) {
    std::optional<macros::MacroSteps> scratch;
    return device::writeButtonFunction(link, target.index, target.secondTable,
                                       functionAt(target, button, library, lists, scratch));
}

} // namespace glide::config
