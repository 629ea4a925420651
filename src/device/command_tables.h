// The command set as data: every query and write that is a single frame, with its value,
// length, offset rule and where its fields come from or go to in the request block.
// Internal to the device link.
#pragma once

#include "device/device_request.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace glide::device::tables {

// How a frame's 16-bit offset is made from the request block.
enum class OffsetRule : std::uint8_t {
    Zero,
    KeyIndex,     // 4 × p0; p0 below the row's index limit
    ProfileSlot,  // 2 × p0; p0 below the row's index limit
    LightingMode, // (p0 & 0x3F) × 25: the block of one lighting mode
};

// An answer field: answer data bytes from `from` on into the payload at `to`, `count` times.
enum class AnswerField : std::uint8_t {
    Byte,        // d -> byte
    ByteToInt,   // d -> int
    Le16,        // d, d+1 (low first) -> 16-bit
    Be16,        // d, d+1 (high first) -> 16-bit
    Le16ToInt,   // d, d+1 (low first) -> int
    ColourToInt, // three bytes G, R, B -> int 0x00BBGGRR
};

// A data field of a write: payload at `from` into data bytes from `to` on, `count` times.
enum class DataField : std::uint8_t {
    Byte,              // byte -> d
    Le16,              // 16-bit -> d, d+1 (low first)
    IntLe16,           // low 16 bits of an int -> d, d+1 (low first)
    SlotSignatureBe16, // 16-bit at from + 2 × p0 -> d, d+1 (high first)
    IntColour,         // int 0x00BBGGRR -> three bytes G, R, B
    FastWheel,         // (p[from] << 7) + (p[from + 1] & 0x7F) -> d
};

struct Move {
    std::uint8_t from = 0;
    std::uint8_t to = 0;
    std::uint8_t kind = 0; // AnswerField or DataField
    std::uint8_t count = 1;
};

template <typename Kind>
constexpr Move mv(std::uint8_t from, std::uint8_t to, Kind kind, std::uint8_t count = 1) {
    return Move{from, to, static_cast<std::uint8_t>(kind), count};
}

inline constexpr std::size_t kMaxMoves = 4;

struct Row {
    std::uint8_t command = 0; // the write command; queries add 0x80
    std::uint8_t value = 0;
    std::uint8_t length = 0; // data bytes sent (write) or asked for (query)
    OffsetRule offset = OffsetRule::Zero;
    std::uint8_t indexLimit = 0;  // p0 must be below this for KeyIndex and ProfileSlot
    bool bleForm = true;          // queries: false = always the HID pattern
    std::uint16_t bleWaitMs = 80; // queries: wait after the request over Bluetooth LE
    std::array<Move, kMaxMoves> moves{};
    std::uint8_t moveCount = 0;
};

constexpr Row row(std::uint8_t command, std::uint8_t value, std::uint8_t length,
                  std::initializer_list<Move> moves, OffsetRule offset = OffsetRule::Zero,
                  std::uint8_t indexLimit = 0) {
    Row r{command, value, length, offset, indexLimit};
    for (const Move& m : moves) {
        r.moves[r.moveCount++] = m;
    }
    return r;
}

constexpr Row hidOnly(Row r) {
    r.bleForm = false;
    return r;
}
constexpr Row bleWait(Row r, std::uint16_t ms) {
    r.bleWaitMs = ms;
    return r;
}

using A = AnswerField;
using D = DataField;
using O = OffsetRule;

inline constexpr std::uint8_t kLightingBlock = 25;
inline constexpr std::uint8_t kMaxLightingMode = 8;

// Queries with one request frame (the lighting query and the macro read have their own
// algorithms; their frames are below).
inline constexpr Row kQueries[] = {
    row(1, 0, 3, {mv(0, 0, A::ByteToInt), mv(1, 4, A::ByteToInt), mv(2, 8, A::ByteToInt)}),
    bleWait(row(2, 1, 8, {mv(0, 2, A::Be16, 4)}), 160), // profile signatures
    row(2, 2, 1, {mv(0, 0, A::Byte)}),                  // current profile
    row(2, 3, 2, {mv(0, 10, A::Le16)}),                 // sleep time, seconds
    row(2, 4, 2, {mv(0, 12, A::Le16)}),                 // second timer, seconds
    row(2, 5, 1, {mv(0, 14, A::Byte)}),                 // motion options
    row(2, 6, 1, {mv(0, 15, A::Byte)}),                 // lift-off
    hidOnly(row(2, 7, 1, {mv(0, 16, A::Byte)})),        // charge count
    hidOnly(row(3, 0, 1, {mv(0, 0, A::Byte)})),         // report rate
    row(4, 0, 4, {mv(0, 1, A::Byte, 4)}, O::KeyIndex, 16),
    row(5, 0, 4, {mv(0, 1, A::Byte, 4)}, O::KeyIndex, 2),
    row(6, 0, 20, // DPI table
        {mv(0, 0, A::Byte), mv(1, 36, A::Byte), mv(2, 4, A::Le16ToInt, 8),
         mv(18, 40, A::Le16ToInt)}),
    row(7, 0, 24, {mv(0, 0, A::ColourToInt, 8)}), // DPI colours
    row(10, 1, 1, {mv(0, 0, A::Byte)}), row(10, 5, 1, {mv(0, 4, A::Byte)}),
    // The options the writes below set, read back into the payload bytes those writes take
    // them from (the fast-wheel byte as the mouse keeps it: enable in bit 7, count below).
    hidOnly(row(10, 2, 1, {mv(0, 1, A::Byte)})),  // short press
    hidOnly(row(10, 6, 1, {mv(0, 5, A::Byte)})),  // motion wake
    hidOnly(row(10, 10, 1, {mv(0, 6, A::Byte)})), // DPI adjust
    hidOnly(row(10, 11, 1, {mv(0, 7, A::Byte)})), // Acpan
    hidOnly(row(10, 12, 1, {mv(0, 8, A::Byte)})), // fast wheel
};

// Writes of one frame (key functions: the row of command 4 or 5 is chosen by the int at p8).
inline constexpr Row kWrites[] = {
    row(2, 1, 2, {mv(2, 0, D::SlotSignatureBe16)}, O::ProfileSlot, 4),
    row(2, 2, 1, {mv(0, 0, D::Byte)}),
    row(2, 3, 2, {mv(10, 0, D::Le16)}),
    row(2, 5, 1, {mv(14, 0, D::Byte)}),
    row(2, 6, 1, {mv(15, 0, D::Byte)}),
    row(3, 0, 1, {mv(0, 0, D::Byte)}),
    row(4, 0, 4, {mv(1, 0, D::Byte, 4)}, O::KeyIndex, 16),
    row(5, 0, 4, {mv(1, 0, D::Byte, 4)}, O::KeyIndex, 4),
    row(6, 0, 20,
        {mv(0, 0, D::Byte), mv(36, 1, D::Byte), mv(4, 2, D::IntLe16, 8), mv(40, 18, D::IntLe16)}),
    row(7, 0, 24, {mv(0, 0, D::IntColour, 8)}),
    row(10, 1, 1, {mv(0, 0, D::Byte)}),
    row(10, 2, 1, {mv(1, 0, D::Byte)}), // short press
    row(10, 5, 1, {mv(4, 0, D::Byte)}),
    row(10, 6, 1, {mv(5, 0, D::Byte)}),  // motion wake
    row(10, 10, 1, {mv(6, 0, D::Byte)}), // DPI adjust
    row(10, 11, 1, {mv(7, 0, D::Byte)}), // Acpan
    row(10, 12, 1, {mv(8, 0, D::FastWheel)}),
};

// The two frames of the lighting query and write: the header at offset 0 (mode byte and
// lighting value) and the block of the mode (four parameter bytes and seven colours).
inline constexpr Row kLightingHeaderQuery = row(9, 0, 25, {mv(0, 0, A::Byte), mv(1, 6, A::Le16)});
inline constexpr Row kLightingModeQuery =
    row(9, 0, 25, {mv(0, 2, A::Byte, 4), mv(4, 8, A::ColourToInt, 7)}, O::LightingMode);
inline constexpr Row kLightingHeaderWrite = row(9, 0, 25, {mv(0, 0, D::Byte), mv(6, 1, D::Le16)});
inline constexpr Row kLightingModeWrite =
    row(9, 0, 25, {mv(2, 0, D::Byte, 4), mv(8, 4, D::IntColour, 7)}, O::LightingMode);

// The macro read: blocks of 32 bytes at offsets 32 × n, value = slot.
inline constexpr std::uint8_t kMacroCommand = 8;

// Width in bytes of one field, on the answer or data side and in the payload.
constexpr std::uint8_t wireWidth(AnswerField k) {
    switch (k) {
    case A::Byte:
    case A::ByteToInt:
        return 1;
    case A::ColourToInt:
        return 3;
    default:
        return 2;
    }
}
constexpr std::uint8_t payloadWidth(AnswerField k) {
    switch (k) {
    case A::Byte:
        return 1;
    case A::Le16:
    case A::Be16:
        return 2;
    default:
        return 4;
    }
}
constexpr std::uint8_t wireWidth(DataField k) {
    switch (k) {
    case D::Byte:
    case D::FastWheel:
        return 1;
    case D::IntColour:
        return 3;
    default:
        return 2;
    }
}
constexpr std::uint8_t payloadWidth(DataField k) {
    switch (k) {
    case D::Byte:
        return 1;
    case D::Le16:
    case D::SlotSignatureBe16:
        return 2;
    default:
        return 4;
    }
}

// Every field of a row lies inside its length and inside a 64-byte payload.
template <typename Kind> constexpr bool fits(const Row& r) {
    for (std::uint8_t i = 0; i < r.moveCount; ++i) {
        const Move& m = r.moves[i];
        const auto k = static_cast<Kind>(m.kind);
        const bool answer = std::is_same_v<Kind, AnswerField>;
        const std::size_t wireEnd = (answer ? m.from : m.to) + m.count * wireWidth(k);
        const std::size_t payloadEnd = (answer ? m.to : m.from) + m.count * payloadWidth(k);
        if (wireEnd > r.length || payloadEnd > kPayloadSize) {
            return false;
        }
    }
    return r.length <= 32;
}
template <typename Kind, std::size_t N> constexpr bool allFit(const Row (&rows)[N]) {
    for (const Row& r : rows) {
        if (!fits<Kind>(r)) {
            return false;
        }
    }
    return true;
}
static_assert(allFit<AnswerField>(kQueries));
static_assert(allFit<DataField>(kWrites));
static_assert(fits<AnswerField>(kLightingHeaderQuery) && fits<AnswerField>(kLightingModeQuery));
static_assert(fits<DataField>(kLightingHeaderWrite) && fits<DataField>(kLightingModeWrite));

// The row of (command, value), if any.
template <std::size_t N>
constexpr const Row* findRow(const Row (&rows)[N], std::uint8_t command, std::uint8_t value) {
    for (const Row& r : rows) {
        if (r.command == command && r.value == value) {
            return &r;
        }
    }
    return nullptr;
}

// Groups whose `item` selects the row (it becomes the frame's value byte).
constexpr bool hasItems(std::uint8_t group) {
    return group == 2 || group == 10;
}

// The frame offset of `r` for the request, or -1 when p0 is outside the row's index limit.
inline int frameOffset(const Row& r, const DeviceRequest& req) {
    const std::uint8_t p0 = req.u8(0);
    switch (r.offset) {
    case O::KeyIndex:
        return p0 < r.indexLimit ? 4 * p0 : -1;
    case O::ProfileSlot:
        return p0 < r.indexLimit ? 2 * p0 : -1;
    case O::LightingMode:
        return (p0 & 0x3F) * kLightingBlock;
    case O::Zero:
        break;
    }
    return 0;
}

} // namespace glide::device::tables
