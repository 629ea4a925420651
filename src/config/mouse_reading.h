// What the mouse holds, read with its queries: the device-wide timers and options, and for each
// profile asked for its report rate, DPI table and colours, lighting with the block of its mode,
// the function word of every key and wheel entry the model uses, and the macro in every slot
// those words name. Values are kept as the mouse answered them (device codes and orders);
// turning them into documents is adopt_reading.h's work.
//
// Profiles other than the current one are read by making each the current profile and, at
// the end, the first one current again, so that the mouse is left as it was.
//
// Thread: the thread that owns the device link. Over cable or dongle only (over Bluetooth LE
// the answers arrive as events).
#pragma once

#include "catalogue/feature_profile.h"
#include "config/apply_image.h"
#include "device/button_function.h"
#include "device/device_link.h"
#include "macros/macro_image.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glide::config {

struct HeldDpi {
    std::uint8_t enableMask = 0;
    std::uint8_t currentLevel = 1; // counted from 1
    std::array<std::uint16_t, kDpiLevelCount> values{};
    std::uint16_t rangeCodes = 0;
    friend bool operator==(const HeldDpi&, const HeldDpi&) = default;
};

struct HeldLighting {
    std::uint8_t mode = 0; // device mode code, bit 6 = power saving
    std::uint16_t value = 0;
    std::uint8_t speed = 0;
    std::uint8_t direction = 0;
    std::uint8_t brightness = 0; // 6 - brightness
    std::uint8_t colourMask = 0;
    std::array<std::uint32_t, kColourSlotCount> colours{}; // device order
    friend bool operator==(const HeldLighting&, const HeldLighting&) = default;
};

// A macro slot a function word names, as read.
struct HeldMacro {
    bool read = false;              // false: the slot could not be read (unanswered, cut short)
    macros::MacroSteps deviceSteps; // device step codes; meaningful when read
};

// One profile; nullopt where the query went unanswered.
struct HeldProfile {
    std::optional<std::uint8_t> reportRate;
    std::optional<HeldDpi> dpi;
    std::optional<std::array<std::uint32_t, kDpiLevelCount>> dpiColours; // device order
    std::optional<HeldLighting> lighting;
    std::array<std::optional<device::FunctionWord>, kDeviceKeyCount> keys{};
    std::uint16_t keysAsked = 0; // bit k: key k is one the model uses and was asked for
    std::array<std::optional<device::FunctionWord>, kWheelEntries> wheel{};
    std::array<std::optional<HeldMacro>, macros::kMacroSlots> macros{}; // slots a word names
};

// The device-wide values; nullopt where the query went unanswered.
struct HeldDevice {
    std::optional<std::uint16_t> sleepSeconds;
    std::optional<std::uint8_t> motionOptions;
    std::optional<std::uint8_t> liftOff;
    std::optional<std::uint8_t> shortPress;
    std::optional<std::uint8_t> moveWake;
    std::optional<std::uint8_t> dpiAdjust;
    std::optional<std::uint8_t> acpan;
    std::optional<std::uint8_t> fastWheel; // enable in bit 7, count in bits 0..6
};

struct MouseReading {
    bool reached = false; // the mouse said which profile is current; nothing else without it
    int currentProfile = 0;
    std::array<std::uint16_t, kSignatureSlots> signatures{};
    bool signaturesRead = false;
    HeldDevice device;
    std::array<std::optional<HeldProfile>, kProfileCount> profiles{}; // the profiles read
    bool switchedBack = true; // the profile current before the read is current again

    // The queries that went unanswered, in words ("profile 2: DPI table", "macro slot 4 of
    // profile 1"); empty when every one was answered.
    [[nodiscard]] std::vector<std::string> unanswered() const;
};

// Reads `profiles` (0..2; empty: the current one) and the device-wide values. `repeat` is how
// many times each profile switch is sent (the apply's repeat count).
MouseReading readMouse(device::DeviceLink& link, const catalogue::FeatureProfile& feature,
                       std::span<const int> profiles, int repeat = 1);

} // namespace glide::config
