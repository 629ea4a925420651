/*
 * Draws random profile signatures and keeps them both in the feature profile and in the RANDOM
 * section of the model's ini file. The renew functions set the new value in memory first and then
 * save it in a single ini modification, so a failed save leaves the file behind memory.
 * putSignatures and putPending only edit the document they are given; saving it is up to the
 * caller. Each draw advances the one engine held by the drawer.
 */
#include "config/profile_signatures.h"

#include "util/log.h"

#include <algorithm>
#include <array>

namespace glide::config {

namespace {

constexpr std::string_view kSignatureSection = "RANDOM";

// Returns whether the save succeeded. Both callers ignore the result: by then the value in memory
// is set, and the log line is the only trace of a failure.
bool writeSignatures(const std::filesystem::path& deviceFolder,
                     std::span<const Signature> signatures) {
    const bool ok =
        settings::iniModify(catalogue::featureFile(deviceFolder), [&](settings::IniDocument& ini) {
            putSignatures(ini, signatures);
            return true;
        });
    if (!ok) {
        util::debugLog("profile signatures could not be written to %s\n",
                       catalogue::featureFile(deviceFolder).string().c_str());
    }
    return ok;
}

} // namespace

SignatureDrawer::SignatureDrawer() : engine_(std::random_device{}()) {
}

std::uint16_t SignatureDrawer::draw() {
    const int value = values_(engine_);
    util::debugLog("random:%d\n", value);
    return static_cast<std::uint16_t>(value);
}

std::uint16_t SignatureDrawer::drawOtherThan(std::uint16_t previous) {
    std::uint16_t value = draw();
    // A slot that was never drawn holds 0, which the range 1..65535 cannot produce, so its first
    // draw is accepted.
    while (value == previous) {
        value = draw();
    }
    return value;
}

void putSignatures(settings::IniDocument& ini, std::span<const Signature> signatures) {
    for (const auto& [slot, value] : signatures) {
        ini.writeInt(kSignatureSection, "Profile" + std::to_string(slot), value);
    }
}

void putPending(settings::IniDocument& ini, int slot, bool pending) {
    const std::string key = "Pending" + std::to_string(slot);
    if (pending) {
        ini.writeInt(kSignatureSection, key, 1);
    } else {
        // A cleared mark is an absent key, not a stored 0.
        ini.removeKey(kSignatureSection, key);
    }
}

std::uint16_t renewSignature(SignatureDrawer& drawer, catalogue::FeatureProfile& feature,
                             const std::filesystem::path& deviceFolder, int profile) {
    if (profile < 0 || profile >= catalogue::kProfileSignatures) {
        return 0;
    }
    auto& kept = feature.signatures[static_cast<std::size_t>(profile)];
    kept = drawer.drawOtherThan(kept);
    const Signature s{profile, kept};
    writeSignatures(deviceFolder, {&s, 1});
    return kept;
}

void renewAllSignatures(SignatureDrawer& drawer, catalogue::FeatureProfile& feature,
                        const std::filesystem::path& deviceFolder) {
    std::array<Signature, catalogue::kProfileSignatures> drawn{};
    for (int p = 0; p < catalogue::kProfileSignatures; ++p) {
        auto& kept = feature.signatures[static_cast<std::size_t>(p)];
        kept = drawer.drawOtherThan(kept);
        drawn[static_cast<std::size_t>(p)] = {p, kept};
    }
    writeSignatures(deviceFolder, drawn);
}

bool ensureSignatures(SignatureDrawer& drawer, catalogue::FeatureProfile& feature,
                      const std::filesystem::path& deviceFolder) {
    // One nonzero signature is enough to leave all four alone: 0, 0, 7, 0 draws nothing.
    if (std::any_of(feature.signatures.begin(), feature.signatures.end(),
                    [](std::uint16_t s) { return s != 0; })) {
        return false;
    }
    renewAllSignatures(drawer, feature, deviceFolder);
    return true;
}

} // namespace glide::config
