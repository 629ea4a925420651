// The debug log channel: Glide's only diagnostics output. Silent unless GLIDE_DEBUG=1 is in
// the environment or a program enables it (--debug); then every line goes to standard error.
// Tests can capture the lines with a sink. Thread-safe.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace glide::util {

// Writes one formatted entry (printf rules; the caller supplies any trailing newline, as the
// established trace lines such as "random:%d\n" do).
[[gnu::format(printf, 1, 2)]] void debugLog(const char* format, ...);

void setDebugLogEnabled(bool enabled);
[[nodiscard]] bool debugLogEnabled();

// Receives every entry while set, whether or not output to standard error is enabled.
// Pass an empty function to remove it.
void setDebugLogSink(std::function<void(std::string_view)> sink);

} // namespace glide::util
