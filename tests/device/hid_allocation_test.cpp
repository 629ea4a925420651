// The HID path allocates nothing per frame: this binary counts every global allocation and
// runs writes, queries, the lighting query and a macro write and read against a fake handle
// whose buffers were reserved beforehand.
#include "fake_link.h"
#include "macros/macro_image.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
} // namespace

// The replacements pair malloc with free on purpose; the compiler cannot tell once it inlines
// them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace glide::device {
namespace {

TEST(HidPath, AllocatesNothingPerFrame) {
    testing::LinkFixture f;
    DeviceRequest& req = f.req();
    macros::MacroSteps macro;
    macro.num = 40;
    for (int i = 0; i < 40; ++i) {
        macro.macVal[i] = 0x04;
        macro.macSta[i] = 1;
        macro.macDly[i] = 300;
    }
    const auto image = macros::EncodeMacroImage(macro);
    ASSERT_TRUE(image);
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) { // scripted ahead: the script allocates
        f.hid.answer({0x0F, 1, 8, 0, 16, 0, 32, 0, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        f.hid.answerEmpty(2);
        f.hid.answer({1, 0x50, 7});
        f.hid.answer({0xC3, 0, 0});
        f.hid.answer(std::vector<std::uint8_t>(25, 2));
        for (std::size_t at = 0; at < image->size; at += 32) {
            std::vector<std::uint8_t> block(32, 0);
            std::copy_n(image->bytes.begin() + at, std::min<std::size_t>(32, image->size - at),
                        block.begin());
            f.hid.answer(block);
        }
    }

    const long before = gAllocations.load();
    int ok = 0;
    for (int round = 0; round < kRounds; ++round) {
        req.group = kGroupDpiTable;
        ok += f.link.QueryDevice();
        req.group = kGroupDeviceState;
        ok += f.link.QueryDevice();
        req.group = kGroupLighting;
        ok += f.link.QueryDevice();
        req.group = kGroupDpiColours;
        ok += f.link.SendDeviceCommand();
        req.group = kGroupLighting;
        ok += f.link.SendDeviceCommand();
        req.group = kGroupMacro;
        req.setU8(0, 2);
        req.macro = macro;
        ok += f.link.SendDeviceCommand();
        ok += f.link.QueryDevice();
    }
    const long allocations = gAllocations.load() - before;

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(ok, 7 * kRounds);
    EXPECT_GT(f.hid.sent().size(), 7u * kRounds);
}

} // namespace
} // namespace glide::device
