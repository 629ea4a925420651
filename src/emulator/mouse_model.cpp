/*
 * Holds the fixed table of mouse models, whose rate spans point into the two code arrays, and
 * answers lookups in it by name and by report-rate code.
 */
#include "emulator/mouse_model.h"

#include <algorithm>
#include <array>

namespace glide::emulator {

namespace {

constexpr std::array<std::uint8_t, 4> kStandardRates{8, 4, 2, 1};
constexpr std::array<std::uint8_t, 7> kFastRates{64, 32, 16, 8, 4, 2, 1};

// Entry 0 is what defaultMouseModel() returns, so a new model goes after it.
constexpr std::array<MouseModel, 3> kModels{{
    {"GM-1", 0x5A10, 0x5A11, "GM-1", "GM-1 Receiver", "GM-1 BLE", 7, kStandardRates, 50},
    {"R210", 0x5A20, 0x5A21, "R210", "R210 Receiver", "R210 BLE", 4, kFastRates, 50},
    {"R260", 0x5A30, 0x5A31, "R260", "R260 Receiver", "R260 BLE", 6, kFastRates, 50},
}};

} // namespace

std::span<const MouseModel> mouseModels() {
    return kModels;
}

const MouseModel& defaultMouseModel() {
    return kModels[0];
}

std::optional<MouseModel> findMouseModel(std::string_view name) {
    for (const auto& model : kModels) {
        if (model.name == name) {
            return model;
        }
    }
    return std::nullopt;
}

// Code 16, for example, is accepted for R210 but refused for GM-1, whose list starts at 8.
bool acceptsRateCode(const MouseModel& model, std::uint8_t code) {
    return std::ranges::find(model.rateCodes, code) != model.rateCodes.end();
}

} // namespace glide::emulator
