/*
 * Compares a configuration with the device's factory copy, and a mouse's signatures with a known
 * set. Both documents pass through the same normalisation before the comparison, so a value
 * blanked on one side is blanked on the other. The signature check reads no file and does not
 * depend on that result.
 */
#include "config/first_contact.h"

#include <algorithm>

namespace glide::config {

namespace {

// The document without what follows the mouse by itself.
MouseConfig withoutFollowedValues(MouseConfig c) {
    c.currentProfile = 0;
    // fromJson leaves base alone, so `shipped` has an empty one while a loaded configuration
    // carries its file and document.
    c.base = {};
    for (ProfileSettings& p : c.profiles) {
        p.currentDpiLevel = 0;
    }
    for (auto& modes : c.lighting) {
        // The selection lives in entry 0 of a profile, where selectLightingMode writes it.
        modes[0].selectedMode = 0;
    }
    for (ButtonTable& table : c.buttonTables) {
        for (ButtonAssignment& b : table) {
            b.text.clear(); // made by the pages
            b.altCode = 0;
        }
    }
    return c;
}

} // namespace

bool documentsAsShipped(const std::filesystem::path& deviceFolder, const MouseConfig& config) {
    MouseConfig shipped;
    const macros::JsonFile file = macros::readJsonFile(resetMouseConfigFile(deviceFolder));
    if (file.status != macros::LoadStatus::Loaded || !shipped.fromJson(file.document)) {
        return false;
    }
    return withoutFollowedValues(shipped) == withoutFollowedValues(config);
}

bool carriesOurSignature(const std::array<std::uint16_t, kSignatureSlots>& onMouse,
                         const std::array<std::uint16_t, kSignatureSlots>& ours) {
    return std::any_of(onMouse.begin(), onMouse.end(), [&](std::uint16_t s) {
        return s != 0 && std::find(ours.begin(), ours.end(), s) != ours.end();
    });
}

} // namespace glide::config
