/*
 * Turns a macro's steps into the byte image sent to the device, and back. An image is a 4-byte
 * header (repeat count, then the length of the rest, both low byte first) followed by the step
 * records, in at most 512 bytes. Steps must go through ConvertStepsForDevice before encoding, and
 * decoded steps through ConvertStepsFromDevice, because the records use device codes. Sizing and
 * encoding share appendRecord, so they agree on the layout, and readRecord must mirror it.
 * DownloadMacro encodes the steps and sends the image in blocks.
 */
#include "macros/macro_image.h"

#include <algorithm>
#include <utility>

namespace glide::macros {

namespace {

// Extra delay above this is cut off, so a key's longest delay is 127 + 16777215 = 16777342.
constexpr std::uint32_t kMax24 = 0xFFFFFF;

// Short-delay limits of the record kinds; longer delays add (d - limit) as 24 bits.
constexpr std::uint32_t kKeyShortDelay = 127;
constexpr std::uint32_t kScrollShortDelay = 65535;
constexpr std::uint32_t kShortDelay = 255; // DPI and movement

// Takes the top bit of a key's delay byte, which leaves 7 bits for the delay and so the limit of
// 127.
constexpr std::uint8_t kReleaseFlag = 0x80;
constexpr std::uint8_t kLongMark = 0xFF;

struct CodeMapping {
    std::uint8_t library;
    std::uint8_t device;
};
// Scrolling has no row: its direction is part of the state, so the two conversions handle it
// themselves. Both stop at the first matching row, so a code just converted is not converted
// again.
constexpr CodeMapping kCodeMap[] = {
    {kStepMouseLeft, kDeviceMouseLeft},
    {kStepMouseMiddle, kDeviceMouseMiddle},
    {kStepMouseRight, kDeviceMouseRight},
    {kStepMouse4, kDeviceMouse4},
    {kStepMouse5, kDeviceMouse5},
    {kStepMove, kDeviceMove},
    {kStepDpi, kDeviceDpi},
};

bool isKeyOrButton(std::uint8_t code) {
    return code >= kStepKeyFirst && code <= kDeviceMouse5;
}
bool isScroll(std::uint8_t code) {
    return code == kDeviceScrollV || code == kDeviceScrollH;
}

int stepCount(const MacroSteps& steps) {
    return std::min<int>(steps.num, kMaxMacroSteps);
}

// Appends bytes to an image, refusing anything past 512 bytes.
class ImageWriter {
public:
    explicit ImageWriter(MacroImage& image) : image_(image) {}

    // The position moves on even when the byte is dropped, which lets MacroImageSize report the
    // size that would have been needed. Once set, overflow_ stays set.
    void put(std::uint8_t b) {
        if (pos_ < kMaxMacroImage) {
            image_.bytes[pos_] = b;
        } else {
            overflow_ = true;
        }
        ++pos_;
    }
    void put16(std::uint16_t v) {
        put(static_cast<std::uint8_t>(v));
        put(static_cast<std::uint8_t>(v >> 8));
    }
    void put24(std::uint32_t v) {
        put16(static_cast<std::uint16_t>(v));
        put(static_cast<std::uint8_t>(v >> 16));
    }
    [[nodiscard]] std::size_t pos() const { return pos_; }
    [[nodiscard]] bool overflow() const { return overflow_; }

private:
    MacroImage& image_;
    std::size_t pos_ = 0;
    bool overflow_ = false;
};

// Signed movement values from magnitudes and direction.
std::pair<std::int16_t, std::int16_t> signedMove(std::uint8_t state, std::int16_t x,
                                                 std::int16_t y) {
    // Left and up are the negative directions: kMoveLeftUp with 5 and 3 gives -5 and -3.
    const bool negX = state == kMoveLeftUp || state == kMoveLeftDown;
    const bool negY = state == kMoveLeftUp || state == kMoveRightUp;
    return {static_cast<std::int16_t>(negX ? -x : x), static_cast<std::int16_t>(negY ? -y : y)};
}

// Appends the record of step i; steps without a record are left out.
void appendRecord(ImageWriter& w, const MacroSteps& s, int i) {
    const std::uint8_t code = s.macVal[i];
    const std::uint8_t state = s.macSta[i];
    const std::int16_t v0 = s.extVal[i][0];
    const std::int16_t v1 = s.extVal[i][1];
    const std::uint32_t d = s.macDly[i];

    if (isKeyOrButton(code)) {
        // Any state but press counts as release. A delay of 50 gives 0x32 for a press and 0xB2 for
        // a release.
        const std::uint8_t flag = state == kStatePress ? 0 : kReleaseFlag;
        w.put(code);
        if (d <= kKeyShortDelay) {
            w.put(static_cast<std::uint8_t>(flag | d));
        } else {
            // A press with delay 300 continues as 7F FF AD 00 00, the last three bytes being 300 -
            // 127 = 173. A delay of exactly 127 also gives 7F, but without the FF after it.
            w.put(static_cast<std::uint8_t>(flag | 0x7F));
            w.put(kLongMark);
            w.put24(std::min(d - kKeyShortDelay, kMax24));
        }
    } else if (isScroll(code) && state <= 1) {
        w.put(code);
        // The direction is the top bit and the low 7 bits of the amount lie below it: state 1 with
        // amount 3 gives 0x83.
        w.put(static_cast<std::uint8_t>((state << 7) | (v0 & 0x7F)));
        if (d <= kScrollShortDelay) {
            w.put16(static_cast<std::uint16_t>(d));
        } else {
            // Two FF bytes alone are the short delay 65535, so the long form needs a third: 65536
            // becomes FF FF FF 01 00 00.
            w.put(kLongMark);
            w.put(kLongMark);
            w.put(kLongMark);
            w.put24(std::min(d - kScrollShortDelay, kMax24));
        }
    } else if (code == kDeviceDpi) {
        w.put(code);
        w.put(static_cast<std::uint8_t>(v0));
        w.put(0x00);
        if (d <= kShortDelay) {
            w.put(static_cast<std::uint8_t>(d));
        } else {
            w.put(kLongMark);
            w.put(kLongMark);
            w.put24(std::min(d - kShortDelay, kMax24));
        }
    } else if (code == kDeviceMove) {
        const auto [x, y] = signedMove(state, v0, v1);
        w.put(code);
        w.put(d <= kShortDelay ? static_cast<std::uint8_t>(d) : kLongMark);
        w.put16(static_cast<std::uint16_t>(x));
        w.put16(static_cast<std::uint16_t>(y));
        // The mark and the remaining delay follow the coordinates, so the first 6 bytes have the
        // same layout in both forms.
        if (d > kShortDelay) {
            w.put(kLongMark);
            w.put24(std::min(d - kShortDelay, kMax24));
        }
    }
}

// Reads a record stream; every read is bounds-checked.
class ImageReader {
public:
    explicit ImageReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] bool atEnd() const { return pos_ >= bytes_.size(); }
    [[nodiscard]] bool has(std::size_t n) const { return bytes_.size() - pos_ >= n; }
    // The byte `ahead` positions on, or -1 past the end.
    [[nodiscard]] int peek(std::size_t ahead = 0) const {
        // -1 equals no byte value, so a marker test at the end of the stream simply fails.
        return has(ahead + 1) ? bytes_[pos_ + ahead] : -1;
    }
    // Does no check itself: call it only after atEnd, has or peek has shown that the byte exists.
    std::uint8_t get() { return bytes_[pos_++]; }
    std::uint16_t get16() {
        // The low byte is read in a statement of its own because the order of two get calls in one
        // expression is not fixed.
        const std::uint8_t lo = get();
        return static_cast<std::uint16_t>(lo | (get() << 8));
    }
    std::uint32_t get24() {
        const std::uint16_t lo = get16();
        return lo | (static_cast<std::uint32_t>(get()) << 16);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

struct Step {
    std::uint8_t code = 0;
    std::uint8_t state = 0;
    std::int16_t v0 = 0;
    std::int16_t v1 = 0;
    std::uint32_t delay = 0;
};

// Reads one record. A long form is recognised by its marker bytes: no record starts with
// 0xFF, so a short record followed by the next one is never mistaken for a long one.
MacroImageError readRecord(ImageReader& r, Step& out) {
    const std::uint8_t code = r.get();
    out = Step{};
    out.code = code;
    if (isKeyOrButton(code)) {
        if (!r.has(1)) {
            return MacroImageError::TruncatedRecord;
        }
        const std::uint8_t b = r.get();
        out.state = (b & kReleaseFlag) ? kStateRelease : kStatePress;
        out.delay = b & 0x7F;
        if (out.delay == 0x7F && r.peek() == kLongMark) {
            r.get();
            if (!r.has(3)) {
                return MacroImageError::TruncatedRecord;
            }
            out.delay = kKeyShortDelay + r.get24();
        }
        return MacroImageError::None;
    }
    if (isScroll(code)) {
        if (!r.has(3)) {
            return MacroImageError::TruncatedRecord;
        }
        const std::uint8_t b = r.get();
        out.state = b >> 7;
        out.v0 = b & 0x7F;
        // After FF FF the third byte decides: another FF means the long form, while a record code
        // or the end of the stream means a short delay of 65535.
        if (r.peek(0) == kLongMark && r.peek(1) == kLongMark && r.peek(2) == kLongMark) {
            r.get();
            r.get();
            r.get();
            if (!r.has(3)) {
                return MacroImageError::TruncatedRecord;
            }
            out.delay = kScrollShortDelay + r.get24();
        } else {
            out.delay = r.get16();
        }
        return MacroImageError::None;
    }
    if (code == kDeviceDpi) {
        if (!r.has(3)) {
            return MacroImageError::TruncatedRecord;
        }
        out.v0 = r.get();
        r.get(); // always 0
        out.delay = r.get();
        if (out.delay == kLongMark && r.peek() == kLongMark) {
            r.get();
            if (!r.has(3)) {
                return MacroImageError::TruncatedRecord;
            }
            out.delay = kShortDelay + r.get24();
        }
        return MacroImageError::None;
    }
    if (code == kDeviceMove) {
        if (!r.has(5)) {
            return MacroImageError::TruncatedRecord;
        }
        out.delay = r.get();
        const auto x = static_cast<std::int16_t>(r.get16());
        const auto y = static_cast<std::int16_t>(r.get16());
        if (out.delay == kLongMark && r.peek() == kLongMark) {
            r.get();
            if (!r.has(3)) {
                return MacroImageError::TruncatedRecord;
            }
            out.delay = kShortDelay + r.get24();
        }
        // Zero counts as right and down, so a left-up move of 0 and 3 reads back as kMoveRightUp
        // with the same distances.
        out.state =
            x < 0 ? (y < 0 ? kMoveLeftUp : kMoveLeftDown) : (y < 0 ? kMoveRightUp : kMoveRightDown);
        out.v0 = static_cast<std::int16_t>(x < 0 ? -x : x);
        out.v1 = static_cast<std::int16_t>(y < 0 ? -y : y);
        return MacroImageError::None;
    }
    return MacroImageError::UnknownRecord;
}

} // namespace

MacroSteps ConvertStepsForDevice(const MacroSteps& steps) {
    MacroSteps out = steps;
    for (int i = 0; i < stepCount(out); ++i) {
        std::uint8_t& code = out.macVal[i];
        std::uint8_t& state = out.macSta[i];
        // States 2 and 3 are horizontal scrolling, for which the device has a code of its own with
        // states 0 and 1. ConvertStepsFromDevice adds the 2 back.
        if (code == kStepScroll && (state == 2 || state == 3)) {
            code = kDeviceScrollH;
            state = static_cast<std::uint8_t>(state - 2);
            continue;
        }
        for (const CodeMapping& m : kCodeMap) {
            if (code == m.library) {
                code = m.device;
                break;
            }
        }
    }
    return out;
}

MacroSteps ConvertStepsFromDevice(const MacroSteps& deviceSteps) {
    MacroSteps out = deviceSteps;
    for (int i = 0; i < stepCount(out); ++i) {
        std::uint8_t& code = out.macVal[i];
        if (code == kDeviceScrollH) {
            code = kStepScroll;
            out.macSta[i] = static_cast<std::uint8_t>(out.macSta[i] + 2);
            continue;
        }
        for (const CodeMapping& m : kCodeMap) {
            if (code == m.device) {
                code = m.library;
                break;
            }
        }
    }
    return out;
}

std::size_t MacroImageSize(const MacroSteps& deviceSteps) {
    MacroImage scratch; // the writer keeps counting past the 512 bytes it holds
    ImageWriter w(scratch);
    w.put16(deviceSteps.macRpt);
    w.put16(0);
    for (int i = 0; i < stepCount(deviceSteps); ++i) {
        appendRecord(w, deviceSteps, i);
    }
    // At least 4, for the header, even without steps; a result above 512 means that
    // EncodeMacroImage will refuse the macro.
    return w.pos();
}

std::optional<MacroImage> EncodeMacroImage(const MacroSteps& deviceSteps) {
    MacroImage image;
    ImageWriter w(image);
    w.put16(deviceSteps.macRpt);
    w.put16(0); // L, filled in below
    for (int i = 0; i < stepCount(deviceSteps) && !w.overflow(); ++i) {
        appendRecord(w, deviceSteps, i);
    }
    if (w.overflow()) {
        return std::nullopt;
    }
    image.size = w.pos();
    // The header is not counted: a short key press and release take 4 bytes, so the size is 8 and
    // the length 4.
    const auto length = static_cast<std::uint16_t>(image.size - kMacroImageHeader);
    image.bytes[2] = static_cast<std::uint8_t>(length);
    image.bytes[3] = static_cast<std::uint8_t>(length >> 8);
    return image;
}

MacroImageError DecodeMacroImage(std::span<const std::uint8_t> image, MacroSteps& out) {
    if (image.size() < kMacroImageHeader) {
        return MacroImageError::TooShort;
    }
    const std::size_t length = image[2] | (image[3] << 8);
    // The stated length must fit both the bytes given and the 512-byte limit. Bytes after that
    // length are allowed and not read.
    if (kMacroImageHeader + length > std::min(image.size(), kMaxMacroImage)) {
        return MacroImageError::LengthTooLarge;
    }
    MacroSteps steps;
    steps.macRpt = static_cast<std::uint16_t>(image[0] | (image[1] << 8));
    ImageReader r(image.subspan(kMacroImageHeader, length));
    // The shortest record has 2 bytes, so a stream that fits the image has at most 254.
    static_assert((kMaxMacroImage - kMacroImageHeader) / 2 <= kMaxMacroSteps);
    int n = 0;
    while (!r.atEnd()) {
        Step s;
        if (const MacroImageError e = readRecord(r, s); e != MacroImageError::None) {
            return e;
        }
        steps.macVal[n] = s.code;
        steps.macSta[n] = s.state;
        steps.extVal[n] = {s.v0, s.v1};
        steps.macDly[n] = s.delay;
        ++n;
    }
    steps.num = static_cast<std::uint16_t>(n);
    // `out` is set only here, so a failed decode leaves it as it was. The loop mode and the numXY
    // to numLed counts are not taken from the image and keep their defaults.
    out = steps;
    return MacroImageError::None;
}

// EncodeMacroImage stores the repeat count but not the loop mode, which this byte expresses; a
// mode other than the two named gives 2.
std::uint8_t macroLoopByte(const MacroSteps& steps) {
    switch (steps.loopMode()) {
    case LoopMode::Count:
        return 0;
    case LoopMode::WhileHeld:
        return 1;
    default:
        return 2;
    }
}

int DownloadMacro(int slot, const MacroSteps& deviceSteps, MacroBlockWriter& writer) {
    if (slot < 0 || slot >= kMacroSlots) {
        return 0;
    }
    // Encoding comes before the first write, so a macro that does not fit returns -1 with nothing
    // sent.
    const std::optional<MacroImage> image = EncodeMacroImage(deviceSteps);
    if (!image) {
        return -1;
    }
    int result = 0;
    // Offsets count from the first header byte, and the last block holds only what is left.
    for (std::size_t offset = 0; offset < image->size; offset += kMacroBlockSize) {
        const std::size_t n = std::min(kMacroBlockSize, image->size - offset);
        result = writer.writeMacroBlock(static_cast<std::uint8_t>(slot),
                                        static_cast<std::uint16_t>(offset),
                                        std::span(image->bytes).subspan(offset, n));
    }
    return result;
}

} // namespace glide::macros
