/*
 * Walks the items of a HID report descriptor once, adds up the input bits of each report id inside
 * the wanted top-level collection, and returns the longest as bytes. Global items stay in force
 * until changed and can be pushed and popped; local items last only to the next main item, which
 * is where collections open and close and input fields are counted. A truncated item ends the
 * walk, and the result comes from what was read until then.
 */
#include "platform/hid_descriptor.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace glide::platform {

namespace {

// Item types and tags of the short item format.
constexpr int kTypeMain = 0;
constexpr int kTypeGlobal = 1;
constexpr int kTypeLocal = 2;
constexpr int kMainInput = 8;
constexpr int kMainCollection = 10;
constexpr int kMainEndCollection = 12;
constexpr int kGlobalUsagePage = 0;
constexpr int kGlobalReportSize = 7;
constexpr int kGlobalReportId = 8;
constexpr int kGlobalReportCount = 9;
constexpr int kGlobalPush = 10;
constexpr int kGlobalPop = 11;
constexpr int kLocalUsage = 0;
constexpr std::uint8_t kLongItem = 0xFE;
constexpr std::size_t kMaxPushDepth = 16;

struct Globals {
    std::uint32_t usagePage = 0;
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

} // namespace

std::uint16_t inputReportLength(std::span<const std::uint8_t> d, std::uint16_t usagePage,
                                std::uint16_t usage) {
    Globals globals;
    std::vector<Globals> stack;
    std::uint32_t firstUsage = 0;
    bool haveUsage = false;
    int depth = 0;
    bool inTarget = false;
    bool anyReportId = false;
    std::map<std::uint32_t, std::uint64_t> bits; // input bits per report id

    std::size_t i = 0;
    while (i < d.size()) {
        const std::uint8_t prefix = d[i];
        if (prefix == kLongItem) {
            if (i + 1 >= d.size()) {
                break;
            }
            // A long item is the prefix, a size byte, a tag byte and the data, so a size of 4
            // moves on by 7.
            i += 3 + std::size_t{d[i + 1]};
            continue;
        }
        static constexpr std::array<std::size_t, 4> kSizes{0, 1, 2, 4};
        const std::size_t size = kSizes[prefix & 3];
        if (i + 1 + size > d.size()) {
            break;
        }
        std::uint32_t data = 0;
        for (std::size_t k = 0; k < size; ++k) {
            data |= std::uint32_t{d[i + 1 + k]} << (8 * k);
        }
        // Prefix 0x75 has low bits 1, so one data byte, then type 1 (global) and tag 7: the report
        // size.
        const int type = (prefix >> 2) & 3;
        const int tag = prefix >> 4;
        i += 1 + size;

        if (type == kTypeGlobal) {
            switch (tag) {
            case kGlobalUsagePage:
                globals.usagePage = data;
                break;
            case kGlobalReportSize:
                globals.reportSize = data;
                break;
            case kGlobalReportCount:
                globals.reportCount = data;
                break;
            case kGlobalReportId:
                globals.reportId = data;
                anyReportId = true;
                break;
            case kGlobalPush:
                if (stack.size() < kMaxPushDepth) {
                    stack.push_back(globals);
                }
                break;
            case kGlobalPop:
                if (!stack.empty()) {
                    globals = stack.back();
                    stack.pop_back();
                }
                break;
            default:
                break;
            }
        } else if (type == kTypeLocal) {
            if (tag == kLocalUsage && !haveUsage) {
                // A four-byte usage carries its page in the upper half; a shorter one takes the
                // current page, so page 1 and usage 6 give 0x00010006. Only the first usage before
                // a main item counts.
                firstUsage = size == 4 ? data : (globals.usagePage << 16) | data;
                haveUsage = true;
            }
        } else if (type == kTypeMain) {
            if (tag == kMainCollection) {
                if (depth == 0) {
                    // Only a collection at depth 0 is compared; nested ones keep the outer answer,
                    // so their inputs count too.
                    inTarget =
                        haveUsage && firstUsage == ((std::uint32_t{usagePage} << 16) | usage);
                }
                ++depth;
            } else if (tag == kMainEndCollection) {
                // The clamp keeps a surplus end item from making the depth negative, which would
                // hide later top-level collections.
                depth = std::max(depth - 1, 0);
                if (depth == 0) {
                    inTarget = false;
                }
            } else if (tag == kMainInput && inTarget) {
                bits[globals.reportId] += std::uint64_t{globals.reportSize} * globals.reportCount;
            }
            haveUsage = false; // local items last until the next main item
        }
    }
    std::uint64_t longest = 0;
    for (const auto& [id, n] : bits) {
        // Bits round up to whole bytes: 63 fields of 8 bits are 504 bits, so 63 bytes, and 64 with
        // the report id byte.
        longest = std::max(longest, (n + 7) / 8 + (anyReportId ? 1 : 0));
    }
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(longest, 0xFFFF));
}

} // namespace glide::platform
