// The first contact with a mouse set up elsewhere: before a full apply writes over what a
// mouse holds, Glide asks when the mouse carries none of the signatures Glide keeps for it and
// Glide's documents are still as shipped (the user has made nothing of them yet that a full
// write would bring to the mouse). The user then keeps what the mouse holds (adopt_reading.h)
// or replaces it with Glide's settings.
//
// Pure functions and a file read; any thread.
#pragma once

#include "config/apply_image.h"
#include "config/mouse_config.h"

#include <array>
#include <cstdint>
#include <filesystem>

namespace glide::config {

// Whether `config` is the device's document as shipped: equal to its factory copy
// ResetMouseConfig.json in everything but what follows the mouse by itself (the current
// profile, each profile's current DPI level and lighting mode). False when the factory copy
// is missing or does not load: without it nothing tells, and nothing is asked.
bool documentsAsShipped(const std::filesystem::path& deviceFolder, const MouseConfig& config);

// Whether any of the mouse's four signatures is one Glide holds (0 never counts: it is never
// drawn).
bool carriesOurSignature(const std::array<std::uint16_t, kSignatureSlots>& onMouse,
                         const std::array<std::uint16_t, kSignatureSlots>& ours);

// The rule: ask before writing, instead of writing the shipped documents over the mouse.
inline bool asksBeforeWriting(const std::array<std::uint16_t, kSignatureSlots>& onMouse,
                              const std::array<std::uint16_t, kSignatureSlots>& ours,
                              bool asShipped) {
    return asShipped && !carriesOurSignature(onMouse, ours);
}

} // namespace glide::config
