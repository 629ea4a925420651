// The file operations of the mouse pages' "more" menu: export of a device's configuration to a
// ".Mouse.Config" file (the document plus the member "MouseName"), import of such a file, and
// reset to the factory copy ResetMouseConfig.json. The dialogs, the page reload, the new
// profile signatures and the full write to the mouse are the caller's; these functions do the
// file work and say what happened. Any thread, one operation per device at a time.
#pragma once

#include "macros/document_file.h"
#include "settings/app_settings.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace glide::config {

inline constexpr std::string_view kMouseNameKey = "MouseName";

// Reads the device's MouseConfig.json, which must load as a configuration, sets "MouseName" to
// `mouseName` and writes it to `target` (indent 4). NotFound, Invalid, WriteFailed.
macros::FileResult exportMouseConfig(const std::filesystem::path& deviceFolder,
                                     std::string_view mouseName,
                                     const std::filesystem::path& target);

// Reads `source`; its "MouseName" must be a string equal to `mouseName` without regard to the
// case of ASCII letters (NameMismatch otherwise), and the file must load as a configuration
// (Invalid otherwise). Then the file replaces the device's MouseConfig.json as it is; a working
// file that could not be loaded is kept aside first. Nothing changes on any failure.
macros::FileResult importMouseConfig(const std::filesystem::path& deviceFolder,
                                     std::string_view mouseName,
                                     const std::filesystem::path& source);

// Copies the device's ResetMouseConfig.json (which must load as a configuration) over its
// MouseConfig.json, copies the advanced values of section Reset into section Set of
// `settings`, and deletes the key of the current profile (`currentProfile`, or without it the
// working file's curporfile, 0 when it has none) from section MacUsed of the device's
// DeviceFeature.ini. Without a readable factory copy nothing changes (NotFound, Invalid).
macros::FileResult resetMouseConfig(const std::filesystem::path& deviceFolder,
                                    settings::AppSettings& settings,
                                    std::optional<int> currentProfile = std::nullopt);

// Whether two names are equal when ASCII letters are compared without regard to case.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

} // namespace glide::config
