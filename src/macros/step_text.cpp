#include "macros/step_text.h"

#include <array>

namespace glide::macros {

namespace {

constexpr std::array<std::string_view, 5> kMouseButtonNames{"Left Click", "Middle Click",
                                                            "Right Click", "K4", "K5"};

// Movement arrows by state 3..6.
struct MoveArrows {
    std::string_view x;
    std::string_view y;
    std::string_view icon;
};
constexpr std::array<MoveArrows, 4> kMoveArrows{{
    {"←", "↑", "MacroDock/png/2.png"}, // 3 left-up
    {"←", "↓", "MacroDock/png/1.png"}, // 4 left-down
    {"→", "↑", "MacroDock/png/4.png"}, // 5 right-up
    {"→", "↓", "MacroDock/png/3.png"}, // 6 right-down
}};

constexpr std::array<std::string_view, 4> kScrollTextIds{"ScrollUp", "ScrollDown", "ScrollLeft",
                                                         "ScrollRight"};

const MoveArrows* arrowsOf(std::uint8_t state) {
    return state >= kMoveLeftUp && state <= kMoveRightDown ? &kMoveArrows[state - kMoveLeftUp]
                                                           : nullptr;
}

bool isMouseButton(std::uint8_t code) {
    return code >= kStepMouseLeft && code <= kStepMouse5;
}

bool isKey(std::uint8_t code) {
    return (code >= kStepKeyFirst && code <= kStepKeyLast) || code == kStepKeyNoUsage;
}

std::string pressIcon(std::uint8_t state) {
    return state == kStatePress ? "MacroDock/png/KeyDown.png" : "MacroDock/png/KeyUp.png";
}

} // namespace

std::string_view mouseButtonName(std::uint8_t code) {
    return isMouseButton(code) ? kMouseButtonNames[code - kStepMouseLeft] : std::string_view{};
}

std::string usageKeyName(std::uint8_t usage, const keys::KeyCatalogue& keys) {
    const std::uint32_t scan = keys::KeyCatalogue::UsageToScan(usage);
    if (usage == keys::kNoUsage || scan == keys::kNoScan) {
        return std::string(keys::kUnknownKeyName);
    }
    return keys.KeyName(scan);
}

std::string moveText(std::uint8_t state, int x, int y) {
    const MoveArrows* arrows = arrowsOf(state);
    if (arrows == nullptr) {
        return "[X]:error,[Y]:error";
    }
    return "[" + std::string(arrows->x) + "]:" + std::to_string(x) + ",[" + std::string(arrows->y) +
           "]:" + std::to_string(y);
}

std::string stepText(std::uint8_t code, std::uint8_t state, std::int16_t value1,
                     std::int16_t value2, const keys::KeyCatalogue& keys) {
    if (isMouseButton(code)) {
        return std::string(mouseButtonName(code));
    }
    if (isKey(code)) {
        return usageKeyName(code, keys);
    }
    switch (code) {
    case kStepMove:
        return moveText(state, value1, value2);
    case kStepDpi:
        return "[DPI]:400 ";
    case kStepLed:
        if (state == 13) {
            return "LED  " + std::to_string(value1) + " ";
        }
        if (state == 14 || state == 15) {
            return "LED  " + std::to_string(value1);
        }
        return "[LED0/1/2]:error";
    case kStepScroll:
        return std::to_string(value1);
    case kStepDelayOnly:
        return "[Delay]";
    default:
        return std::string(keys::kUnknownKeyName);
    }
}

StepRow stepRow(const MacroSteps& steps, int index, const keys::KeyCatalogue& keys) {
    StepRow row;
    if (index < 0 || index >= kMaxMacroSteps) {
        return row;
    }
    const auto i = static_cast<std::size_t>(index);
    const std::uint8_t code = steps.macVal[i];
    const std::uint8_t state = steps.macSta[i];
    const std::int16_t v1 = steps.extVal[i][0];
    const std::int16_t v2 = steps.extVal[i][1];
    row.keyText = stepText(code, state, v1, v2, keys);
    row.delayText = std::to_string(steps.macDly[i]) + " ms";
    if (isKey(code)) {
        row.tag = 0;
        row.typeIcon = "MacroDock/png/KB2.png";
        row.optionIcon = pressIcon(state);
    } else if (isMouseButton(code)) {
        row.tag = 1;
        row.typeIcon = "MacroDock/png/mouse.png";
        row.optionIcon = pressIcon(state);
    } else if (code == kStepMove) {
        row.tag = 2;
        row.typeIcon = "MacroDock/png/move.png";
        if (const MoveArrows* arrows = arrowsOf(state)) {
            row.optionIcon = std::string(arrows->icon);
        }
    } else if (code == kStepDpi) {
        row.tag = 3;
        row.typeIcon = "MacroDock/png/dpi.png";
    } else if (code == kStepScroll) {
        row.tag = 4;
        row.typeIcon = "MacroDock/png/scroll.png";
        row.scrollText = row.keyText;
        row.keyText = state < kScrollTextIds.size() ? std::string(kScrollTextIds[state]) : "";
        row.keyTextIsId = state < kScrollTextIds.size();
    }
    return row;
}

} // namespace glide::macros
