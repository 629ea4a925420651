// list, state, dpi, lighting, rate and watch: what the mouse reports.
#include "catalogue/feature_profile.h"
#include "catalogue/led_mode_table.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "device/device_monitor.h"
#include "device/window_messages.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace glide::cli {

namespace {

using nlohmann::json;

// Indented over several lines, for commands that print one document; watch writes its events
// compactly instead, one a line.
void printJson(const json& doc) {
    std::printf("%s\n", doc.dump(4).c_str());
}

std::string hex4(unsigned v) {
    // The mask keeps the text to four digits, which fit with the terminator: 0x1A gives "001A",
    // and 0x12345 gives "2345".
    char text[8];
    std::snprintf(text, sizeof text, "%04X", v & 0xFFFF);
    return text;
}

bool noArguments(CommandArgs args) {
    if (!args.empty()) {
        printError("unexpected argument: " + args.front());
        return false;
    }
    return true;
}

// Runs the query `group`/`item` on the selected device. Returns false (message printed) when
// no valid answer came.
bool query(CliContext& c, std::uint8_t group, std::uint8_t item = 0) {
    // The link has one request object, and the answer is read through it as well. Callers
    // therefore copy or use the values of one answer before they send the next query.
    auto& request = c.link().request();
    request.group = group;
    request.item = item;
    if (c.link().QueryDevice() == 0) {
        // The item is named in the message only when it is not 0, the default.
        printError("the device did not answer query " + std::to_string(group) +
                   (item != 0 ? "," + std::to_string(item) : std::string()));
        return false;
    }
    return true;
}

// Checks that the command got no arguments and selects the device to talk to. Returns the exit
// code to end with, or nullopt to go on with `record` set.
std::optional<int> openForQueries(CliContext& c, CommandArgs args,
                                  catalogue::DeviceRecord*& record) {
    // Arguments are checked first, so a usage error ends the command before a backend is opened.
    if (!noArguments(args)) {
        return kExitUsage;
    }
    record = c.selectDevice();
    if (record == nullptr) {
        return c.noDeviceCode();
    }
    return std::nullopt;
}

// The feature profile of the selected device's model for `sensor`.
catalogue::FeatureProfile profileOf(CliContext& c, const catalogue::DeviceRecord& r, int sensor) {
    // The runtime sensor number comes from offset 8 of the device-state answer, so that query has
    // to precede this call when the sensor matters.
    return catalogue::FeatureProfile::load(c.resRoot() / "MouseDock" / r.entry.devFolder, sensor);
}

// The DPI a device value and range code stand for, from the gear table; 0 when none matches.
int dpiOf(const catalogue::FeatureProfile& p, int deviceValue, int rangeCode) {
    for (const auto& gear : p.dpiTable) {
        // Both codes must match, since the same device value may stand for another DPI in another
        // range. The first matching gear wins.
        if (gear.deviceCode == deviceValue && gear.rangeCode == rangeCode) {
            return gear.value;
        }
    }
    return 0;
}

} // namespace

// Works from the scan alone: it selects no device and sends no query, so it lists every present
// record instead of one. The index shown is the record's place in the scan, which can leave gaps
// where absent records are skipped.
int runList(CliContext& c, CommandArgs args) {
    if (!noArguments(args)) {
        return kExitUsage;
    }
    if (!c.openDevices()) {
        return c.noDeviceCode();
    }
    json out = json::array();
    for (std::size_t i = 0; i < c.devices().size(); ++i) {
        const auto& r = c.devices().record(i);
        if (!r.present) {
            continue;
        }
        const auto& e = r.entry;
        // The ids are the first ones of the catalogue entry, with 0000 standing in for an empty
        // list.
        const std::string ids = hex4(e.vendorIds.empty() ? 0 : e.vendorIds.front()) + ":" +
                                hex4(e.productIds.empty() ? 0 : e.productIds.front());
        const char* connection = r.isWired() ? "cable" : "dongle";
        // Filled in text mode too, because the test for an empty result below relies on it.
        out.push_back({{"index", i},
                       {"path", r.path},
                       {"ids", ids},
                       {"name", r.matchedName},
                       {"product", e.productName},
                       {"connection", connection}});
        if (!c.json()) {
            std::printf("%zu  %-18s %s  %-7s %s\n", i, r.path.c_str(), ids.c_str(), connection,
                        r.matchedName.c_str());
        }
    }
    if (c.json()) {
        printJson(out);
    }
    // In JSON mode the empty array has already been printed by now, so a reader of stdout still
    // gets a valid document along with the exit code.
    if (out.empty()) {
        printError("no device found");
        return kExitNoDevice;
    }
    return kExitOk;
}

// Gathers its values from three queries and prints only after all have succeeded, so a failure
// leaves no partial report on stdout.
int runState(CliContext& c, CommandArgs args) {
    catalogue::DeviceRecord* record = nullptr;
    if (const auto end = openForQueries(c, args, record)) {
        return *end;
    }
    auto& rq = c.link().request();
    if (!query(c, device::kGroupDeviceState)) {
        return kExitDeviceError;
    }
    // These are copied out now because the next query reuses rq.
    const int link = rq.i32(0);
    const int batteryByte = rq.i32(4);
    const int sensor = rq.i32(8);
    // Item 2 gives the current profile in its first byte, item 1 the signatures.
    if (!query(c, device::kGroupProfile, 2)) {
        return kExitDeviceError;
    }
    const int profile = rq.u8(0);
    if (!query(c, device::kGroupProfile, 1)) {
        return kExitDeviceError;
    }
    std::array<int, 4> signatures{};
    for (int k = 0; k < 4; ++k) {
        // Four 16-bit values follow each other from offset 2, at 2, 4, 6 and 8.
        signatures[static_cast<std::size_t>(k)] = rq.u16(static_cast<std::size_t>(2 + 2 * k));
    }
    // The low seven bits are the level, capped at 100, and the top bit tells whether it is
    // charging: 0xD0 gives 80 and charging, 0x7F gives 100 and not charging.
    const int level = std::min(batteryByte & 0x7F, 100);
    const bool charging = (batteryByte & 0x80) != 0;
    if (c.json()) {
        printJson({{"device", record->matchedName},
                   {"connection", record->isWired() ? "cable" : "dongle"},
                   {"link", link},
                   {"battery", level},
                   {"charging", charging},
                   {"sensor", sensor},
                   {"currentProfile", shownProfile(profile)},
                   {"signatures", signatures}});
    } else {
        std::printf("device: %s (%s)\nlink: %s\nbattery: %d%%%s\nsensor: %d\nprofile: %d\n"
                    "signatures: %d %d %d %d\n",
                    record->matchedName.c_str(), record->isWired() ? "cable" : "dongle",
                    link != 0 ? "up" : "down", level, charging ? " (charging)" : "", sensor,
                    shownProfile(profile), signatures[0], signatures[1], signatures[2],
                    signatures[3]);
    }
    return kExitOk;
}

// With arguments this is a change and goes to runDpiEdit; the rest only reads. Two queries are
// needed, as the sensor from the first picks the gear table that translates the values of the
// second.
int runDpi(CliContext& c, CommandArgs args) {
    if (!args.empty()) {
        return runDpiEdit(c, args);
    }
    catalogue::DeviceRecord* record = nullptr;
    if (const auto end = openForQueries(c, args, record)) {
        return *end;
    }
    auto& rq = c.link().request();
    if (!query(c, device::kGroupDeviceState)) {
        return kExitDeviceError;
    }
    // Loaded before the next query, while rq still holds the device-state answer.
    const auto profile = profileOf(c, *record, rq.i32(8));
    if (!profile.error.empty()) {
        printError(profile.error); // without its gear table no DPI can be told
        return kExitFailure;
    }
    if (!query(c, device::kGroupDpiTable)) {
        return kExitDeviceError;
    }
    // Byte 0 has one enable bit per level, offsets 4 to 35 hold eight 32-bit device values, byte
    // 36 is the current level counted from 1, and offset 40 holds the packed range codes.
    const int mask = rq.u8(0);
    const int current = rq.u8(36);
    const int ranges = rq.i32(40);
    json levels = json::array();
    for (int k = 0; k < 8; ++k) {
        const int value = rq.i32(static_cast<std::size_t>(4 + 4 * k));
        // Each level has two bits, lowest level first: with ranges 0x24, levels 1, 2 and 3 have
        // the range codes 0, 1 and 2.
        const int range = (ranges >> (2 * k)) & 3;
        const int dpi = dpiOf(profile, value, range);
        // Bit k belongs to level k + 1, so a mask of 0x05 enables levels 1 and 3. Disabled levels
        // are listed as well.
        const bool enabled = ((mask >> k) & 1) != 0;
        levels.push_back({{"level", k + 1},
                          {"enabled", enabled},
                          {"deviceValue", value},
                          {"range", range},
                          {"dpi", dpi}});
        if (!c.json()) {
            std::printf("%c %d  %-5s dpi %-6d (device value %d, range %d)\n",
                        current == k + 1 ? '*' : ' ', k + 1, enabled ? "on" : "off", dpi, value,
                        range);
        }
    }
    if (c.json()) {
        printJson({{"currentLevel", current}, {"levels", levels}});
    }
    return kExitOk;
}

namespace {

// A plain folder name: no separators, not "." or "..".
bool plainName(const std::string& name) {
    // Both separators are refused on every platform. An empty name is refused too, as it would
    // denote the parent folder of all models.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

// The flags of an entry in the groups of the page: the colour card, colour buttons 0..6,
// their boxes 0..6, brightness, speed, symmetry, direction ("1 1000000 0000000 111 000 00
// 00000").
std::string flagText(const catalogue::LedModeEntry& e) {
    std::string text;
    int field = catalogue::kLedModeFirstFlag;
    // The sizes add up to 28 flags, and field runs on from one group to the next. Their order must
    // therefore follow the field numbers: a wrong size would put all later flags under the wrong
    // heading.
    for (const int group : {1, 7, 7, 3, 3, 2, 5}) {
        if (!text.empty()) {
            text += ' ';
        }
        for (int i = 0; i < group; ++i, ++field) {
            text += e.shows(field) ? '1' : '0';
        }
    }
    return text;
}

// lighting --table [FOLDER]: the lighting-mode table of a model folder (the selected
// device's model without FOLDER) as the lighting page reads it.
int printModeTable(CliContext& c, CommandArgs args) {
    // The caller has already removed "--table", so the one argument allowed here is the folder.
    if (args.size() > 1) {
        printError("unexpected argument: " + args[1]);
        return kExitUsage;
    }
    std::filesystem::path folder;
    if (!args.empty()) {
        if (!plainName(args[0])) {
            printError("not a model folder name: " + args[0]);
            return kExitUsage;
        }
        // With a folder named, no device is opened, so a table can be printed without a mouse;
        // only the data folder is needed.
        folder = c.resRoot() / "MouseDock" / args[0];
        if (!std::filesystem::is_directory(folder)) {
            printError("no model folder " + folder.string());
            return kExitFailure;
        }
    } else {
        catalogue::DeviceRecord* record = c.selectDevice();
        if (record == nullptr) {
            return c.noDeviceCode();
        }
        folder = c.resRoot() / "MouseDock" / record->entry.devFolder;
    }
    const std::filesystem::path file = catalogue::featureFile(folder);
    // The two loads complement each other: the profile tells each mode's code and whether it is
    // listed, the table holds the row entries and the problems met in reading them.
    const catalogue::FeatureProfile feature = catalogue::FeatureProfile::load(folder, 0);
    const catalogue::LedModeTable table = catalogue::readLedModeTable(folder);

    json modes = json::array();
    // The text is built in both output modes but written only when JSON was not asked for.
    std::string text = "lighting modes of " + file.string() + " [LEDUI]\n" +
                       "mode  code  listed  row shown  flags (colours, buttons 0-6, boxes 0-6, "
                       "brightness, speed, symmetry, direction)  row, text id\n";
    for (int mode = 0; mode < catalogue::kLedModeSlots; ++mode) {
        const auto& entry = table.modes[static_cast<std::size_t>(mode)];
        const int code = feature.ledModeMap[static_cast<std::size_t>(mode)];
        // A slot is left out only when it has neither entry nor code. One that has just one of the
        // two is kept, so that the mismatch shows.
        if (!entry && code == 0) {
            continue;
        }
        json m = {{"mode", mode},
                  {"key", catalogue::ledModeKey(mode)},
                  {"code", code},
                  {"listed", feature.listsLedMode(mode)},
                  {"entry", entry.has_value()}};
        char head[64];
        std::snprintf(head, sizeof head, "%4d  %4d  %-6s  ", mode, code,
                      feature.listsLedMode(mode) ? "yes" : "no");
        text += head;
        if (!entry) {
            text += "(no entry)\n";
        } else {
            // The JSON carries this array even when hasFlags is false, where the text prints "(no
            // flags)" instead; a reader has to look at hasFlags first.
            json flags = json::array();
            for (int f = catalogue::kLedModeFirstFlag; f <= catalogue::kLedModeLastFlag; ++f) {
                flags.push_back(entry->shows(f));
            }
            m.update({{"row", entry->row},
                      {"textId", entry->textId},
                      {"rowShown", entry->rowShown},
                      {"hasFlags", entry->hasFlags},
                      {"flags", flags}});
            // The blank after "no" keeps the flag column aligned with the "yes" rows.
            text += std::string(entry->rowShown ? "yes" : "no ") + "        " +
                    (entry->hasFlags ? flagText(*entry) : std::string("(no flags)")) + "  " +
                    entry->row + ", " + entry->textId + "\n";
        }
        modes.push_back(std::move(m));
    }
    json problems = json::array();
    for (const catalogue::LedModeProblem& p : table.problems) {
        problems.push_back({{"key", catalogue::ledModeKey(p.mode)}, {"problem", p.message}});
    }
    if (c.json()) {
        printJson({{"file", file.string()}, {"modes", modes}, {"problems", problems}});
    } else {
        std::fputs(text.c_str(), stdout);
    }
    // Problems go to stderr in both output modes, after the table. They turn the exit code into a
    // failure, although the table itself has been printed in full.
    for (const catalogue::LedModeProblem& p : table.problems) {
        printError(file.string() + ": [LEDUI] " + catalogue::ledModeKey(p.mode) + " " + p.message);
    }
    return table.problems.empty() ? kExitOk : kExitFailure;
}

} // namespace

int runLighting(CliContext& c, CommandArgs args) {
    // This must be tested before the general case, which hands every other argument to
    // runLightingEdit.
    if (!args.empty() && args.front() == "--table") {
        return printModeTable(c, args.subspan(1));
    }
    if (!args.empty()) {
        return runLightingEdit(c, args);
    }
    catalogue::DeviceRecord* record = nullptr;
    if (const auto end = openForQueries(c, args, record)) {
        return *end;
    }
    auto& rq = c.link().request();
    if (!query(c, device::kGroupLighting)) {
        return kExitDeviceError;
    }
    // The mode byte packs three values: bit 7 is on, bit 6 power saving, and the low six bits the
    // mode. 0xC5 thus means mode 5, on and power saving.
    const int mode = rq.u8(0);
    json colours = json::array();
    std::string colourText;
    for (int k = 0; k < 7; ++k) {
        // Seven 32-bit values start at offset 8; the mask drops the top byte, so that the
        // six-digit text below fits its buffer.
        const int colour = rq.i32(static_cast<std::size_t>(8 + 4 * k)) & 0xFFFFFF;
        colours.push_back(colour);
        char hex[10];
        std::snprintf(hex, sizeof hex, " #%06X", colour);
        colourText += hex;
    }
    // JSON keeps the raw mode and brightness bytes beside the decoded fields, so a script can see
    // exactly what the mouse sent.
    const json doc = {
        {"modeByte", mode},      {"on", (mode & 0x80) != 0},   {"powerSaving", (mode & 0x40) != 0},
        {"mode", mode & 0x3F},   {"value", rq.u16(6)},         {"speed", rq.u8(2)},
        {"direction", rq.u8(3)}, {"brightnessByte", rq.u8(4)}, {"colourBits", rq.u8(5)},
        {"colours", colours}};
    if (c.json()) {
        printJson(doc);
    } else {
        // The brightness shown counts the other way round from the byte: a byte of 1 is printed as
        // 5, and 5 as 1.
        std::printf("mode: %d (%s%s)\nspeed: %d\ndirection: %d\nbrightness: %d\ncolours:%s\n",
                    mode & 0x3F, (mode & 0x80) != 0 ? "on" : "off",
                    (mode & 0x40) != 0 ? ", power saving" : "", rq.u8(2), rq.u8(3), 6 - rq.u8(4),
                    colourText.c_str());
    }
    return kExitOk;
}

// Prints the code as the mouse reports it, with no conversion to Hz, so no feature profile has to
// be loaded.
int runRate(CliContext& c, CommandArgs args) {
    if (!args.empty()) {
        return runRateEdit(c, args);
    }
    catalogue::DeviceRecord* record = nullptr;
    if (const auto end = openForQueries(c, args, record)) {
        return *end;
    }
    if (!query(c, device::kGroupReportRate)) {
        return kExitDeviceError;
    }
    const int code = c.link().request().u8(0);
    if (c.json()) {
        printJson({{"rateCode", code}});
    } else {
        std::printf("report-rate code: %d\n", code);
    }
    return kExitOk;
}

namespace {

// Set by the signal handler and polled by the loop of runWatch. It is atomic because the handler
// can interrupt the program at any point.
std::atomic<bool> gInterrupted{false};

extern "C" void onInterrupt(int) {
    // The handler does nothing but set the flag, since printing or stopping threads is not allowed
    // inside a signal handler; runWatch does that work after its loop.
    gInterrupted = true;
}

// Prints every message the monitor delivers as one line.
class PrintingSink final : public device::MessageSink {
public:
    explicit PrintingSink(bool json) : json_(json) {}
    // Nothing is queued: post prints before it returns, just as send does. The 0 from send is a
    // fixed result, as no window answers here.
    void post(std::uint32_t m, std::intptr_t w, std::intptr_t l) override { print(m, w, l); }
    std::intptr_t send(std::uint32_t m, std::intptr_t w, std::intptr_t l) override {
        print(m, w, l);
        return 0;
    }
    void line(const json& event) {
        // Monitor messages and hotplug events both end here, possibly from different threads; the
        // lock keeps their lines from mixing.
        std::lock_guard lock(mutex_);
        if (json_) {
            std::printf("%s\n", event.dump().c_str());
        } else {
            std::string text = event.at("event").get<std::string>();
            // The event name comes first and the other keys follow in alphabetical order, as the
            // JSON object sorts them. A rate event is printed as "rate button=0 code=2 device=1";
            // string values keep their quotes.
            for (const auto& [key, value] : event.items()) {
                if (key != "event") {
                    text += " " + key + "=" + value.dump();
                }
            }
            std::printf("%s\n", text.c_str());
        }
        // Flushed after each event so that a program reading through a pipe gets it at once.
        std::fflush(stdout);
    }

private:
    void print(std::uint32_t m, std::intptr_t w, std::intptr_t l) {
        namespace msg = device::msg;
        // For most messages w packs the value in its low byte and the button in the next: 0x0302
        // is value 2 from button 3. The DPI-value message has another layout and is unpacked by
        // its own helpers below.
        const int value = static_cast<int>(w & 0xFF);
        const int button = static_cast<int>((w >> 8) & 0xFF);
        const int dev = static_cast<int>(l);
        switch (m) {
        case msg::WM_DeviceDpiLevel:
            line({{"event", "dpi-level"}, {"level", value}, {"button", button}, {"device", dev}});
            break;
        case msg::WM_DeviceProfile:
            line({{"event", "profile"},
                  {"profile", shownProfile(value)},
                  {"button", button},
                  {"device", dev}});
            break;
        case msg::WM_DeviceLedMode:
            line({{"event", "lighting"}, {"mode", value}, {"button", button}, {"device", dev}});
            break;
        case msg::WM_DeviceReportRate:
            line({{"event", "rate"}, {"code", value}, {"button", button}, {"device", dev}});
            break;
        case msg::WM_DeviceDpiValue:
            line({{"event", "dpi-value"},
                  {"level", device::dpiValueLevel(w)},
                  {"dpi", device::dpiValueOf(w)},
                  {"device", dev}});
            break;
        case msg::WM_StateRefresh:
            line({{"event", "link"}, {"changed", w}, {"dongle", l}});
            break;
        default:
            // Other messages have no line in the output and are dropped.
            break;
        }
    }
    bool json_;
    std::mutex mutex_;
};

// What watch compares reports with: the state the mouse itself reported last, so that every
// change shows once.
class FollowedState final : public device::ShownConfiguration {
public:
    // dpiLevel and ledIndex count from 0, while the mouse reports both from 1; profile and
    // rateCode are kept as reported. They are atomic because reports may be compared on one thread
    // while another updates them.
    std::atomic<int> profile{0}, dpiLevel{0}, ledIndex{0}, rateCode{0};
    [[nodiscard]] int currentProfile() const override { return profile; }
    [[nodiscard]] int currentDpiLevel() const override { return dpiLevel; }
    // Watch has no settings of its own to compare with, so every level counts as enabled and no
    // skin is ever being switched.
    [[nodiscard]] bool dpiLevelEnabled(int) const override { return true; }
    [[nodiscard]] int currentLedModeIndex() const override { return ledIndex; }
    [[nodiscard]] int currentRateCode() const override { return rateCode; }
    [[nodiscard]] bool switchingSkins() const override { return false; }
    void linkLost() override {}
};

// Passes messages on and keeps FollowedState in step with what the mouse reported.
class FollowingSink final : public device::MessageSink {
public:
    FollowingSink(PrintingSink& out, FollowedState& state) : out_(out), state_(state) {}
    void post(std::uint32_t m, std::intptr_t w, std::intptr_t l) override {
        // The state is updated before the message goes on, so by the time its line is printed the
        // getters already return the new value.
        follow(m, w);
        out_.post(m, w, l);
    }
    std::intptr_t send(std::uint32_t m, std::intptr_t w, std::intptr_t l) override {
        follow(m, w);
        return out_.send(m, w, l);
    }

private:
    void follow(std::uint32_t m, std::intptr_t w) {
        // As in PrintingSink, the value is the low byte of w.
        const int v = static_cast<int>(w & 0xFF);
        if (m == device::msg::WM_DeviceDpiLevel) {
            state_.dpiLevel = v - 1;
        } else if (m == device::msg::WM_DeviceProfile) {
            state_.profile = v;
        } else if (m == device::msg::WM_DeviceLedMode) {
            // The two flag bits are removed before the shift to base 0: 0x82 gives index 1. A mode
            // of 0 gives -1.
            state_.ledIndex = (v & 0x3F) - 1;
        } else if (m == device::msg::WM_DeviceReportRate) {
            state_.rateCode = v;
        }
    }
    // Both are held by reference, so the printer and the state must outlive this sink.
    PrintingSink& out_;
    FollowedState& state_;
};

} // namespace

// Reads the starting state, starts the monitor, then stays in a polling loop until a signal comes.
// Monitor messages run through FollowingSink, which updates the state, to PrintingSink; hotplug
// events go to the printer directly.
int runWatch(CliContext& c, CommandArgs args) {
    catalogue::DeviceRecord* record = nullptr;
    if (const auto end = openForQueries(c, args, record)) {
        return *end;
    }
    FollowedState state;
    auto& rq = c.link().request();
    // Start from what the mouse shows now, so that only changes are reported.
    if (query(c, device::kGroupProfile, 2)) {
        state.profile = rq.u8(0);
    }
    if (query(c, device::kGroupDpiTable)) {
        // The same offsets and shifts to base 0 as in runDpi and FollowingSink, so that the first
        // report compares like with like.
        state.dpiLevel = rq.u8(36) - 1;
    }
    if (query(c, device::kGroupLighting)) {
        state.ledIndex = (rq.u8(0) & 0x3F) - 1;
    }
    if (query(c, device::kGroupReportRate)) {
        state.rateCode = rq.u8(0);
    }
    PrintingSink printer(c.json());
    // The printer, state and sink are declared before the monitor that refers to them, so they are
    // destroyed after it.
    FollowingSink sink(printer, state);
    std::atomic<int> wirelessLink{0};
    device::DeviceMonitor monitor(sink, state, c.link(), wirelessLink);
    auto& devices = c.devices();
    // Used at the start and again after an arrival; each run goes over all present records, not
    // just the new one.
    const auto startThreads = [&] {
        for (std::size_t i = 0; i < devices.size(); ++i) {
            auto& r = devices.record(i);
            if (r.present) {
                const auto map =
                    device::keyMapFromFeatureFile(c.resRoot() / "MouseDock" / r.entry.devFolder);
                monitor.setKeyMap(map);
                // The address of r.present is passed, not its value, so a later change of the flag
                // here can be seen through it. The read handle stays owned by the record.
                monitor.startDeviceThread(i, {&r.present, r.readHandle.get(), r.inputReportLength,
                                              r.isMouse(), r.isWired()});
            }
        }
    };
    startThreads();
    monitor.StartEventDispatcher();
    c.backend().setHotplugSink([&](const device::HotplugEvent& e) {
        const bool arrival = e.kind == device::HotplugEvent::Kind::Arrival;
        // Printed before the catalogue is consulted, so devices it does not know show up too.
        printer.line({{"event", arrival ? "arrival" : "removal"},
                      {"path", e.path},
                      {"ids", hex4(e.vendorId) + ":" + hex4(e.productId)}});
        if (arrival) {
            if (devices.onArrival(e.vendorId, e.productId, e.bus)) {
                startThreads();
            }
        } else {
            // One removal can concern several records. Each one's monitoring is stopped before its
            // handles are released, because the device thread was given the raw read handle.
            for (const std::size_t i : devices.onRemoval(e.path, e.vendorId, e.productId)) {
                monitor.stopDevice(i);
                devices.releaseHandles(i);
            }
        }
    });
    // From here on an interrupt ends the loop instead of the process, which lets the monitoring be
    // stopped in order below.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    while (!gInterrupted) {
        c.backend().pollHotplug();
        // The pause keeps the loop from using a full core, at the price of noticing a hotplug
        // event or a signal up to about 50 ms late.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // The flag is cleared before the stop, since the device thread was given its address. The
        // loop covers absent records as well. Ending by a signal is the normal way out, hence the
        // success code.
        devices.record(i).present = false;
        monitor.stopDevice(i);
    }
    return kExitOk;
}

} // namespace glide::cli
