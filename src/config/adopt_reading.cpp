/*
 * Moves settings from a mouse reading into the program's documents and, in the other direction,
 * lists where an apply image built from the documents differs from such a reading. Adopter walks
 * the profiles that were read, rewrites their settings in place, then takes the device-wide
 * values, and gathers in one report what it had to leave alone. Button words that play a macro can
 * add entries to the macro library on the way. Differ walks the same reading against the image and
 * appends an entry per difference, changing neither side. saveAdopted is a separate step for after
 * adopting, because the configuration and advanced values are changed in memory only.
 */
#include "config/adopt_reading.h"

#include "config/dpi_mirror.h"
#include "config/pages/advanced_rules.h"

#include <algorithm>
#include <cstdio>

namespace glide::config {

namespace {

// A flag inside the lighting mode byte: it must be masked off before the byte is looked up as a
// mode.
constexpr int kPowerSaving = 0x40;

// Pads to two digits, so 5 gives "0x05"; a larger value simply takes more digits, and even a full
// 32-bit one fits the buffer.
std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string wordText(const device::FunctionWord& w) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", w[0], w[1], w[2], w[3]);
    return text;
}

// Profiles count from 0 in the code and from 1 in text: p = 0 gives "profile 1".
std::string profileText(std::size_t p) {
    return "profile " + std::to_string(p + 1);
}

// The result starts with the lowercase word "profile" in each branch; macroAssignment relies on
// that when it capitalises the name of a new macro.
std::string buttonText(std::size_t p, int button) {
    if (button == kWheelUpButton) {
        return profileText(p) + " wheel up";
    }
    if (button == kWheelDownButton) {
        return profileText(p) + " wheel down";
    }
    return profileText(p) + " key " + std::to_string(button);
}

// A colour from the mouse (device order), keeping the top byte the document carried.
std::uint32_t documentColour(std::uint32_t held, std::uint32_t previous) {
    // The mask clears the old low 24 bits first, otherwise the previous colour would mix into the
    // new one through the OR.
    return (previous & 0xFF000000U) | deviceColour(held);
}

// Where button `button` sits on the model: its word, whether the model has it, its target.
struct HeldButton {
    // Points into the HeldProfile, so it must not outlive the reading. A non-null pointer to an
    // empty optional is a different case: the model has the button, but its word was not read.
    const std::optional<device::FunctionWord>* word = nullptr; // null: the model lacks it
    // When set, byte 1 of a macro word is not treated as the macro's loop setting: matching skips
    // it and a new macro gets repeat type 0.
    bool countLoop = false;
};

// The wheel directions have their own array and are tested first; other buttons go through the
// model's key mapping, where a negative key means the model has no such button.
HeldButton heldButton(const HeldProfile& h, const catalogue::FeatureProfile& feature, int n) {
    if (n == kWheelUpButton || n == kWheelDownButton) {
        return {&h.wheel[static_cast<std::size_t>(n - kWheelUpButton)], true};
    }
    if (const int key = deviceKeyOf(feature, n); key >= 0) {
        return {&h.keys[static_cast<std::size_t>(key)], n >= kWheelUpButton};
    }
    return {};
}

// Good for one run: it holds references to the caller's reading, sources and targets, which must
// outlive it, and run() moves the report out at the end.
class Adopter {
public:
    Adopter(const MouseReading& reading, const AdoptSources& sources, const AdoptTargets& targets)
        : reading_(reading), src_(sources), to_(targets) {}

    // Profiles that were not read are skipped without a note in `kept`; the caller sees them by
    // their absence from report_.profiles. The device-wide values are taken only if at least one
    // profile was read.
    AdoptReport run(std::uint16_t* lightingValue) {
        for (std::size_t p = 0; p < reading_.profiles.size(); ++p) {
            if (reading_.profiles[p]) {
                report_.profiles.push_back(static_cast<int>(p));
                adoptProfile(p, *reading_.profiles[p], lightingValue);
            }
        }
        if (!report_.profiles.empty()) {
            adoptDevice(reading_.device);
        }
        // A member is not moved implicitly on return, so the move is spelled out to avoid copying
        // the report's lists.
        return std::move(report_);
    }

private:
    void keep(std::string what) { report_.kept.push_back(std::move(what)); }

    // The parts are taken independently, so one missing answer costs only its own setting and the
    // others are still adopted.
    void adoptProfile(std::size_t p, const HeldProfile& h, std::uint16_t* lightingValue) {
        ProfileSettings& ps = to_.config.profiles[p];
        // Over Bluetooth neither rate index is touched, even if a rate was read, and the rate is
        // listed as kept. Otherwise only the index of the present connection changes: cable and
        // dongle each have their own.
        if (h.reportRate && src_.connection != Connection::Bluetooth) {
            const int index = rateIndexFromCode(src_.model, *h.reportRate);
            (src_.connection == Connection::Cable ? ps.usbRateIndex : ps.dongleRateIndex) = index;
        } else {
            keep(profileText(p) + ": report rate not read");
        }
        adoptDpi(p, h, ps);
        adoptLighting(p, h, lightingValue);
        // Runs in button order, and a macro added for one button is already in the library when
        // the next is looked up, so two buttons with the same macro can share one entry.
        for (int n = 0; n < kButtonCount; ++n) {
            adoptButton(p, h, n);
        }
    }

    void adoptDpi(std::size_t p, const HeldProfile& h, ProfileSettings& ps) {
        if (h.dpi) {
            for (std::size_t k = 0; k < ps.dpiLevels.size(); ++k) {
                DpiLevel& level = ps.dpiLevels[k];
                // Bit k of the mask belongs to level k. This is set before the value is checked,
                // so a level with an unknown value still takes its on/off state and keeps only its
                // old DPI.
                level.enabled = (h.dpi->enableMask >> k) & 1U;
                // Range codes are packed two bits per level from the bottom: with 0x24, levels k =
                // 0, 1 and 2 get codes 0, 1 and 2. The value and its range code are looked up
                // together.
                const DpiGearCode code{h.dpi->values[k], static_cast<std::uint8_t>(
                                                             (h.dpi->rangeCodes >> (2 * k)) & 3U)};
                if (const std::optional<int> gear = dpiGearOf(src_.feature, code)) {
                    level.dpi = *gear;
                } else {
                    keep(profileText(p) + ": DPI level " + std::to_string(k + 1) + ": value " +
                         std::to_string(code.deviceValue) + " is not one of the model's");
                }
            }
            // The mouse counts levels from 1 and the document from 0, so 3 becomes 2. A number
            // outside 1..kDpiLevelCount is ignored and leaves the document's current level as it
            // was.
            if (h.dpi->currentLevel >= 1 && h.dpi->currentLevel <= kDpiLevelCount) {
                ps.currentDpiLevel = h.dpi->currentLevel - 1;
            }
        } else {
            keep(profileText(p) + ": DPI table not read");
        }
        // Colours are a separate answer from the table, so they are adopted even when the table
        // was not read.
        if (h.dpiColours) {
            for (std::size_t k = 0; k < ps.dpiLevels.size(); ++k) {
                ps.dpiLevels[k].colour = documentColour((*h.dpiColours)[k], ps.dpiLevels[k].colour);
            }
        } else {
            keep(profileText(p) + ": DPI colours not read");
        }
    }

    // Both early returns come before the first write, so an unread or unknown mode leaves the
    // profile's lighting, the power-saving setting and the caller's lighting value untouched.
    void adoptLighting(std::size_t p, const HeldProfile& h, std::uint16_t* lightingValue) {
        if (!h.lighting) {
            keep(profileText(p) + ": lighting not read");
            return;
        }
        const HeldLighting& l = *h.lighting;
        // Removes the power-saving flag and keeps the result within one byte: a held 0x45 is
        // looked up as 0x05.
        const int code = l.mode & ~kPowerSaving & 0xFF;
        const auto& map = src_.feature.ledModeMap;
        const auto* it = std::find(map.begin(), map.end(), code);
        if (it == map.end()) {
            keep(profileText(p) + ": lighting mode " + hex(static_cast<unsigned>(code)) +
                 " is not one of the model's");
            return;
        }
        // ledModeMap holds device codes, and the position of a code in it is the mode's index in
        // the document; if a code occurs twice, the first position wins.
        const auto mode = static_cast<std::size_t>(it - map.begin());
        auto& modes = to_.config.lighting[p];
        // The selection for the whole profile is kept in entry 0, whichever mode is chosen, while
        // the parameters below go into the chosen mode's own entry.
        modes[0].selectedMode = static_cast<int>(mode);
        LightingModeSettings& m = modes[mode];
        m.speed = l.speed;
        m.direction = l.direction;
        // The two scales run in opposite directions: a held 0 becomes kMaxBrightness and a held
        // kMaxBrightness becomes 0. The clamp turns a larger held value into 0 rather than a
        // negative number.
        m.brightness = std::clamp(kMaxBrightness - l.brightness, 0, kMaxBrightness);
        for (std::size_t k = 0; k < m.colours.size(); ++k) {
            m.colours[k].enabled = (l.colourMask >> k) & 1U;
            m.colours[k].colour = documentColour(l.colours[k], m.colours[k].colour);
        }
        // Power saving is a single setting in the documents, but each profile's mode byte carries
        // the flag, so the profile current on the mouse decides; otherwise the last profile read
        // would win.
        if (static_cast<int>(p) == reading_.currentProfile) {
            to_.advanced.savePower = (l.mode & kPowerSaving) != 0 ? 1 : 0;
            if (lightingValue != nullptr) {
                *lightingValue = l.value;
            }
        }
    }

    // The new assignment is built aside in `next` and stored only at the end, so a return on the
    // way leaves the old one whole instead of half changed.
    void adoptButton(std::size_t p, const HeldProfile& h, int n) {
        const HeldButton held = heldButton(h, src_.feature, n);
        if (held.word == nullptr) {
            return; // the model has no such button
        }
        if (!*held.word) {
            keep(buttonText(p, n) + ": not read");
            return;
        }
        const device::FunctionWord& word = **held.word;
        ButtonAssignment& b = to_.config.buttonTables[p][static_cast<std::size_t>(n)];
        const device::WordMeaning meaning = device::meaningOf(word);
        // Starts from defaults and carries over only the text, so macro guids or a device word
        // from the old assignment cannot linger beside the new code.
        ButtonAssignment next;
        next.text = b.text;
        if (meaning.code) {
            next.code = *meaning.code;
        } else if (meaning.macroSlot) {
            // The word only names a slot; the steps come from the profile's macro answers and may
            // be missing although the word itself was read.
            const std::optional<HeldMacro>& macro = h.macros[*meaning.macroSlot];
            if (!macro || !macro->read) {
                keep(buttonText(p, n) + ": its macro (slot " + std::to_string(*meaning.macroSlot) +
                     ") could not be read");
                return;
            }
            if (!macroAssignment(p, n, word, held.countLoop, macro->deviceSteps, next)) {
                return;
            }
        } else {
            // No code makes this word, so its four bytes are stored packed under a special code.
            // It goes into unknownWords rather than `kept`, because the assignment does change.
            next.code = kDeviceWordCode;
            next.deviceWord = packWord(word);
            report_.unknownWords.push_back(buttonText(p, n) + " (" + wordText(word) + ")");
        }
        b = std::move(next);
    }

    // The assignment of a macro word: a ready-made entry, a library macro leaving the same
    // image, or a new macro of the group "From the mouse".
    bool macroAssignment(std::size_t p, int n, const device::FunctionWord& word, bool countLoop,
                         const macros::MacroSteps& deviceSteps, ButtonAssignment& out) {
        device::MacroSources lists;
        lists.otherKeys = src_.lists.otherKeys;
        lists.shortcuts = src_.lists.shortcuts;
        // Ready-made entries are tried before the library, so a built-in function that the mouse
        // stores as a macro comes back as its code and adds no library entry.
        if (const std::optional<int> ready = device::readyMadeCodeOf(word, deviceSteps, lists)) {
            out.code = *ready;
            return true;
        }
        // Library steps are converted to device form before comparing, because that is the form
        // the mouse's steps are in. Byte 1 of the word must match the macro's loop byte too,
        // unless countLoop is set: equal steps with another repeat setting are another macro.
        const auto plays = [&](const macros::MacroSteps& steps) {
            return (countLoop || macros::macroLoopByte(steps) == word[1]) &&
                   device::sameImage(macros::ConvertStepsForDevice(steps), deviceSteps);
        };
        // The first match in library order wins, so the button may end up tied to an identical
        // macro other than the one it was assigned from.
        for (const macros::MacroGroup& g : to_.library.groups()) {
            for (const macros::MacroEntry& e : g.macros) {
                if (plays(e.steps)) {
                    out.code = kMacroCodeFirst;
                    out.groupGuid = g.guid;
                    out.macroGuid = e.guid;
                    return true;
                }
            }
        }
        macros::MacroEntry entry;
        entry.name = buttonText(p, n);
        // Turns "profile 1 key 3" into "Profile 1 key 3"; this depends on buttonText starting with
        // a lowercase p.
        entry.name[0] = 'P';
        entry.steps = macros::ConvertStepsFromDevice(deviceSteps);
        // Repeat types are capped at 2, so a byte of 5 is stored as 2.
        entry.steps.rptType = countLoop ? 0 : std::min<std::uint8_t>(word[1], 2);
        // Asked for only now, once a new macro is really needed, so adopting without new macros
        // never creates an empty group.
        const std::optional<std::size_t> group = fromMouseGroup();
        if (!group) {
            keep(buttonText(p, n) + ": its macro could not be added to the library");
            return false;
        }
        // Two steps: AddMacro makes an entry under the name and gives its index, then StoreMacro
        // puts the steps into it.
        const macros::EditResult added = to_.library.AddMacro(*group, entry.name);
        if (!added.done()) {
            keep(buttonText(p, n) + ": its macro could not be added to the library");
            return false;
        }
        const macros::EditResult stored = to_.library.StoreMacro(*group, added.index, entry);
        noteSave(stored.save);
        // The guid is read back from the library, since `entry` was built here without one; the
        // button refers to its macro by the group's and the macro's guids.
        const macros::MacroEntry& made = to_.library.groups()[*group].macros[added.index];
        out.code = kMacroCodeFirst;
        out.groupGuid = to_.library.groups()[*group].guid;
        out.macroGuid = made.guid;
        ++report_.macrosAdded;
        return true;
    }

    // Looks the group up by name and creates it if needed. A group of that name marked forbidView
    // is passed over, so a second one may be added beside it.
    std::optional<std::size_t> fromMouseGroup() {
        const auto& groups = to_.library.groups();
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (groups[g].name == kFromMouseGroup && !groups[g].forbidView) {
                return g;
            }
        }
        const macros::EditResult added = to_.library.AddGroup(kFromMouseGroup);
        if (!added.done()) {
            return std::nullopt;
        }
        noteSave(added.save);
        return added.index;
    }

    // Keeps the first failure, and a later successful save does not clear it. A failure without a
    // reason becomes "not saved", because an empty libraryError stands for success.
    void noteSave(const macros::SaveOutcome& save) {
        if (!save.saved && report_.libraryError.empty()) {
            report_.libraryError = save.error.empty() ? "not saved" : save.error;
        }
    }

    void adoptDevice(const HeldDevice& d) {
        AdvancedValues& a = to_.advanced;
        const int chip = src_.feature.sensorCode;
        if (d.sleepSeconds) {
            // The document holds whole minutes and the division drops the rest: 150 seconds
            // becomes 2.
            a.sleepTime = *d.sleepSeconds / 60;
        } else {
            keep("sleep time not read");
        }
        if (d.motionOptions) {
            // One byte carries three switches: bit 0 straight line, bit 1 jitter or ripple control
            // depending on the sensor, bit 7 smooth line. 0x82 gives straight line off and the
            // other two on.
            const int o = *d.motionOptions;
            a.straightLine = o & 1;
            (chip == kJitterChip ? a.jitter : a.rippleCtrl) = (o >> 1) & 1;
            a.smoothLine = (o >> 7) & 1;
        } else {
            keep("motion options not read");
        }
        // The sensor has two lift-off codes, and the document stores which one is in use: 0 for
        // the first, 1 for the second. If both codes are equal, a held value cannot tell them
        // apart, so the document's choice stays and nothing is reported.
        const auto& lift = pages::sensorChip(chip).liftOffCodes;
        if (d.liftOff && lift[0] != lift[1] && (*d.liftOff == lift[0] || *d.liftOff == lift[1])) {
            a.lodHeight = *d.liftOff == lift[1] ? 1 : 0;
        } else if (!d.liftOff || lift[0] != lift[1]) {
            keep("lift-off not read or not one of the sensor's");
        }
        const auto take = [this](const std::optional<std::uint8_t>& v, int& to, const char* name) {
            if (v) {
                to = *v;
            } else {
                keep(std::string(name) + " not read");
            }
        };
        take(d.shortPress, a.shortPress, "short press");
        take(d.moveWake, a.moveWake, "motion wake");
        take(d.dpiAdjust, a.dpiAdjust, "DPI adjust");
        take(d.acpan, a.acpan, "Acpan");
        if (d.fastWheel) {
            // Bit 7 is the switch and the low seven bits are the count: 0x85 means on with a count
            // of 5.
            a.fastWheel = (*d.fastWheel >> 7) & 1;
            a.fastWheelCount = *d.fastWheel & 0x7F;
        } else {
            keep("fast wheel not read");
        }
    }

    const MouseReading& reading_;
    const AdoptSources& src_;
    // The const covers only the struct: its members are references, so the documents and the
    // library can still be changed through it.
    const AdoptTargets& to_;
    AdoptReport report_;
};

// --- what an apply would change -----------------------------------------------------------

class Differ {
public:
    Differ(std::vector<GroupChange>& out, const MouseReading& reading, const ApplyImage& image,
           const ImageSources& documents, const macros::MacroLibrary& library,
           const KeySequences& lists)
        : out_(out), reading_(reading), image_(image), docs_(documents), library_(library),
          lists_(lists) {}

    void run() {
        for (std::size_t p = 0; p < reading_.profiles.size(); ++p) {
            if (reading_.profiles[p]) {
                profile(p, *reading_.profiles[p], image_.profiles[p]);
            }
        }
        device();
    }

private:
    void add(WriteGroup group, std::string detail) {
        out_.push_back({writeGroupName(groupItemOf(group)), std::move(detail)});
    }
    // T is deduced from both the held and the wanted value, so the two must have exactly the same
    // type. The texts are built before the call even when nothing was read, which is why callers
    // pass "" for an empty optional instead of dereferencing it.
    template <typename T>
    void compare(WriteGroup group, const std::string& where, const std::optional<T>& held,
                 const T& wanted, const std::string& heldText, const std::string& wantedText) {
        if (!held) {
            add(group, where + "not read");
        } else if (!(*held == wanted)) {
            add(group, where + heldText + " on the mouse, " + wantedText + " from the documents");
        }
    }

    void profile(std::size_t p, const HeldProfile& h, const ProfileImage& want) {
        const std::string where = profileText(p) + ": ";
        // The report rate is left out of the comparison over Bluetooth, so it never shows as a
        // change there.
        if (docs_.connection != Connection::Bluetooth) {
            compare(WriteGroup::ReportRate, where, h.reportRate, want.reportRate,
                    h.reportRate ? "code " + std::to_string(*h.reportRate) : "",
                    "code " + std::to_string(want.reportRate));
        }
        // Filled by position, so the order must follow HeldDpi's members. The table is compared as
        // a whole: one differing level gives one entry for the entire table.
        HeldDpi dpi{want.dpiEnableMask, want.dpiCurrentLevel, want.dpiValues, want.dpiRangeCodes};
        compare(WriteGroup::DpiTable, where, h.dpi, dpi, "another table", "this one");
        compare(WriteGroup::DpiColours, where, h.dpiColours, want.dpiColours, "other colours",
                "these");
        if (!h.lighting) {
            add(WriteGroup::Lighting, where + "not read");
        } else {
            // The held `value` is copied into the wanted side on purpose: the documents have no
            // such value and an apply sends back the reported one, so it must not count as a
            // difference.
            HeldLighting l{want.lightingMode,      h.lighting->value,       want.lightingSpeed,
                           want.lightingDirection, want.lightingBrightness, want.lightingColourMask,
                           want.lightingColours};
            if (!(*h.lighting == l)) {
                add(WriteGroup::Lighting,
                    where + "mode " + hex(h.lighting->mode) + " on the mouse, mode " +
                        hex(want.lightingMode) +
                        (h.lighting->mode == want.lightingMode ? " with other parameters" : "") +
                        " from the documents");
            }
        }
        for (std::size_t k = 0; k < want.keys.size(); ++k) {
            // A negative button marks a key position with no button in the image, so there is
            // nothing to compare.
            if (want.keys[k].button >= 0) {
                button(p, h, want.keys[k], keyTarget(static_cast<int>(k), want.keys[k]), h.keys[k]);
            }
        }
        for (std::size_t e = 0; e < want.wheel.size(); ++e) {
            if (want.wheel[e].button >= 0) {
                button(p, h, want.wheel[e], wheelTarget(image_, static_cast<int>(e)), h.wheel[e]);
            }
        }
    }

    void button(std::size_t p, const HeldProfile& h, const ImageButton& b,
                const ButtonTarget& target, const std::optional<device::FunctionWord>& held) {
        const std::string where = buttonText(p, b.button) + ": ";
        const std::string name =
            writeGroupName({target.secondTable ? std::uint8_t{5} : std::uint8_t{4}, 0});
        // Declared here rather than inside the call so that whatever functionAt leaves in it lives
        // as long as `f` is used below.
        std::optional<macros::MacroSteps> scratch;
        const device::ButtonFunction f = functionAt(target, b, library_, lists_, scratch);
        if (!held) {
            out_.push_back({name, where + "not read"});
            return;
        }
        // A differing word settles it, and the macro is not looked at: one button yields at most
        // one entry.
        if (*held != f.word) {
            out_.push_back({name, where + wordText(*held) + " on the mouse, " + wordText(f.word) +
                                      " from the documents"});
            return;
        }
        if (f.macro == nullptr) {
            return;
        }
        // Byte 2 of a macro word is the slot. The held word equals the wanted one here, so both
        // name the same slot and only its contents can still differ.
        const std::optional<HeldMacro>& m = h.macros[f.word[2]];
        if (!m || !m->read) {
            out_.push_back({name, where + "its macro could not be read"});
        } else if (!device::sameImage(macros::ConvertStepsForDevice(*f.macro), m->deviceSteps)) {
            out_.push_back({name, where + "another macro on the mouse"});
        }
    }

    // Without a single profile read there is nothing to report, matching Adopter::run, which
    // ignores the device values in that case too.
    void device() {
        if (std::none_of(reading_.profiles.begin(), reading_.profiles.end(),
                         [](const auto& p) { return p.has_value(); })) {
            return;
        }
        const HeldDevice& d = reading_.device;
        const auto num = [](auto v) {
            return std::to_string(static_cast<int>(v));
        };
        compare(WriteGroup::SleepTime, "", d.sleepSeconds, image_.sleepSeconds,
                d.sleepSeconds ? num(*d.sleepSeconds) + " s" : "", num(image_.sleepSeconds) + " s");
        compare(WriteGroup::MotionOptions, "", d.motionOptions, image_.motionOptions,
                d.motionOptions ? hex(*d.motionOptions) : "", hex(image_.motionOptions));
        compare(WriteGroup::LiftOff, "", d.liftOff, image_.liftOff,
                d.liftOff ? num(*d.liftOff) : "", num(image_.liftOff));
        // Wraps compare for the one-byte options, whose held and wanted values are shown as plain
        // numbers.
        const auto option = [&](WriteGroup g, const std::optional<std::uint8_t>& held,
                                std::uint8_t wanted) {
            compare(g, "", held, wanted, held ? num(*held) : "", num(wanted));
        };
        // A full apply leaves DPI adjust, Acpan and fast wheel to their own pages' writes.
        option(WriteGroup::ShortPress, d.shortPress, image_.shortPress);
        option(WriteGroup::MoveWake, d.moveWake, image_.moveWake);
    }

    std::vector<GroupChange>& out_;
    const MouseReading& reading_;
    const ApplyImage& image_;
    const ImageSources& docs_;
    const macros::MacroLibrary& library_;
    const KeySequences& lists_;
};

} // namespace

AdoptReport adoptReading(const MouseReading& reading, const AdoptSources& sources,
                         const AdoptTargets& targets, std::uint16_t* lightingValue) {
    return Adopter(reading, sources, targets).run(lightingValue);
}

// Writes the configuration, then the DPI mirror, then the advanced values, and stops at the first
// failure. Files written before that stay written, so a failure result can still mean that the
// configuration itself was saved.
macros::SaveOutcome saveAdopted(const ApplyDevice& device, const AdvancedValues& advanced,
                                const settings::AppSettings& settings) {
    macros::SaveOutcome saved = device.config->save(mouseConfigFile(device.folder));
    if (!saved.saved) {
        return saved;
    }
    const bool mirrored = writeDpiMirror(device.folder, *device.feature, *device.config);
    if (!mirrored) {
        saved.saved = false;
        saved.error = "cannot write " + catalogue::featureFile(device.folder).string();
    } else if (!advanced.write(settings)) {
        saved.saved = false;
        saved.error = "cannot write " + settings.file().string();
    }
    return saved;
}

// An empty list does not prove that the mouse matches: profiles that were not read are skipped,
// and with none read the list is empty as well.
std::vector<GroupChange> diffAgainstMouse(const MouseReading& reading, const ApplyImage& image,
                                          const ImageSources& documents,
                                          const macros::MacroLibrary& library,
                                          const KeySequences& lists) {
    std::vector<GroupChange> out;
    Differ(out, reading, image, documents, library, lists).run();
    return out;
}

} // namespace glide::config
