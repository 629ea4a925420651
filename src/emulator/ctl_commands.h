// The commands that play the user's hand on a virtual mouse and inspect it, as
// `glide-vmouse ctl` sends them:
//   press dpi-up|dpi-down|profile|lighting|rate, battery LEVEL charging|discharging,
//   link up|down, ble on|off, unplug [cable|dongle], plug [cable|dongle], fail-answers K,
//   fail-transfers K, unplug-after K, state.
#pragma once

#include "emulator/virtual_mouse.h"

#include <span>
#include <string>
#include <string_view>

namespace glide::emulator {

struct CtlResult {
    bool ok = false;
    std::string text; // the state JSON for "state", an error message when !ok, else empty
};

// Runs one command given as its words. Any thread (the mouse is thread-safe).
CtlResult runCtlCommand(VirtualMouse& mouse, std::span<const std::string_view> words);

// One line listing the commands, for usage messages.
std::string_view ctlCommandSummary();

} // namespace glide::emulator
