// The rules of the macro page, apart from any control: the repeat count field, where a new step
// goes and which row is selected after a deletion, a step's record for the step popup and its
// values for the library, whether a macro is bound to buttons, finding a group again by its
// GUID and place, and the names of group files. Pure functions; any thread.
#pragma once

#include "keys/key_catalogue.h"
#include "macros/macro_library.h"
#include "macros/step_edit.h"
#include "macros/step_form.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glide::macros {

inline constexpr int kMaxRepeatCount = 65535;

// The repeat field after typing: "" stays "" until the value is applied; otherwise the number
// the text starts with, within 1..65535 ("70000" -> "65535", "0" and "-5" -> "1"); a text
// without a number at its start gives "" (a lone sign stays: a number may follow).
std::string repeatFieldText(std::string_view typed);
// The repeat count a field's text applies: its number within 1..65535, 1 when empty.
std::uint16_t repeatCountOf(std::string_view text);

// Where a new step goes among `count` steps: before the selected row (insert mode 0) or after
// it (1); at the end when no row is selected (-1) or the row is past the end.
std::size_t insertPosition(int selectedRow, std::size_t count, int insertMode);
// The row selected once row `deleted` of `countBefore` rows is gone: the one that moved into
// its place, the one before it when it was the last, -1 when none is left.
int rowAfterDelete(int deleted, std::size_t countBefore);

// The record of step `index` for the step popup (its display text included).
StepRecord recordOfStep(const MacroSteps& steps, int index, const keys::KeyCatalogue& keys);
// What the library stores for a record: movement X and Y from its text, a scroll's amount from
// its text, a DPI step's first value `dpiValue` (the device value of 400 DPI).
StepInsert insertOf(const StepRecord& step, std::int16_t dpiValue);

// Whether a change of the macro has to reach the mouse: buttons use it.
[[nodiscard]] inline bool isBound(const MacroEntry& entry) {
    return entry.bindCount > 0 || !entry.bindings.empty();
}
// The number of buttons bound to the macro, over all devices.
int boundButtons(const MacroEntry& entry);

// The index of the group with `guid`, preferring `hint` when that group has it (imported
// copies may share a GUID); nullopt when no group has it.
std::optional<std::size_t> findGroup(const std::vector<MacroGroup>& groups, std::string_view guid,
                                     std::size_t hint);

// The file name an export proposes for a group: its name with "/" and "\" replaced by "_",
// then ".Macro.Config".
std::string exportFileName(std::string_view groupName);
// A chosen export path with ".Macro.Config" added unless it ends with it (letter case ignored).
std::string withGroupFileExtension(std::string_view path);
inline constexpr std::string_view kGroupFileExtension = ".Macro.Config";

} // namespace glide::macros
