/*
 * Fills a MouseReading by sending queries one at a time through the link's single request block
 * and copying each answer out before the next query overwrites it. readMouse needs the current
 * profile first and stops without it; then come the device-wide values, then each wanted profile,
 * switching the mouse where necessary and back at the end. Within a profile the key and wheel
 * words are read before the macros, because the words tell which slots to fetch. A failed query is
 * kept as a gap and the reading goes on; unanswered() later puts the gaps into words.
 */
#include "config/mouse_reading.h"

#include "util/log.h"

#include <algorithm>

namespace glide::config {

namespace {

using device::DeviceRequest;

// One query of the request block; the answer stays in the block. A failed query leaves the
// payload cleared, so that nothing stale is taken for an answer.
bool ask(device::DeviceLink& link, std::uint8_t group, std::uint8_t item = 0, int p0 = -1) {
    DeviceRequest& req = link.request();
    req.group = group;
    req.item = item;
    req.step = 1;
    req.payload.fill(0);
    // A negative p0 means the query takes no index. Byte 0 then stays 0, so the payload is the
    // same as when index 0 is asked for.
    if (p0 >= 0) {
        req.setU8(0, static_cast<std::uint8_t>(p0));
    }
    return link.QueryDevice() != 0;
}

// Returns nullopt for a failed query, which keeps an answered 0 apart from no answer.
std::optional<std::uint8_t> askByte(device::DeviceLink& link, std::uint8_t group, std::uint8_t item,
                                    std::size_t at) {
    if (!ask(link, group, item)) {
        return std::nullopt;
    }
    return link.request().u8(at);
}

// Succeeds when at least one of the sends did. A repeat of 0 or less still sends once.
bool switchProfile(device::DeviceLink& link, int profile, int repeat) {
    bool sent = false;
    for (int i = 0; i < std::max(repeat, 1); ++i) {
        DeviceRequest& req = link.request();
        req.group = device::kGroupProfile;
        req.item = 2;
        req.payload.fill(0);
        req.setU8(0, static_cast<std::uint8_t>(profile));
        // The send stands left of the ||, so it runs in every round; with the operands swapped,
        // the first success would skip the remaining repeats.
        sent = link.SendDeviceCommand() != 0 || sent;
    }
    return sent;
}

// The word is bytes 1 to 4 of the answer, so byte 0 is passed over. An index counts within its own
// table: wheel entry 0 and key 0 are different words.
std::optional<device::FunctionWord> askWord(device::DeviceLink& link, bool secondTable, int index) {
    if (!ask(link, secondTable ? device::kGroupKeyFunction2 : device::kGroupKeyFunction, 0,
             index)) {
        return std::nullopt;
    }
    const DeviceRequest& req = link.request();
    return device::FunctionWord{req.u8(1), req.u8(2), req.u8(3), req.u8(4)};
}

void readMacroOf(device::DeviceLink& link, const std::optional<device::FunctionWord>& word,
                 HeldProfile& out) {
    if (!word) {
        return;
    }
    const device::WordMeaning meaning = device::meaningOf(*word);
    // A slot is fetched once per profile, however many words name it: if two keys name slot 4, the
    // second call returns here. That holds for a slot that failed too, since its record exists
    // with `read` false.
    if (!meaning.macroSlot || out.macros[*meaning.macroSlot]) {
        return;
    }
    HeldMacro macro;
    DeviceRequest& req = link.request();
    // The steps are a member of their own beside the payload, which ask() does not clear; emptying
    // them here keeps the previous slot's steps out of this one.
    req.macro = macros::MacroSteps{};
    if (ask(link, device::kGroupMacro, 0, *meaning.macroSlot)) {
        macro.read = true;
        macro.deviceSteps = req.macro;
    }
    out.macros[*meaning.macroSlot] = macro;
}

// Takes no profile number: it reads whichever profile is current in the mouse, so the caller has
// to switch first.
HeldProfile readProfile(device::DeviceLink& link, const catalogue::FeatureProfile& feature) {
    HeldProfile out;
    out.reportRate = askByte(link, device::kGroupReportRate, 0, 0);
    // One reference serves all the queries below. Each ask() changes what it shows, so an answer
    // has to be copied before the next one.
    const DeviceRequest& req = link.request();
    if (ask(link, device::kGroupDpiTable)) {
        HeldDpi dpi;
        dpi.enableMask = req.u8(0);
        dpi.currentLevel = req.u8(36);
        for (std::size_t k = 0; k < dpi.values.size(); ++k) {
            // Each level takes four bytes from offset 4, of which the low 16 bits are kept: level
            // 0 is at 4 and level 7 at 32, ending just before the range codes' neighbour at 36.
            dpi.values[k] = static_cast<std::uint16_t>(req.i32(4 + 4 * k));
        }
        dpi.rangeCodes = static_cast<std::uint16_t>(req.i32(40));
        out.dpi = dpi;
    }
    if (ask(link, device::kGroupDpiColours)) {
        std::array<std::uint32_t, kDpiLevelCount> colours{};
        for (std::size_t k = 0; k < colours.size(); ++k) {
            colours[k] = static_cast<std::uint32_t>(req.i32(4 * k));
        }
        out.dpiColours = colours;
    }
    // The lighting query reports success by its second step; a header that never came leaves
    // mode 0, which no model uses.
    if (ask(link, device::kGroupLighting) && req.u8(0) != 0) {
        HeldLighting l;
        l.mode = req.u8(0);
        l.value = req.u16(6);
        l.speed = req.u8(2);
        l.direction = req.u8(3);
        l.brightness = req.u8(4);
        l.colourMask = req.u8(5);
        for (std::size_t k = 0; k < l.colours.size(); ++k) {
            // The colours follow the eight bytes of single values: slot 0 is at offset 8, slot 6
            // at 32.
            l.colours[k] = static_cast<std::uint32_t>(req.i32(8 + 4 * k));
        }
        out.lighting = l;
    }
    for (int n = 0; n < kButtonCount; ++n) {
        if (const int key = deviceKeyOf(feature, n); key >= 0) {
            out.keys[static_cast<std::size_t>(key)] = askWord(link, false, key);
            // Records that the key was asked for, whether or not it answered; key 3 sets 0x0008.
            // unanswered() needs this to tell a silent key from one the model does not use.
            out.keysAsked = static_cast<std::uint16_t>(out.keysAsked | (1U << key));
        }
    }
    for (int e = 0; e < kWheelEntries; ++e) {
        out.wheel[static_cast<std::size_t>(e)] = askWord(link, true, e);
    }
    for (const auto& word : out.keys) {
        readMacroOf(link, word, out);
    }
    for (const auto& word : out.wheel) {
        readMacroOf(link, word, out);
    }
    return out;
}

// Each value has its own query and its own offset in the answer (option item 2 at byte 1, item 6
// at byte 5), so one failure costs only that field.
HeldDevice readDevice(device::DeviceLink& link) {
    HeldDevice d;
    if (ask(link, device::kGroupProfile, 3)) {
        d.sleepSeconds = link.request().u16(10);
    }
    d.motionOptions = askByte(link, device::kGroupProfile, 5, 14);
    d.liftOff = askByte(link, device::kGroupProfile, 6, 15);
    d.shortPress = askByte(link, device::kGroupOption, 2, 1);
    d.moveWake = askByte(link, device::kGroupOption, 6, 5);
    d.dpiAdjust = askByte(link, device::kGroupOption, 10, 6);
    d.acpan = askByte(link, device::kGroupOption, 11, 7);
    d.fastWheel = askByte(link, device::kGroupOption, 12, 8);
    return d;
}

} // namespace

MouseReading readMouse(device::DeviceLink& link, const catalogue::FeatureProfile& feature,
                       std::span<const int> profiles, int repeat) {
    MouseReading r;
    const std::optional<std::uint8_t> current = askByte(link, device::kGroupProfile, 2, 0);
    if (!current) {
        return r;
    }
    r.reached = true;
    // The value indexes the three-entry profile array, so an answer of 3 or more is taken as 0.
    r.currentProfile = *current < kProfileCount ? *current : 0;
    if (ask(link, device::kGroupProfile, 1)) {
        r.signaturesRead = true;
        for (std::size_t k = 0; k < r.signatures.size(); ++k) {
            r.signatures[k] = link.request().u16(2 + 2 * k);
        }
    }
    r.device = readDevice(link);

    std::vector<int> wanted(profiles.begin(), profiles.end());
    if (wanted.empty()) {
        wanted.push_back(r.currentProfile);
    }
    // The current profile first: should a switch fail, the rest is still read where it is.
    std::stable_partition(wanted.begin(), wanted.end(),
                          [&](int p) { return p == r.currentProfile; });
    // The profile the mouse is on, moved only after a successful switch. With profile 1 current
    // and 0, 1, 2 wanted, the order is 1, 0, 2: two switches, then one back.
    int at = r.currentProfile;
    for (const int p : wanted) {
        // Skips numbers outside 0..2 and a profile listed twice, which has been read by then.
        if (p < 0 || p >= kProfileCount || r.profiles[static_cast<std::size_t>(p)]) {
            continue;
        }
        if (p != at) {
            if (!switchProfile(link, p, repeat)) {
                util::debugLog("read-back: profile %d could not be made current\n", p + 1);
                continue;
            }
            at = p;
        }
        r.profiles[static_cast<std::size_t>(p)] = readProfile(link, feature);
    }
    // When no switch succeeded there is nothing to undo, and switchedBack keeps its initial true.
    if (at != r.currentProfile) {
        r.switchedBack = switchProfile(link, r.currentProfile, repeat);
    }
    return r;
}

std::vector<std::string> MouseReading::unanswered() const {
    std::vector<std::string> out;
    if (!reached) {
        out.emplace_back("the current profile");
        return out;
    }
    const auto note = [&out](bool answered, std::string what) {
        if (!answered) {
            out.push_back(std::move(what));
        }
    };
    note(signaturesRead, "the profile signatures");
    note(device.sleepSeconds.has_value(), "sleep time");
    note(device.motionOptions.has_value(), "motion options");
    note(device.liftOff.has_value(), "lift-off");
    // The five option queries share one entry, which appears when at least one of them failed.
    note(device.shortPress && device.moveWake && device.dpiAdjust && device.acpan &&
             device.fastWheel,
         "options");
    for (std::size_t p = 0; p < profiles.size(); ++p) {
        if (!profiles[p]) {
            continue;
        }
        const HeldProfile& h = *profiles[p];
        const std::string of = "profile " + std::to_string(p + 1) + ": ";
        note(h.reportRate.has_value(), of + "report rate");
        note(h.dpi.has_value(), of + "DPI table");
        note(h.dpiColours.has_value(), of + "DPI colours");
        note(h.lighting.has_value(), of + "lighting");
        for (std::size_t k = 0; k < h.keys.size(); ++k) {
            // A key that was not asked for passes as answered. With keysAsked 0x0005, only "key 1"
            // and "key 3" can be listed.
            note(!((h.keysAsked >> k) & 1U) || h.keys[k].has_value(),
                 of + "key " + std::to_string(k + 1));
        }
        for (std::size_t e = 0; e < h.wheel.size(); ++e) {
            note(h.wheel[e].has_value(), of + (e == 0 ? "wheel up" : "wheel down"));
        }
        for (std::size_t s = 0; s < h.macros.size(); ++s) {
            // An empty entry is a slot no word named, which is no gap; only a slot that was tried
            // and failed is listed.
            if (h.macros[s] && !h.macros[s]->read) {
                out.push_back(of + "macro slot " + std::to_string(s));
            }
        }
    }
    return out;
}

} // namespace glide::config
