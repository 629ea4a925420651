#include "config/ble_answers.h"

#include "config/apply_image.h"

#include <algorithm>

namespace glide::config {

namespace {

constexpr int kLightingOnFirst = 129; // lighting on, modes 1..9: the header carries a value
constexpr int kLightingOnLast = 137;
constexpr int kModeBits = 0x3F;

// The answer's colour (0xFFRRGGBB) in a document colour whose top byte is carried along.
std::uint32_t documentColour(std::uint32_t kept, std::uint32_t answered) {
    return (kept & 0xFF000000U) | (answered & 0xFFFFFFU);
}

// The applier of each kind of answer, with the state of the lighting query between its steps.
struct Visitor {
    const BleAnswerTarget& t;
    int& modeIndex;
    BleAnswerEffect effect;

    [[nodiscard]] std::size_t profile() const {
        return static_cast<std::size_t>(std::clamp(t.config->currentProfile, 0, kProfileCount - 1));
    }
    [[nodiscard]] int chip() const { return t.feature != nullptr ? t.feature->sensorCode : 0; }
    void set(settings::SetKey key, int value) {
        if (t.settings != nullptr) {
            effect.settings = t.settings->setValue(key, value) || effect.settings;
        }
    }

    void operator()(device::BleIgnored) {}
    void operator()(const device::BleDeviceState&) {} // the connection view's: battery, sensor

    void operator()(const device::BleSignatures& s) {
        if (t.flags == nullptr) {
            return;
        }
        for (std::size_t i = 0; i < s.values.size(); ++i) {
            t.flags->bleSignatures[i].store(s.values[i]);
        }
        effect.signatures = true;
    }
    void operator()(const device::BleCurrentProfile& p) {
        if (t.config == nullptr) {
            return;
        }
        // The documents hold three profiles; a fourth reads as the first.
        const int profile = p.profile < kProfileCount ? p.profile : 0;
        effect.document = t.config->currentProfile != profile;
        t.config->currentProfile = profile;
        if (t.flags != nullptr) {
            t.flags->currentProfile.store(profile);
        }
    }
    void operator()(const device::BleSleepTime& s) { set(settings::SetKey::SleepTime, s.minutes); }
    void operator()(const device::BleSecondTimer& s) {
        effect.requestBytes.push_back({12, static_cast<std::uint8_t>(s.seconds & 0xFF)});
        effect.requestBytes.push_back({13, static_cast<std::uint8_t>(s.seconds >> 8)});
    }
    void operator()(const device::BleMotionOptions& m) {
        set(settings::SetKey::StraightLineCorrectEn, m.straightLine ? 1 : 0);
        set(chip() == kJitterChip ? settings::SetKey::JitterCorrectEn
                                  : settings::SetKey::RippleCtrlEn,
            m.correction & 1);
    }
    void operator()(const device::BleLiftOff& l) {
        // The setting is the choice whose code the mouse reported; a code no choice sends on
        // this chip changes nothing.
        for (int lod = 0; lod <= 1; ++lod) {
            if (liftOffCode(chip(), lod) == l.code) {
                set(settings::SetKey::LODHeight, lod);
                return;
            }
        }
    }
    void operator()(const device::BleKeyFunction& k) {
        const auto index = static_cast<std::size_t>(k.index);
        if (k.table == 5) {
            for (std::size_t i = 0; i < k.word.size(); ++i) {
                effect.requestBytes.push_back({1 + i, k.word[i]});
            }
        }
        if (t.keys == nullptr) {
            return;
        }
        if (k.table == 4 && index < t.keys->keys.size()) {
            t.keys->keys[index] = k.word;
        } else if (k.table == 5 && index < t.keys->second.size()) {
            t.keys->second[index] = k.word;
        }
    }
    void operator()(const device::BleDpiTable& d) {
        if (t.config == nullptr || t.feature == nullptr) {
            return;
        }
        ProfileSettings& ps = t.config->profiles[profile()];
        const ProfileSettings before = ps;
        if (d.currentLevel >= 0 && d.currentLevel < kDpiLevelCount) {
            ps.currentDpiLevel = d.currentLevel;
        }
        // A mask without any level would leave the mouse without DPI: the levels stay.
        const bool anyEnabled = std::find(d.enabled.begin(), d.enabled.end(), true) != d.enabled.end();
        for (std::size_t k = 0; k < ps.dpiLevels.size(); ++k) {
            DpiLevel& level = ps.dpiLevels[k];
            if (anyEnabled) {
                level.enabled = d.enabled[k] ? 1 : 0;
            }
            const auto gear = dpiGearOf(*t.feature, {static_cast<std::uint16_t>(d.deviceValues[k]),
                                                     static_cast<std::uint8_t>(d.rangeCodes[k])});
            if (gear) {
                level.dpi = *gear; // a value the sensor's table does not hold keeps the gear
            }
        }
        effect.document = ps != before;
    }
    void operator()(const device::BleDpiColours& c) {
        if (t.config == nullptr) {
            return;
        }
        ProfileSettings& ps = t.config->profiles[profile()];
        const ProfileSettings before = ps;
        for (std::size_t k = 0; k < ps.dpiLevels.size(); ++k) {
            ps.dpiLevels[k].colour = documentColour(ps.dpiLevels[k].colour, c.colours[k]);
        }
        effect.document = ps != before;
    }
    void operator()(const device::BleLightingHeader& h) {
        effect.requestBytes.push_back({0, static_cast<std::uint8_t>(h.mode)});
        modeIndex = -1;
        if (h.mode >= kLightingOnFirst && h.mode <= kLightingOnLast) {
            effect.lightingValue = h.lightingValue;
            if (t.config != nullptr && t.feature != nullptr) {
                const auto& map = t.feature->ledModeMap;
                const auto* it = std::find(map.begin(), map.end(), h.mode & ~kPowerSavingBit);
                if (it != map.end()) {
                    modeIndex = static_cast<int>(it - map.begin());
                    int& selected = t.config->lighting[profile()][0].selectedMode;
                    effect.document = selected != modeIndex;
                    selected = modeIndex;
                }
            }
        }
        if ((h.mode & kModeBits) != 0) {
            effect.lightingBlockOf = static_cast<std::uint8_t>(h.mode);
        }
    }
    void operator()(const device::BleLightingMode& m) {
        if (t.config == nullptr || modeIndex < 0 || modeIndex >= kLightingModeCount) {
            return;
        }
        LightingModeSettings& s = t.config->lighting[profile()][static_cast<std::size_t>(modeIndex)];
        const LightingModeSettings before = s;
        s.speed = m.speed;
        s.direction = m.direction;
        s.brightness = m.brightness;
        for (std::size_t k = 0; k < s.colours.size(); ++k) {
            s.colours[k].enabled = (m.colourEnable >> k) & 1;
            s.colours[k].colour = documentColour(s.colours[k].colour, m.colours[k]);
        }
        effect.document = s != before;
    }
    void operator()(const device::BleOption& o) {
        if (o.item == 2) {
            set(settings::SetKey::ShortPress, o.value);
        } else {
            effect.requestBytes.push_back(
                {o.item == 1 ? 0U : 4U, static_cast<std::uint8_t>(o.value)});
        }
    }
    void operator()(const device::BleFastWheel& f) {
        set(settings::SetKey::FastWheelEn, f.enabled ? 1 : 0);
        set(settings::SetKey::FastWheelCount, f.count);
    }
};

} // namespace

void storeRequestBytes(std::span<const RequestByte> bytes, device::DeviceRequest& request) {
    for (const RequestByte& b : bytes) {
        request.setU8(b.at, b.value);
    }
}

std::uint8_t BleAnswers::lightingStep(std::string_view answerText) {
    const std::optional<std::uint16_t> offset = device::bleAnswerOffset(answerText);
    return offset && *offset != 0 ? 2 : 1;
}

BleAnswerEffect BleAnswers::apply(const device::BleAnswer& answer, const BleAnswerTarget& target) {
    Visitor v{target, modeIndex_, {}};
    std::visit(v, answer);
    return v.effect;
}

} // namespace glide::config
