/*
 * Turns received command frames and button presses into reads and changes of MouseMemory. Bit 7 of
 * a frame's command decides its path: clear leads to a write, set to a query. Both look up their
 * table with findRegion, except macros and the state query, which have no region and are handled
 * first. Profile tables are reached through memory.current, so a frame or press acts on whichever
 * profile is selected at that moment. Write answers have length 0 whether the write was stored or
 * refused, so a host must query to tell.
 */
#include "emulator/firmware.h"

#include <algorithm>

namespace glide::emulator {

namespace {

constexpr std::uint8_t kQueryBit = 0x80;
constexpr std::uint8_t kStateQuery = 0x81;
constexpr std::uint8_t kMacroCommand = 0x08;
constexpr int kDpiLevels = 8;
constexpr int kLightingModes = 8;

// `data` points into the report that was parsed, so a Frame must not outlive it.
struct Frame {
    std::uint8_t command;
    std::uint8_t value;
    std::uint16_t offset;
    std::uint8_t length;
    std::span<const std::uint8_t> data; // `length` bytes, or empty when length is over 32
};

Frame parse(const FrameReport& report) {
    Frame f{};
    f.command = report[frame::kCommand];
    f.value = report[frame::kValue];
    f.offset =
        static_cast<std::uint16_t>(report[frame::kOffsetLow] | (report[frame::kOffsetHigh] << 8));
    f.length = report[frame::kLength];
    // A longer length would run past the 41-byte report. It leaves `data` empty, and fits() then
    // refuses the frame.
    if (f.length <= kMaxFrameData) {
        f.data = std::span<const std::uint8_t>(report).subspan(frame::kData, f.length);
    }
    return f;
}

// The sum is taken in size_t, so offset 65535 plus 32 cannot wrap to a small number. In the
// 20-byte DPI table, offset 18 with length 2 fits and offset 19 with length 2 does not.
bool fits(const Frame& f, std::size_t size) {
    return f.length > 0 && f.length <= kMaxFrameData && f.offset + std::size_t{f.length} <= size;
}

// Checks that only some tables need: the value must be one the firmware can act on.
bool acceptsWrite(const Region& r, const Frame& f, const MouseModel& model) {
    const auto covers = [&](std::size_t at) {
        return f.offset <= at && at < f.offset + f.length;
    };
    // `at` is a position in the table, not in the frame, and must be covered. For one-byte tables
    // fits() has already forced offset 0 and length 1, so byteAt(0) exists.
    const auto byteAt = [&](std::size_t at) {
        return f.data[at - f.offset];
    };
    switch (r.table) {
    case Table::CurrentProfile:
        return byteAt(0) < kProfileCount;
    case Table::ReportRate:
        return acceptsRateCode(model, byteAt(0));
    // A write from offset 2 leaves the level alone and passes unchecked.
    case Table::DpiTable:
        // Byte 1 is the current level, counted from 1.
        return !covers(1) || (byteAt(1) >= 1 && byteAt(1) <= kDpiLevels);
    default:
        return true;
    }
}

// Long images arrive in pieces: 40 bytes can come as 32 at offset 0, then 8 at offset 32. Both
// checks come before the clear, so a refused frame keeps the old image.
void writeMacro(MouseMemory& memory, const Frame& f) {
    if (f.value >= kMacroSlots || !fits(f, kMacroImageMax)) {
        return;
    }
    auto& image = memory.macros[static_cast<std::size_t>(memory.currentProfile())][f.value];
    if (f.offset == 0) {
        image.clear(); // a write from the start begins a new image
    }
    if (f.offset > image.size()) {
        return; // an image is written front to back; a gap is refused
    }
    // Rewriting an earlier piece must not cut off the bytes after it, hence the maximum.
    image.resize(std::max(image.size(), f.offset + std::size_t{f.length}));
    std::ranges::copy(f.data, image.begin() + f.offset);
}

void write(MouseMemory& memory, const MouseModel& model, const Frame& f) {
    if (f.command == kMacroCommand) {
        writeMacro(memory, f);
        return;
    }
    const Region* r = findRegion(f.command, f.value);
    // The order matters: acceptsWrite indexes the frame's data and relies on fits() having passed.
    if (r == nullptr || !r->writable || !fits(f, r->size) || !acceptsWrite(*r, f, model)) {
        return; // refused: the memory stays as it was
    }
    std::ranges::copy(f.data, memory.current(r->table).begin() + f.offset);
}

// Fills `answer` from byte 9 on; returns the number of data bytes (0: no answer).
// A receiver whose mouse is out of reach answers only the state query, with zeros.
std::size_t query(const MouseMemory& memory, const MouseModel& model, const Frame& f,
                  bool mouseReachable, FrameReport& answer) {
    const auto out = std::span<std::uint8_t>(answer).subspan(frame::kData);
    if (f.command == kStateQuery) {
        std::array<std::uint8_t, 3> state{};
        if (mouseReachable) {
            // The leading 1 tells a reachable mouse from the all-zero answer. Charging shares the
            // battery byte as bit 7: 85 percent while charging is 0x55 | 0x80 = 0xD5.
            state = {
                1,
                static_cast<std::uint8_t>((memory.charging ? 0x80 : 0) | (memory.battery & 0x7F)),
                model.sensorCode};
        }
        if (!fits(f, state.size())) {
            return 0;
        }
        std::copy_n(state.begin() + f.offset, f.length, out.begin());
        return f.length;
    }
    const std::uint8_t command = f.command & ~kQueryBit;
    if (command == kMacroCommand) {
        if (f.value >= kMacroSlots || !fits(f, kMacroImageMax)) {
            return 0;
        }
        const auto& image =
            memory.macros[static_cast<std::size_t>(memory.currentProfile())][f.value];
        for (std::size_t i = 0; i < f.length; ++i) {
            const std::size_t at = f.offset + i;
            // Bytes past the stored image read as zero, so an unwritten slot still answers with
            // the full requested length.
            out[i] = at < image.size() ? image[at] : 0;
        }
        return f.length;
    }
    const Region* r = findRegion(command, f.value);
    // `writable` is not checked here, so report-only tables can still be queried.
    if (r == nullptr || !fits(f, r->size)) {
        return 0;
    }
    std::ranges::copy(memory.current(r->table).subspan(f.offset, f.length), out.begin());
    return f.length;
}

int enabledMask(const MouseMemory& memory) {
    return memory.current(Table::DpiTable)[0];
}

// The next enabled level after `level` (0-based) going in `step` (+1 or -1), wrapping.
std::optional<int> nextEnabledLevel(int mask, int level, int step) {
    // From level 3 with mask 0x0F going up, candidates 4 to 7 are off and i = 5 wraps to 0. The
    // second modulo turns -1 into 7. At i = 8 the search is back at `level`, so a sole enabled
    // level finds itself and only an empty mask gives nullopt.
    for (int i = 1; i <= kDpiLevels; ++i) {
        const int candidate = ((level + step * i) % kDpiLevels + kDpiLevels) % kDpiLevels;
        if ((mask >> candidate) & 1) {
            return candidate;
        }
    }
    return std::nullopt;
}

void stepDpi(MouseMemory& memory, int step) {
    auto dpi = memory.current(Table::DpiTable);
    // The table counts levels from 1, the search from 0. The clamp keeps an out-of-range byte
    // usable.
    const int level = std::clamp<int>(dpi[1], 1, kDpiLevels) - 1;
    if (const auto next = nextEnabledLevel(enabledMask(memory), level, step)) {
        dpi[1] = static_cast<std::uint8_t>(*next + 1);
    }
}

void stepLighting(MouseMemory& memory) {
    auto& modeByte = memory.current(Table::Lighting)[0];
    const int mode = modeByte & 0x3F;
    // Mode 8, like any value outside 1 to 8, goes to 1. Bit 6 is kept and bit 7 set, so 0x81
    // becomes 0x82 and 0xC8 becomes 0xC1.
    const int next = mode >= 1 && mode < kLightingModes ? mode + 1 : 1;
    modeByte = static_cast<std::uint8_t>((modeByte & 0x40) | 0x80 | next);
}

void stepRate(MouseMemory& memory, const MouseModel& model) {
    auto& rate = memory.current(Table::ReportRate)[0];
    const auto it = std::ranges::find(model.rateCodes, rate);
    // An unknown code counts as the last one, so the step below lands on the first. The model's
    // list must not be empty.
    const auto index = it == model.rateCodes.end()
                           ? model.rateCodes.size() - 1
                           : static_cast<std::size_t>(it - model.rateCodes.begin());
    rate = model.rateCodes[(index + 1) % model.rateCodes.size()];
}

} // namespace

FrameReport receiveFrame(MouseMemory& memory, const MouseModel& model, const FrameReport& report,
                         bool mouseReachable) {
    FrameReport answer{};
    // Copies bytes 0 to 7 only; the length byte stays 0 unless a query fills it.
    std::copy_n(report.begin(), frame::kLength, answer.begin());
    const Frame f = parse(report);
    if ((f.command & kQueryBit) == 0) {
        if (mouseReachable) {
            write(memory, model, f);
        }
        return answer;
    }
    if (mouseReachable || f.command == kStateQuery) {
        answer[frame::kLength] =
            static_cast<std::uint8_t>(query(memory, model, f, mouseReachable, answer));
    }
    return answer;
}

std::array<std::uint8_t, kInfoReportSize> infoReport() {
    std::array<std::uint8_t, kInfoReportSize> report{};
    report[0] = kInfoReportId;
    report[14] = 0x01; // firmware 1.04
    report[15] = 0x04;
    return report;
}

std::optional<Button> findButton(std::string_view name) {
    for (const auto& spec : kButtons) {
        if (spec.name == name) {
            return spec.button;
        }
    }
    return std::nullopt;
}

// Indexes by enum value, so kButtons must stay in the order of Button.
const ButtonSpec& buttonSpec(Button button) {
    return kButtons[static_cast<std::size_t>(button)];
}

void pressButton(MouseMemory& memory, const MouseModel& model, Button button) {
    switch (button) {
    case Button::DpiUp:
        stepDpi(memory, +1);
        break;
    case Button::DpiDown:
        stepDpi(memory, -1);
        break;
    case Button::Profile:
        memory.current(Table::CurrentProfile)[0] =
            static_cast<std::uint8_t>((memory.currentProfile() + 1) % kProfileCount);
        break;
    case Button::Lighting:
        stepLighting(memory);
        break;
    case Button::Rate:
        stepRate(memory, model);
        break;
    }
}

std::uint16_t currentDpi(const MouseMemory& memory, const MouseModel& model) {
    const auto dpi = memory.current(Table::DpiTable);
    const int level = std::clamp<int>(dpi[1], 1, kDpiLevels) - 1;
    const auto at = static_cast<std::size_t>(2 + 2 * level);
    const int value = dpi[at] | (dpi[at + 1] << 8);
    // Bytes 18 and 19 hold two range bits per level. Factory level 7 has value 160 and word
    // 0x5000: (0x5000 >> 12) & 3 is 1, so a unit of 50 gives 160 * 50 * 2 = 16000. The result is
    // capped so that it cannot wrap in 16 bits.
    const int range = ((dpi[18] | (dpi[19] << 8)) >> (2 * level)) & 3;
    return static_cast<std::uint16_t>(std::min(value * model.dpiUnit * (range + 1), 0xFFFF));
}

InputReport inputReport(const MouseMemory& memory, const MouseModel& model,
                        std::uint16_t buttonBits, std::uint8_t linkByte) {
    InputReport r{};
    r[0] = kInputReportId;
    r[1] = linkByte;
    if (linkByte == 0) {
        return r; // a receiver without its mouse knows nothing of it
    }
    r[2] = static_cast<std::uint8_t>(buttonBits & 0xFF);
    r[3] = static_cast<std::uint8_t>(buttonBits >> 8);
    r[6] = static_cast<std::uint8_t>(memory.currentProfile());
    r[7] = memory.current(Table::ReportRate)[0];
    r[8] = memory.current(Table::DpiTable)[1];
    r[9] = memory.current(Table::Lighting)[0] & 0xBF; // the power-saving flag stays inside
    const std::uint16_t dpi = currentDpi(memory, model);
    // The same DPI goes out twice, low byte first: 800 is 0x20, 0x03.
    for (std::size_t at : {11U, 13U}) {
        r[at] = static_cast<std::uint8_t>(dpi & 0xFF);
        r[at + 1] = static_cast<std::uint8_t>(dpi >> 8);
    }
    return r;
}

} // namespace glide::emulator
