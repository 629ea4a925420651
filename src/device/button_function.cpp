/*
 * Turns an assignment code into the four-byte word a mouse button stores, reads such words back,
 * and sends them. One table of code ranges drives both directions: buttonFunction fills in a row's
 * template, and meaningOf matches a word against the same rows. Words that play a macro name only
 * a slot, so readyMadeCodeOf rebuilds each ready-made candidate and compares its image with the
 * steps found there. writeButtonFunction sends the word first and then the macro, both through the
 * link's single request block.
 */
#include "device/button_function.h"

#include "device/device_link.h"
#include "macros/macro_image.h"

#include <algorithm>

namespace glide::device {

namespace {

enum class Kind : std::uint8_t {
    Fixed,        // the word as listed
    ModeSelect,   // b2 = code - first
    KeyboardKey,  // b1 = code - 256 (the key's usage)
    ReadyMade,    // 0A loop slot 00, steps from a key-sequence list
    LibraryMacro, // 0A loop slot 00, steps from the macro library
};

// A row covers the codes first..last, both included. The zero bytes of its word are placeholders
// for every kind but Fixed, and buttonFunction fills them in.
struct Row {
    std::uint16_t first;
    std::uint16_t last;
    Kind kind;
    FunctionWord word;
};

constexpr std::uint8_t kTypeMacro = 0x0A;
constexpr int kKeyCodeBase = 256; // 256 + HID usage: a keyboard key
constexpr int kFirstReadyMade = 100;

// A consumer-control usage of the HID consumer page: 04 lo hi 00.
constexpr Row consumer(std::uint16_t code, std::uint16_t usage) {
    // The usage goes low byte first: 0x0223 for code 29 gives 04 23 02 00.
    return {code,
            code,
            Kind::Fixed,
            {0x04, static_cast<std::uint8_t>(usage & 0xFF), static_cast<std::uint8_t>(usage >> 8),
             0x00}};
}
constexpr Row fixed(std::uint16_t code, std::uint8_t b0, std::uint8_t b1) {
    return {code, code, Kind::Fixed, {b0, b1, 0x00, 0x00}};
}

// Row order matters to meaningOf, which takes the first row that fits. 04 E9 00 00 belongs to
// codes 32 and 98 and reads as 32. Codes 117 and 118 must stay ahead of the keyboard range, or 02
// 4B would read as 256 + 75 = 331.
constexpr Row kFunctions[] = {
    fixed(1, 0x01, 0x01), // mouse buttons: left, middle, right, fourth, fifth
    fixed(2, 0x01, 0x04),
    fixed(3, 0x01, 0x02),
    fixed(4, 0x01, 0x08),
    fixed(5, 0x01, 0x10),
    fixed(6, 0x08, 0x03), // DPI functions
    fixed(10, 0x06, 0x03),
    fixed(11, 0x08, 0x01),
    fixed(12, 0x08, 0x02),
    fixed(16, 0x07, 0x04), // lighting functions
    fixed(17, 0x07, 0x02),
    {20, 21, Kind::Fixed, {0x07, 0x01, 0x00, 0x00}},
    fixed(22, 0x09, 0x03), // mode functions
    {23, 26, Kind::ModeSelect, {0x09, 0x04, 0x00, 0x00}},
    fixed(27, 0x03, 0x01),
    fixed(28, 0x03, 0x02),
    consumer(29, 0x0223),
    consumer(30, 0x0183),
    consumer(31, 0x018A),
    consumer(32, 0x00E9),
    consumer(33, 0x00EA),
    consumer(34, 0x00B6),
    consumer(35, 0x00B5),
    consumer(36, 0x00E2),
    consumer(37, 0x00CD),
    consumer(38, 0x0192),
    consumer(39, 0x00B7),
    fixed(50, 0x09, 0x01),
    fixed(51, 0x09, 0x02),
    fixed(52, 0x03, 0x03),
    fixed(53, 0x07, 0x03),
    fixed(56, 0x0B, 0x81),
    fixed(57, 0x0B, 0x01),
    fixed(58, 0x05, 0x01),
    fixed(59, 0x05, 0x81),
    consumer(60, 0x006F),
    consumer(61, 0x0070),
    consumer(98, 0x00E9),
    consumer(99, 0x00EA),
    {100, 115, Kind::ReadyMade, {kTypeMacro, 0x00, 0x00, 0x00}},
    fixed(117, 0x02, 0x4B), // Page Up
    fixed(118, 0x02, 0x4E), // Page Down
    {120, 259, Kind::LibraryMacro, {kTypeMacro, 0x00, 0x00, 0x00}},
    {260, 511, Kind::KeyboardKey, {0x02, 0x00, 0x00, 0x00}},
};

// The ready-made macros: which list entry each code plays, with its loop byte.
enum class List : std::uint8_t { OtherKeys, Shortcuts };
struct ReadyMade {
    List list;
    std::uint8_t entry;
    std::uint8_t loop;
};
// Indexed by code minus 100, so the order is fixed: code 111 is index 11, the other-keys entry 3
// with loop byte 1.
constexpr ReadyMade kReadyMade[] = {
    {List::OtherKeys, 0, 0}, // 100
    {List::OtherKeys, 1, 0}, // 101
    {List::OtherKeys, 2, 1}, // 102: the rapid-fire key repeats while held
    {List::Shortcuts, 0, 0}, // 103..110
    {List::Shortcuts, 1, 0}, {List::Shortcuts, 2, 0},  {List::Shortcuts, 3, 0},
    {List::Shortcuts, 4, 0}, {List::Shortcuts, 5, 0},  {List::Shortcuts, 6, 0},
    {List::Shortcuts, 7, 0}, {List::OtherKeys, 3, 1}, // 111
    {List::Shortcuts, 8, 0},                          // 112..115
    {List::Shortcuts, 9, 0}, {List::Shortcuts, 10, 0}, {List::Shortcuts, 11, 0},
};
// One entry for each code of the 100..115 row; buttonFunction indexes the array without a check of
// its own.
static_assert(std::size(kReadyMade) == 16);

// Checked at compile time, so that a code lies in at most one row and findRow's answer does not
// depend on the order of the search.
constexpr bool ascendingAndDisjoint() {
    for (std::size_t i = 0; i < std::size(kFunctions); ++i) {
        if (kFunctions[i].first > kFunctions[i].last ||
            (i > 0 && kFunctions[i].first <= kFunctions[i - 1].last)) {
            return false;
        }
    }
    return true;
}
static_assert(ascendingAndDisjoint());

// Codes in the gaps between rows, such as 7..9 or 116, give null, as do negative codes and those
// above 511.
const Row* findRow(int code) {
    for (const Row& r : kFunctions) {
        if (code >= r.first && code <= r.last) {
            return &r;
        }
    }
    return nullptr;
}

} // namespace

ButtonFunction buttonFunction(int code, std::uint8_t slot, bool countLoop,
                              const MacroSources& sources) {
    ButtonFunction f;
    const Row* r = findRow(code);
    if (r == nullptr) {
        return f; // no function
    }
    f.word = r->word;
    switch (r->kind) {
    case Kind::Fixed:
        break;
    case Kind::ModeSelect:
        f.word[2] = static_cast<std::uint8_t>(code - r->first);
        break;
    case Kind::KeyboardKey:
        // The row ends at 511, so the usage is at most 255 and fits the byte: code 260 gives usage
        // 4.
        f.word[1] = static_cast<std::uint8_t>(code - kKeyCodeBase);
        break;
    case Kind::ReadyMade: {
        const ReadyMade& m = kReadyMade[code - r->first];
        const auto list = m.list == List::OtherKeys ? sources.otherKeys : sources.shortcuts;
        if (m.entry >= list.size()) {
            // A fresh result is returned because f already holds the macro word; returning f would
            // make the button play a slot for which no steps are supplied.
            return ButtonFunction{}; // the list lacks the entry: no function
        }
        f.word[1] = m.loop;
        f.word[2] = slot;
        // Points into the caller's list, so that list must stay alive and unchanged until the
        // function has been written.
        f.macro = &list[m.entry];
        f.readyMade = true;
        break;
    }
    case Kind::LibraryMacro:
        if (sources.libraryMacro == nullptr || sources.libraryMacro->num == 0) {
            return ButtonFunction{};
        }
        f.word[1] = countLoop ? 0 : macros::macroLoopByte(*sources.libraryMacro);
        f.word[2] = slot;
        f.macro = sources.libraryMacro;
        break;
    }
    return f;
}

WordMeaning meaningOf(const FunctionWord& w) {
    WordMeaning m;
    // Tested ahead of the table, as an all-zero word matches no row and would otherwise come back
    // without a code.
    if (w == FunctionWord{}) {
        m.code = 0; // the word of code 0 and of every code without a function
        return m;
    }
    for (const Row& r : kFunctions) {
        switch (r.kind) {
        case Kind::Fixed:
            if (w == r.word) {
                m.code = r.last; // a range of one word reads as the code the panel lists
                return m;
            }
            break;
        case Kind::ModeSelect:
            // The third byte is the distance from the first code, here 0..3: 09 04 02 00 reads as
            // 25, while 09 04 04 00 matches nothing.
            if (w[0] == r.word[0] && w[1] == r.word[1] && w[3] == 0 && w[2] <= r.last - r.first) {
                m.code = r.first + w[2];
                return m;
            }
            break;
        case Kind::KeyboardKey:
            // The lower bound excludes usages 0 to 3, which would give codes 256..259 that belong
            // to the library macro range.
            if (w[0] == r.word[0] && w[2] == 0 && w[3] == 0 && kKeyCodeBase + w[1] >= r.first &&
                kKeyCodeBase + w[1] <= r.last) {
                m.code = kKeyCodeBase + w[1];
                return m;
            }
            break;
        case Kind::ReadyMade:
        case Kind::LibraryMacro:
            // Both macro kinds share this test, since their words have the same form. The loop
            // byte is passed on unchecked, but a slot number outside the mouse's slots leaves the
            // word without a meaning.
            if (w[0] == kTypeMacro && w[3] == 0 && w[2] < macros::kMacroSlots) {
                m.macroSlot = w[2];
                m.loop = w[1];
                return m;
            }
            break;
        }
    }
    return m;
}

bool sameImage(const macros::MacroSteps& a, const macros::MacroSteps& b) {
    const auto ia = macros::EncodeMacroImage(a);
    const auto ib = macros::EncodeMacroImage(b);
    // If either macro cannot be encoded the result is false, even when both fail.
    return ia && ib && std::ranges::equal(ia->view(), ib->view());
}

std::optional<int> readyMadeCodeOf(const FunctionWord& word, const macros::MacroSteps& deviceSteps,
                                   const MacroSources& sources) {
    const Row* r = findRow(kFirstReadyMade);
    for (int code = r->first; code <= r->last; ++code) {
        // Building each candidate with the word's own slot makes the slot bytes agree, so the word
        // comparison turns on the type, the loop byte and the last byte.
        const ButtonFunction f = buttonFunction(code, word[2], false, sources);
        // The order spares work: steps are converted and encoded only for candidates that have a
        // macro and whose word already matches. If two codes would match, the lower one is
        // returned.
        if (f.macro != nullptr && f.word == word &&
            sameImage(macros::ConvertStepsForDevice(*f.macro), deviceSteps)) {
            return code;
        }
    }
    return std::nullopt;
}

int writeButtonFunction(DeviceLink& link, std::uint8_t index, bool secondTable,
                        const ButtonFunction& function) {
    DeviceRequest& req = link.request();
    req.group = secondTable ? kGroupKeyFunction2 : kGroupKeyFunction;
    req.setU8(0, index);
    for (std::size_t i = 0; i < function.word.size(); ++i) {
        // The word takes payload bytes 1 to 4, after the index, which is where the write rows of
        // commands 4 and 5 pick it up.
        req.setU8(1 + i, function.word[i]);
    }
    // This integer chooses between the rows of command 4 and command 5, so it is set on every
    // call; a value left from an earlier request could select the wrong table.
    req.setI32(8, secondTable ? 1 : 0);
    const int wordSent = link.SendDeviceCommand();
    if (function.macro == nullptr) {
        return wordSent;
    }
    req.group = kGroupMacro;
    // The block is reused for the macro write, and byte 0 now means the slot instead of the button
    // index. This must come after the word has been sent.
    req.setU8(0, function.word[2]);
    req.macro = macros::ConvertStepsForDevice(*function.macro);
    const int macroSent = link.SendDeviceCommand();
    if (function.readyMade) {
        // The macro result is compared with > 0 because -1, for an image that is too long, is
        // nonzero and would otherwise count as sent.
        return function.macro->num > 0 && wordSent != 0 && macroSent > 0 ? 1 : 0;
    }
    return macroSent;
}

} // namespace glide::device
