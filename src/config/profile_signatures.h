// Profile signatures: a random 16-bit value per profile, written to the mouse with the
// profile and kept in the RANDOM section of the model's DeviceFeature.ini, so that a full apply
// can tell whether the mouse already holds the configuration of a profile.
#pragma once

#include "catalogue/feature_profile.h"
#include "settings/ini_file.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <utility>

namespace glide::config {

// Draws signatures uniformly from 1..65535 with a Mersenne twister. Not thread-safe: owned by
// the application and used by one thread at a time (the apply thread while it runs, otherwise
// the UI thread).
class SignatureDrawer {
public:
    SignatureDrawer(); // seeded from the system's random device
    explicit SignatureDrawer(std::uint32_t seed) : engine_(seed) {}

    // A new signature; writes "random:%d\n" to the debug log.
    std::uint16_t draw();
    // A new signature other than `previous` (drawing again when they are equal).
    std::uint16_t drawOtherThan(std::uint16_t previous);

private:
    std::mt19937 engine_;
    std::uniform_int_distribution<int> values_{1, 65535};
};

// A signature of one profile (slot 0..3).
using Signature = std::pair<int, std::uint16_t>;

// Sets RANDOM/Profile<slot> = value for each signature in `ini`.
void putSignatures(settings::IniDocument& ini, std::span<const Signature> signatures);

// Sets (1) or removes RANDOM/Pending<slot>: whether the mouse may hold less of that profile
// than its documents say, so that the next full apply writes all of it.
void putPending(settings::IniDocument& ini, int slot, bool pending);

// Draws a new signature for `profile` (0..3), never the one it replaces, keeps it in `feature`
// and writes it to the device folder's DeviceFeature.ini. Returns the value (0 for a profile
// outside 0..3, nothing drawn); a file error is logged and the value kept in memory.
std::uint16_t renewSignature(SignatureDrawer& drawer, catalogue::FeatureProfile& feature,
                             const std::filesystem::path& deviceFolder, int profile);

// Draws new signatures for all four slots and writes them in one save (after an import or a
// reset of the configuration).
void renewAllSignatures(SignatureDrawer& drawer, catalogue::FeatureProfile& feature,
                        const std::filesystem::path& deviceFolder);

// When all four stored signatures are 0 (never drawn), draws four. Returns whether it did.
bool ensureSignatures(SignatureDrawer& drawer, catalogue::FeatureProfile& feature,
                      const std::filesystem::path& deviceFolder);

} // namespace glide::config
