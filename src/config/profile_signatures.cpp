#include "config/profile_signatures.h"

#include "util/log.h"

#include <algorithm>

namespace glide::config {

SignatureDrawer::SignatureDrawer() : engine_(std::random_device{}()) {
}

std::uint16_t SignatureDrawer::draw() {
    const int value = values_(engine_);
    util::debugLog("random:%d\n", value);
    return static_cast<std::uint16_t>(value);
}

std::uint16_t renewSignature(SignatureDrawer& drawer, catalogue::FeatureProfile& feature,
                             const std::filesystem::path& deviceFolder, int profile) {
    if (profile < 0 || profile >= catalogue::kProfileSignatures) {
        return 0;
    }
    const std::uint16_t old = feature.signatures[static_cast<std::size_t>(profile)];
    std::uint16_t value = drawer.draw();
    while (value == old) { // a renewed signature always differs from the one it replaces
        value = drawer.draw();
    }
    feature.signatures[static_cast<std::size_t>(profile)] = value;
    if (!catalogue::writeSignature(deviceFolder, profile, value)) {
        util::debugLog("profile signature %d could not be written to %s\n", profile,
                       catalogue::featureFile(deviceFolder).string().c_str());
    }
    return value;
}

void renewAllSignatures(SignatureDrawer& drawer, catalogue::FeatureProfile& feature,
                        const std::filesystem::path& deviceFolder) {
    for (int p = 0; p < catalogue::kProfileSignatures; ++p) {
        renewSignature(drawer, feature, deviceFolder, p);
    }
}

bool ensureSignatures(SignatureDrawer& drawer, catalogue::FeatureProfile& feature,
                      const std::filesystem::path& deviceFolder) {
    if (std::any_of(feature.signatures.begin(), feature.signatures.end(),
                    [](std::uint16_t s) { return s != 0; })) {
        return false;
    }
    renewAllSignatures(drawer, feature, deviceFolder);
    return true;
}

} // namespace glide::config
