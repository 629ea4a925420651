// What an option message of the advanced settings asks of the apply thread: the single item it
// marks dirty (none for power saving, which travels in the lighting group) and the write group
// of the apply request that follows. Shared by the main window, which receives the messages,
// and glidectl, which sets the same values. Plain data; any thread.
#pragma once

#include "config/apply_flags.h"
#include "device/window_messages.h"

#include <array>
#include <cstdint>
#include <optional>

namespace glide::config {

struct OptionRequest {
    std::uint32_t id = 0; // the message
    std::optional<DirtyItem> dirty;
    int kind = 0; // the write group of the apply request
};

inline constexpr std::array<OptionRequest, 10> kOptionRequests{{
    {device::msg::WM_SetSavePower, std::nullopt, 9},
    {device::msg::WM_SetSleepTime, DirtyItem::SleepTime, 2},
    {device::msg::WM_SetRippleCtrl, DirtyItem::MotionOptions, 2},
    {device::msg::WM_SetLodHeight, DirtyItem::LiftOff, 2},
    {device::msg::WM_SetPdTime, DirtyItem::PdTime, 2},
    {device::msg::WM_SetMoveWake, DirtyItem::MoveWake, 10},
    {device::msg::WM_SetShortPress, DirtyItem::ShortPress, 10},
    {device::msg::WM_SetDpiAdjust, DirtyItem::DpiAdjust, 10},
    {device::msg::WM_SetAcpan, DirtyItem::Acpan, 10},
    {device::msg::WM_SetFastWheel, DirtyItem::FastWheel, 10},
}};

// The request of option message `id`, or nullptr when it is none.
constexpr const OptionRequest* optionRequest(std::uint32_t id) {
    for (const OptionRequest& o : kOptionRequests) {
        if (o.id == id) {
            return &o;
        }
    }
    return nullptr;
}

} // namespace glide::config
