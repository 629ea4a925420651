// The check every archive entry name passes before anything is extracted from it.
#pragma once

#include <string_view>

namespace glide::catalogue {

// True when `name` is a plain relative path that stays inside the folder it is extracted to:
// not empty, no NUL, not absolute ('/' or '\' first), no drive prefix ("C:"), and no empty,
// "." or ".." component with either slash as separator.
bool isSafeEntryName(std::string_view name);

} // namespace glide::catalogue
