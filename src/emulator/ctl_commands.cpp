/*
 * Turns the words of one command into a call on a VirtualMouse. runCtlCommand finds the first word
 * in kCommands and hands the rest to that row's function, which checks its arguments before it
 * acts on the mouse, so a refused command changes nothing. Success gives ok with empty text, or
 * the JSON for "state"; failure gives a usage line or a reason. Nothing is kept between calls.
 */
#include "emulator/ctl_commands.h"

#include "emulator/daemon_protocol.h"

#include <array>

namespace glide::emulator {

namespace {

using Words = std::span<const std::string_view>;

// Small enough for an int, so the cast in fault() keeps the value.
constexpr std::uint64_t kMaxFaultCount = 1'000'000;

CtlResult fail(std::string text) {
    return {false, std::move(text)};
}

CtlResult press(VirtualMouse& mouse, Words args) {
    if (args.size() != 1) {
        return fail("usage: press dpi-up|dpi-down|profile|lighting|rate");
    }
    const auto button = findButton(args[0]);
    if (!button) {
        return fail("unknown button: " + std::string(args[0]));
    }
    mouse.press(*button);
    return {true, {}};
}

CtlResult battery(VirtualMouse& mouse, Words args) {
    // A level is parsed only when there are exactly two words, so the test below reads args[1]
    // only when it exists. "battery 101 charging" fails here, being over 100.
    const auto level = args.size() == 2 ? protocol::parseNumber(args[0], 100) : std::nullopt;
    if (!level || (args[1] != "charging" && args[1] != "discharging")) {
        return fail("usage: battery LEVEL(0..100) charging|discharging");
    }
    mouse.setBattery(static_cast<int>(*level), args[1] == "charging");
    return {true, {}};
}

CtlResult link(VirtualMouse& mouse, Words args) {
    if (args.size() != 1 || (args[0] != "up" && args[0] != "down")) {
        return fail("usage: link up|down");
    }
    mouse.setLink(args[0] == "up");
    return {true, {}};
}

CtlResult bluetooth(VirtualMouse& mouse, Words args) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
        return fail("usage: ble on|off");
    }
    // Checked for "off" as well as "on", so both get the reason when the mouse has no Bluetooth.
    if (!mouse.bleConfigured()) {
        return fail("this mouse was not started with Bluetooth (--connection ...,ble)");
    }
    mouse.setBleOn(args[0] == "on");
    return {true, {}};
}

template <bool Plug> CtlResult plugging(VirtualMouse& mouse, Words args) {
    std::optional<Connection> connection;
    // The assignment runs only with exactly one word. With none, connection stays empty and the
    // mouse gets no particular connection; a word that parseConnection does not know gives the
    // usage line.
    if (args.size() > 1 || (args.size() == 1 && !(connection = parseConnection(args[0])))) {
        return fail(Plug ? "usage: plug [cable|dongle]" : "usage: unplug [cable|dongle]");
    }
    if (Plug) {
        mouse.plug(connection);
    } else {
        mouse.unplug(connection);
    }
    return {true, {}};
}

// One body for the three fault counters; the template argument is the VirtualMouse setter to call.
// Zero is a valid count, while a missing, non-numeric or too large one is refused.
template <void (VirtualMouse::*Set)(int)> CtlResult fault(VirtualMouse& mouse, Words args) {
    const auto count =
        args.size() == 1 ? protocol::parseNumber(args[0], kMaxFaultCount) : std::nullopt;
    if (!count) {
        return fail("usage: fail-answers|fail-transfers|unplug-after K (0.." +
                    std::to_string(kMaxFaultCount) + ")");
    }
    (mouse.*Set)(static_cast<int>(*count));
    return {true, {}};
}

CtlResult state(VirtualMouse& mouse, Words args) {
    if (!args.empty()) {
        return fail("usage: state");
    }
    return {true, mouse.stateJson()};
}

struct Command {
    std::string_view name;
    CtlResult (*run)(VirtualMouse&, Words);
};

// The size must equal the number of rows. A spare element would have an empty name and a null run,
// and an empty first word would match it and call through null.
constexpr std::array<Command, 10> kCommands{{
    {"press", press},
    {"battery", battery},
    {"link", link},
    {"ble", bluetooth},
    {"unplug", plugging<false>},
    {"plug", plugging<true>},
    {"fail-answers", fault<&VirtualMouse::failAnswers>},
    {"fail-transfers", fault<&VirtualMouse::failTransfers>},
    {"unplug-after", fault<&VirtualMouse::unplugAfterTransfers>},
    {"state", state},
}};

} // namespace

CtlResult runCtlCommand(VirtualMouse& mouse, std::span<const std::string_view> words) {
    if (words.empty()) {
        return fail("no command");
    }
    for (const auto& command : kCommands) {
        if (command.name == words[0]) {
            return command.run(mouse, words.subspan(1));
        }
    }
    return fail("unknown command: " + std::string(words[0]));
}

// Written by hand apart from kCommands, so a new row there has to be added here too.
std::string_view ctlCommandSummary() {
    return "press dpi-up|dpi-down|profile|lighting|rate, battery LEVEL charging|discharging, "
           "link up|down, ble on|off, unplug [cable|dongle], plug [cable|dongle], fail-answers K, "
           "fail-transfers K, unplug-after K, state";
}

} // namespace glide::emulator
