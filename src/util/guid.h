// Globally unique ids as texts "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (upper-case hexadecimal,
// no braces), drawn from the kernel's cryptographic random source as version-4 UUIDs.
#pragma once

#include <optional>
#include <string>

namespace glide::util {

// A new GUID text, or nullopt when the random source fails. Thread-safe.
std::optional<std::string> newGuid();

} // namespace glide::util
