// The query dispatcher: one request (or, over HID, up to five) per query, answers stored in
// the request block by the fields of the query table.
#include "device/command_tables.h"
#include "device/device_link.h"
#include "util/log.h"

namespace glide::device {

namespace {

using namespace tables;

// Set on a row's command to turn it into a query: 0x06 goes out as 0x86.
constexpr std::uint8_t kQueryBit = 0x80;

// Reads 0 past the answer's data, which lets storeAnswer fetch three bytes for every field, even a
// one-byte field at the very end.
std::uint8_t answerByte(std::span<const std::uint8_t, kReportSize> answer, std::size_t d) {
    return d < kMaxAnswerData ? answer[kAnswerData + d] : 0;
}

// Copies the answer's fields into the payload as the row describes.
void storeAnswer(const Row& r, std::span<const std::uint8_t, kReportSize> answer,
                 DeviceRequest& req) {
    for (std::uint8_t i = 0; i < r.moveCount; ++i) {
        const Move& m = r.moves[i];
        const auto kind = static_cast<AnswerField>(m.kind);
        for (std::uint8_t k = 0; k < m.count; ++k) {
            // Source and target advance by their own widths. With a wire width of 2 and a payload
            // width of 4, a row from 2 to 8 reads its second element at 4 and writes it at 12.
            const std::size_t d = m.from + k * wireWidth(kind);
            const std::size_t p = m.to + k * payloadWidth(kind);
            const std::uint8_t b0 = answerByte(answer, d);
            const std::uint8_t b1 = answerByte(answer, d + 1);
            const std::uint8_t b2 = answerByte(answer, d + 2);
            switch (kind) {
            case AnswerField::Byte:
                req.setU8(p, b0);
                break;
            case AnswerField::ByteToInt:
                req.setI32(p, b0);
                break;
            case AnswerField::Le16:
                req.setU16(p, static_cast<std::uint16_t>(b0 | (b1 << 8)));
                break;
            case AnswerField::Be16:
                req.setU16(p, static_cast<std::uint16_t>((b0 << 8) | b1));
                break;
            case AnswerField::Le16ToInt:
                req.setI32(p, b0 | (b1 << 8));
                break;
            case AnswerField::ColourToInt: // wire G, R, B -> 0x00BBGGRR
                // Wire bytes 0x10, 0x20, 0x30 become 0x00301020.
                req.setI32(p, (b2 << 16) | (b0 << 8) | b1);
                break;
            }
        }
    }
}

} // namespace

// Returns 1 when the answer is in the payload or, over Bluetooth LE, when the request has merely
// been sent; a caller must not read results right after the latter. Macro and lighting queries
// branch off first because they can need several frames.
int DeviceLink::QueryDevice() {
    checkOwner();
    const std::uint8_t group = request_.group;
    if (group == kGroupMacro) {
        return queryMacro();
    }
    if (group == kGroupLighting) {
        return queryLighting();
    }
    // The item takes part only for groups that have items, so a value left from an earlier request
    // cannot spoil the lookup.
    const Row* r = findRow(kQueries, group, hasItems(group) ? request_.item : 0);
    if (r == nullptr) {
        return 0;
    }
    const int offset = frameOffset(*r, request_);
    if (offset < 0) {
        return 0; // index out of range: nothing is sent
    }
    const auto command = static_cast<std::uint8_t>(r->command | kQueryBit);
    // Rows without a Bluetooth form go on to the query with retry below, even while Bluetooth is
    // active.
    if (bleActive() && r->bleForm) {
        // The answer arrives later as an event of the component.
        const int sent =
            BuildAndSend(command, r->value, static_cast<std::uint16_t>(offset), r->length);
        pacer_.wait(r->bleWaitMs);
        return sent != 0 ? 1 : 0;
    }
    Report answer;
    if (QueryWithRetry(command, r->value, static_cast<std::uint16_t>(offset), r->length, answer) ==
        0) {
        return 0; // the result fields keep their values
    }
    storeAnswer(*r, answer, request_);
    return 1;
}

// Over HID one call does both steps and ignores the step field; over Bluetooth each call sends the
// one step asked for, and any other step value sends nothing.
int DeviceLink::queryLighting() {
    constexpr auto command = static_cast<std::uint8_t>(kLightingHeaderQuery.command | kQueryBit);
    // Worked out at each call and not once up front, because storing the header answer can change
    // the mode in p0. An offset taken earlier would address the previous mode's block.
    const auto modeOffset = [this] {
        return static_cast<std::uint16_t>(frameOffset(kLightingModeQuery, request_));
    };
    if (bleActive()) {
        // The step-1 answer's handler asks for step 2 once the mode is known.
        int sent = 0;
        if (request_.step == 1) {
            sent = BuildAndSend(command, 0, 0, kLightingHeaderQuery.length);
        } else if (request_.step == 2) {
            sent = BuildAndSend(command, 0, modeOffset(), kLightingModeQuery.length);
        } else {
            return 0;
        }
        pacer_.wait(kLightingHeaderQuery.bleWaitMs);
        return sent != 0 ? 1 : 0;
    }
    Report answer;
    if (QueryWithRetry(command, 0, 0, kLightingHeaderQuery.length, answer) != 0) {
        storeAnswer(kLightingHeaderQuery, answer, request_);
    }
    // Step 2 follows whatever step 1 gave: it reads the block of the mode now in p0.
    const int result = QueryWithRetry(command, 0, modeOffset(), kLightingModeQuery.length, answer);
    if (result != 0) {
        storeAnswer(kLightingModeQuery, answer, request_);
    }
    // Reports step 2 alone, so a nonzero result does not prove that the header fields were
    // refreshed.
    return result;
}

// Reads the image block by block into a local buffer and decodes it only when complete. The length
// stands in the first block, so the loop starts with a bound of one block and raises it after that
// read.
int DeviceLink::queryMacro() {
    constexpr auto command = static_cast<std::uint8_t>(kMacroCommand | kQueryBit);
    constexpr auto block = static_cast<std::uint8_t>(macros::kMacroBlockSize);
    const std::uint8_t slot = request_.u8(0);
    if (slot >= macros::kMacroSlots) {
        return 0;
    }
    if (bleActive()) {
        // Only the first block is requested here, whatever the length of the macro.
        const int sent = BuildAndSend(command, slot, 0, block);
        pacer_.wait(kWaitBeforeReadMs);
        return sent != 0 ? 1 : 0;
    }
    std::array<std::uint8_t, macros::kMaxMacroImage> image{};
    Report answer;
    std::size_t blocks = 1;
    for (std::size_t n = 0; n < blocks; ++n) {
        const auto offset = static_cast<std::uint16_t>(n * block);
        if (QueryWithRetry(command, slot, offset, block, answer) == 0) {
            return 0; // the read ends; the caller's record stays as it was
        }
        std::copy_n(answer.begin() + kAnswerData, block, image.begin() + offset);
        if (n == 0) {
            const std::size_t length = image[2] | (image[3] << 8);
            // Rounds up to whole blocks: header and data filling exactly two blocks give 2, one
            // byte more gives 3.
            blocks = (length + macros::kMacroImageHeader + block - 1) / block;
            // Checked before the next block is copied, since a larger count from the device would
            // write past the end of the image.
            if (blocks > macros::kMaxMacroImage / block) {
                util::debugLog("macro slot %d: image of %zu bytes refused\n", slot,
                               length + macros::kMacroImageHeader);
                return 0;
            }
        }
    }
    macros::MacroSteps decoded;
    // Decoded into a local record, so a failure leaves the request's macro untouched. The span
    // covers just the blocks read, including padding from the rounding.
    const macros::MacroImageError error =
        macros::DecodeMacroImage(std::span(image).first(blocks * block), decoded);
    if (error != macros::MacroImageError::None) {
        util::debugLog("macro slot %d: unreadable image (error %d)\n", slot,
                       static_cast<int>(error));
        return 0;
    }
    request_.macro = decoded;
    return 1;
}

} // namespace glide::device
