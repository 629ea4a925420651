#include "config/dpi_mirror.h"

#include "catalogue/device_catalogue.h"
#include "settings/ini_file.h"
#include "util/log.h"

namespace glide::config {

namespace {

// The gear whose text is `text`, counted from 1; 1 when none is.
int gearOfText(const catalogue::FeatureProfile& feature, const std::string& text) {
    for (std::size_t g = 0; g < feature.dpiTable.size(); ++g) {
        if (feature.dpiTable[g].text == text) {
            return static_cast<int>(g) + 1;
        }
    }
    return 1;
}

std::string mirrorText(const catalogue::FeatureProfile& feature, const ProfileSettings& ps) {
    std::string text;
    for (const DpiLevel& level : ps.dpiLevels) {
        if (!text.empty()) {
            text += ',';
        }
        text += feature.gearText(level.dpi);
    }
    return text;
}

} // namespace

std::string dpiMirrorSection(int chip) {
    return "ChipReset" + std::to_string(chip);
}

std::string dpiMirrorKey(MirrorKey key, int profile) {
    return (key == MirrorKey::Profile ? "profile" : "profile_reset") + std::to_string(profile);
}

void putDpiMirror(settings::IniDocument& ini, const catalogue::FeatureProfile& feature,
                  const MouseConfig& config) {
    if (feature.sensorCode == 0 || feature.dpiTable.empty()) {
        return; // without the sensor's gears there is nothing to name the levels by
    }
    const std::string section = dpiMirrorSection(feature.sensorCode);
    for (int p = 0; p < kProfileCount; ++p) {
        ini.write(section, dpiMirrorKey(MirrorKey::Profile, p),
                  mirrorText(feature, config.profiles[static_cast<std::size_t>(p)]));
    }
}

bool writeDpiMirror(const std::filesystem::path& deviceFolder,
                    const catalogue::FeatureProfile& feature, const MouseConfig& config) {
    const bool ok =
        settings::iniModify(catalogue::featureFile(deviceFolder), [&](settings::IniDocument& ini) {
            putDpiMirror(ini, feature, config);
            return true;
        });
    if (!ok) {
        util::debugLog("the DPI mirror could not be written to %s\n",
                       catalogue::featureFile(deviceFolder).string().c_str());
    }
    return ok;
}

bool readDpiMirror(const std::filesystem::path& deviceFolder,
                   const catalogue::FeatureProfile& feature, MouseConfig& config, MirrorKey key) {
    const settings::IniDocument ini = settings::loadIni(catalogue::featureFile(deviceFolder));
    const std::string section = dpiMirrorSection(feature.sensorCode);
    bool any = false;
    for (int p = 0; p < kProfileCount; ++p) {
        const std::string value = ini.readString(section, dpiMirrorKey(key, p));
        if (value.empty()) {
            continue;
        }
        any = true;
        auto& levels = config.profiles[static_cast<std::size_t>(p)].dpiLevels;
        const std::vector<std::string> texts = catalogue::splitCommaList(value);
        for (std::size_t k = 0; k < texts.size() && k < levels.size(); ++k) {
            levels[k].dpi = gearOfText(feature, texts[k]);
        }
    }
    return any;
}

} // namespace glide::config
