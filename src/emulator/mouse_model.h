// The models the virtual mouse can be: their USB ids, product strings, Bluetooth name, sensor
// and the report-rate codes their firmware accepts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace glide::emulator {

inline constexpr std::uint16_t kVirtualVendorId = 0x1209;

struct MouseModel {
    std::string_view name;
    std::uint16_t wiredProductId;
    std::uint16_t dongleProductId;
    std::string_view wiredProduct;  // product string of the cable interface
    std::string_view dongleProduct; // product string of the receiver
    std::string_view bleName;       // the name the mouse advertises over Bluetooth LE
    std::uint8_t sensorCode;
    // Report-rate codes the firmware accepts, fastest first; the rate combination steps
    // through them in this order. The first is the factory setting.
    std::span<const std::uint8_t> rateCodes;
    // DPI of one step of a DPI table value (before the range multiplier).
    std::uint16_t dpiUnit;
};

// Every model, the default one first. The returned span lives for the program.
std::span<const MouseModel> mouseModels();
// The default model ("GM-1").
const MouseModel& defaultMouseModel();
// The model called `name` (exact spelling), or nullopt.
std::optional<MouseModel> findMouseModel(std::string_view name);

// Whether the model's firmware accepts report-rate code `code`.
bool acceptsRateCode(const MouseModel& model, std::uint8_t code);

} // namespace glide::emulator
