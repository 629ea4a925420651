// The write dispatcher: every row of the write table byte for byte, the lighting write, the
// macro image in blocks, the selectors that send nothing, and the Bluetooth LE calls.
#include "fake_link.h"
#include "macros/macro_image.h"

#include <gtest/gtest.h>

namespace glide::device {
namespace {

using testing::LinkFixture;
using Bytes = std::vector<std::uint8_t>;

// One value to place in the request payload before sending. The width picks the setter and at is a
// byte offset, so {10, 2, 600} stores 600 as a 16-bit value from byte 10. The value is held in 64
// bits so that signed and unsigned entries both fit before put narrows them.
struct Param {
    std::size_t at;
    int width;
    std::int64_t value;
};

// Any width other than 1 or 2 is written as four bytes, so a new row must give 4 for a 32-bit
// value and leave room for it.
void put(DeviceRequest& r, const Param& p) {
    if (p.width == 1) {
        r.setU8(p.at, static_cast<std::uint8_t>(p.value));
    } else if (p.width == 2) {
        r.setU16(p.at, static_cast<std::uint16_t>(p.value));
    } else {
        r.setI32(p.at, static_cast<std::int32_t>(p.value));
    }
}

// A row has two halves: group, item and params fill the request, while command, value, offset and
// data describe the one frame that must come out. Swapping the halves still compiles, because the
// fields share their types.
struct WriteCase {
    const char* name;
    std::uint8_t group;
    std::uint8_t item;
    std::vector<Param> params;
    std::uint8_t command;
    std::uint8_t value;
    int offset;
    Bytes data;
};

TEST(SendDeviceCommand, EveryTableRowSendsItsFrame) {
    // Signature slot 2 reads its value from byte 2 + 2 * 2 = 6 and goes to device offset 4 as A1
    // B2, while multi-byte values elsewhere leave low byte first (600 = 0x0258 gives 58 02). Key 5
    // lands at 5 * 4 = 20. The DPI table packs 2 single bytes, eight 32-bit values cut to 16 bits
    // and a last 16-bit word into 20 bytes. A colour 0x00112233 goes out as 22 33 11. The fast
    // wheel puts its switch in bit 7 and masks the count: 1 and 5 give 0x85, 0 and 0xFF give 0x7F.
    const WriteCase cases[] = {
        {"signature of slot 2, high byte first",
         2,
         1,
         {{0, 1, 2}, {6, 2, 0xA1B2}},
         0x02,
         1,
         4,
         {0xA1, 0xB2}},
        {"signature of slot 0", 2, 1, {{0, 1, 0}, {2, 2, 0x1234}}, 0x02, 1, 0, {0x12, 0x34}},
        {"current profile", 2, 2, {{0, 1, 2}}, 0x02, 2, 0, {2}},
        {"sleep time 600 s", 2, 3, {{10, 2, 600}}, 0x02, 3, 0, {0x58, 0x02}},
        {"motion options", 2, 5, {{14, 1, 0x81}}, 0x02, 5, 0, {0x81}},
        {"lift-off", 2, 6, {{15, 1, 3}}, 0x02, 6, 0, {3}},
        {"report rate", 3, 0, {{0, 1, 8}}, 0x03, 0, 0, {8}},
        {"key 5",
         4,
         0,
         {{0, 1, 5}, {1, 4, 0x00000A01}, {8, 4, 0}},
         0x04,
         0,
         20,
         {0x01, 0x0A, 0, 0}},
        {"second table entry 1",
         5,
         0,
         {{0, 1, 1}, {1, 4, 0x01000A}, {8, 4, 1}},
         0x05,
         0,
         4,
         {0x0A, 0, 1, 0}},
        {"group 4 with the second table chosen by p8",
         4,
         0,
         {{0, 1, 3}, {1, 4, 0}, {8, 4, 7}},
         0x05,
         0,
         12,
         {0, 0, 0, 0}},
        {"second table entry 3",
         5,
         0,
         {{0, 1, 3}, {1, 4, 0}, {8, 4, 1}},
         0x05,
         0,
         12,
         {0, 0, 0, 0}},
        {"DPI table",
         6,
         0,
         {{0, 1, 0x0F},
          {36, 1, 2},
          {4, 4, 8},
          {8, 4, 16},
          {12, 4, 32},
          {16, 4, 0x1234},
          {20, 4, 0},
          {24, 4, 0},
          {28, 4, 0},
          {32, 4, 0x7FFF},
          {40, 4, 0x00E4}},
         0x06,
         0,
         0,
         {0x0F, 2, 8, 0, 16, 0, 32, 0, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F, 0xE4, 0x00}},
        {"DPI colours in device order",
         7,
         0,
         {{0, 4, 0x00112233},
          {4, 4, 0x00A1A2A3},
          {8, 4, 0},
          {12, 4, 0},
          {16, 4, 0},
          {20, 4, 0},
          {24, 4, 0},
          {28, 4, 0x00030201}},
         0x07,
         0,
         0,
         {0x22, 0x33, 0x11, 0xA2, 0xA3, 0xA1, 0, 0, 0, 0, 0, 0,
          0,    0,    0,    0,    0,    0,    0, 0, 0, 2, 1, 3}},
        {"option 1", 10, 1, {{0, 1, 4}}, 0x0A, 1, 0, {4}},
        {"short press", 10, 2, {{1, 1, 1}}, 0x0A, 2, 0, {1}},
        {"option 5", 10, 5, {{4, 1, 2}}, 0x0A, 5, 0, {2}},
        {"motion wake", 10, 6, {{5, 1, 1}}, 0x0A, 6, 0, {1}},
        {"DPI adjust", 10, 10, {{6, 1, 1}}, 0x0A, 10, 0, {1}},
        {"Acpan", 10, 11, {{7, 1, 1}}, 0x0A, 11, 0, {1}},
        {"fast wheel on, count 5", 10, 12, {{8, 1, 1}, {9, 1, 5}}, 0x0A, 12, 0, {0x85}},
        {"fast wheel off, count 127", 10, 12, {{8, 1, 0}, {9, 1, 0xFF}}, 0x0A, 12, 0, {0x7F}},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row keeps the sent list at one frame, so index 0 below is this
        // row's frame.
        LinkFixture f;
        f.req().payload.fill(0xCC); // bytes a row does not name must not leak into the frame
        f.req().group = c.group;
        f.req().item = c.item;
        for (const Param& p : c.params) {
            put(f.req(), p);
        }
        // The copy is taken after the parameters are in place, so the later comparison covers them
        // as well as the filler bytes.
        const auto before = f.req().payload;
        // One frame costs 80 ms on the link's clock. The result is checked inside the timed call
        // because timed hands back the elapsed time instead.
        EXPECT_EQ(f.timed([&] { EXPECT_EQ(f.link.SendDeviceCommand(), 1); }), 80u);
        // This has to stop the test on failure, since the next line indexes the first sent frame.
        ASSERT_EQ(f.hid.sent().size(), 1u);
        const testing::SentFrame& s = f.hid.sent()[0];
        EXPECT_EQ(s.command(), c.command);
        EXPECT_EQ(s.value(), c.value);
        EXPECT_EQ(s.offset(), c.offset);
        EXPECT_EQ(s.data(), c.data);
        // Data starts at byte 9 of the report. Whatever follows the expected data must be zero; a
        // 0xCC here would mean that payload bytes were copied past the row's own length.
        EXPECT_TRUE(std::all_of(s.report.begin() + 9 + c.data.size(), s.report.end(),
                                [](std::uint8_t b) { return b == 0; }));
        EXPECT_EQ(f.req().payload, before) << "a write leaves the request block as it was";
    }
}

// A refused selector returns 0 and spends no time on the clock, which shows that the check comes
// before the pacing waits as well as before the send.
TEST(SendDeviceCommand, SelectorsWithoutAWriteAndIndicesOutOfRangeSendNothing) {
    // p0 carries the index or slot and p8 the 32-bit value at byte 8, which for group 4 chooses
    // between the two key tables.
    struct Case {
        const char* name;
        std::uint8_t group, item, p0;
        std::int32_t p8;
    };
    // The index rows use 16 for keys and macro slots and 4 for the second table and signatures.
    // Group 128 would be negative if read as a signed byte, so it covers a range check made on the
    // wrong type.
    const Case cases[] = {
        {"second timer has no write", 2, 4, 0, 0},
        {"group 2 item 0", 2, 0, 0, 0},
        {"charge count", 2, 7, 0, 0},
        {"group 2 item 8", 2, 8, 0, 0},
        {"group 10 item 3", 10, 3, 0, 0},
        {"group 10 item 4", 10, 4, 0, 0},
        {"group 10 item 13", 10, 13, 0, 0},
        {"group 0", 0, 0, 0, 0},
        {"group 11", 11, 0, 0, 0},
        {"group 128", 128, 0, 0, 0},
        {"key index 16", 4, 0, 16, 0},
        {"second table index 4", 5, 0, 4, 1},
        {"signature slot 4", 2, 1, 4, 0},
        {"macro slot 16", 8, 0, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        f.req().group = c.group;
        f.req().item = c.item;
        f.req().setU8(0, c.p0);
        f.req().setI32(8, c.p8);
        EXPECT_EQ(f.timed([&] { EXPECT_EQ(f.link.SendDeviceCommand(), 0); }), 0u);
        EXPECT_TRUE(f.hid.sent().empty());
    }
}

TEST(SendDeviceCommand, LightingSendsTheHeaderThenTheBlockOfTheMode) {
    LinkFixture f;
    DeviceRequest& req = f.req();
    req.group = kGroupLighting;
    req.setU8(0, 0xC3); // mode 3 with the power-saving flag
    req.setU8(2, 4);    // speed, direction, brightness byte, colour-enable bits
    req.setU8(3, 1);
    req.setU8(4, 2);
    req.setU8(5, 0x7F);
    // The two bytes differ so that their order shows: 0x0102 must appear in the header as 02 then
    // 01.
    req.setU16(6, 0x0102);
    for (int k = 0; k < 7; ++k) {
        // Each of the 21 colour bytes gets its own value. Colour 0 is 0x102030 and must leave as
        // 20 30 10, so a swapped channel or a shifted colour cannot pass.
        req.setI32(8 + 4 * k, (0x10 + k) << 16 | (0x20 + k) << 8 | (0x30 + k)); // 0x00BBGGRR
    }
    // Two frames at 80 ms each.
    EXPECT_EQ(f.timed([&] { EXPECT_EQ(f.link.SendDeviceCommand(), 1); }), 160u);
    ASSERT_EQ(f.hid.sent().size(), 2u);
    const auto& header = f.hid.sent()[0];
    EXPECT_EQ(header.command(), 0x09);
    EXPECT_EQ(header.offset(), 0);
    // The header is 25 bytes long although only its first three are set here; the rest must be
    // sent as zeros.
    Bytes h(25, 0);
    h[0] = 0xC3;
    h[1] = 0x02;
    h[2] = 0x01;
    EXPECT_EQ(header.data(), h);

    const auto& block = f.hid.sent()[1];
    EXPECT_EQ(block.command(), 0x09);
    // Mode blocks follow the header at 25 bytes each, so mode 3 starts at 3 * 25 = 75. The block
    // itself is 4 setting bytes and 7 colours of 3 bytes, again 25.
    EXPECT_EQ(block.offset(), 75);
    Bytes b = {4, 1, 2, 0x7F};
    for (std::uint8_t k = 0; k < 7; ++k) { // G, R, B
        b.insert(b.end(), {std::uint8_t(0x20 + k), std::uint8_t(0x30 + k), std::uint8_t(0x10 + k)});
    }
    EXPECT_EQ(block.data(), b);
}

TEST(SendDeviceCommand, LightingModeOutOfRangeStopsAfterTheHeader) {
    // The byte 0xC3 selected mode 3 in the test above, so the two top bits are not part of the
    // number and 0x40 means mode 0. The modes run from 1 to 8, and the check comes after the
    // header has left, hence one sent frame with result 0.
    for (std::uint8_t modeByte : {0x00, 0x40, 0x09, 0x3F}) {
        LinkFixture f;
        f.req().group = kGroupLighting;
        f.req().setU8(0, modeByte);
        EXPECT_EQ(f.link.SendDeviceCommand(), 0) << int(modeByte);
        EXPECT_EQ(f.hid.sent().size(), 1u);
    }
    LinkFixture f;
    f.req().group = kGroupLighting;
    f.req().setU8(0, 0x88); // mode 8, the last
    EXPECT_EQ(f.link.SendDeviceCommand(), 1);
    EXPECT_EQ(f.hid.sent().back().offset(), 200);
}

// With one refusal only the header fails and the call still returns 1. With two the block fails as
// well, and the result turns to 0.
TEST(SendDeviceCommand, LightingResultIsTheBlockFrames) {
    LinkFixture f;
    f.req().group = kGroupLighting;
    f.req().setU8(0, 1);
    f.hid.refuseSends(1); // the header's result is not used
    EXPECT_EQ(f.link.SendDeviceCommand(), 1);
    f.hid.refuseSends(2);
    EXPECT_EQ(f.link.SendDeviceCommand(), 0);
}

// An image takes 4 header bytes and 2 bytes for each step, so the count fixes its size: 18 steps
// give 40 bytes. The values cycle through 50 codes from 0x04, which makes neighbouring steps
// differ and exposes blocks sent in the wrong order.
macros::MacroSteps keySteps(int count) {
    macros::MacroSteps s;
    s.macRpt = 0x0102;
    s.num = static_cast<std::uint16_t>(count);
    for (int i = 0; i < count; ++i) {
        s.macVal[i] = static_cast<std::uint8_t>(0x04 + i % 50);
        s.macSta[i] = 1;
        s.macDly[i] = 10;
    }
    return s;
}

TEST(SendDeviceCommand, MacroImageGoesOutInBlocksOfThirtyTwo) {
    struct Case {
        int steps;
        std::vector<int> blocks; // sizes, at offsets 0, 32, ...
    };
    const Case cases[] = {
        {0, {4}},                        // the empty macro: the header alone
        {18, {32, 8}},                   // 40 bytes
        {33, {32, 32, 6}},               // 70 bytes
        {254, std::vector<int>(16, 32)}, // 512 bytes, the most
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        LinkFixture f;
        f.req().group = kGroupMacro;
        f.req().setU8(0, 7);
        f.req().macro = keySteps(c.steps);
        // The expected bytes come from the encoder itself, so this test covers how the image is
        // cut and addressed and not how steps are encoded.
        const auto image = macros::EncodeMacroImage(f.req().macro);
        ASSERT_TRUE(image);
        EXPECT_EQ(f.timed([&] { EXPECT_EQ(f.link.SendDeviceCommand(), 1); }),
                  80u * c.blocks.size());
        ASSERT_EQ(f.hid.sent().size(), c.blocks.size());
        Bytes sent;
        for (std::size_t b = 0; b < c.blocks.size(); ++b) {
            const auto& s = f.hid.sent()[b];
            EXPECT_EQ(s.command(), 0x08);
            EXPECT_EQ(s.value(), 7);
            EXPECT_EQ(s.offset(), static_cast<int>(32 * b));
            EXPECT_EQ(s.length(), c.blocks[b]);
            const Bytes d = s.data();
            sent.insert(sent.end(), d.begin(), d.end());
        }
        // Joined in sending order, the blocks must give back the image with no gap, overlap or
        // padding.
        EXPECT_EQ(sent, Bytes(image->view().begin(), image->view().end()));
    }
}

// The size is known before the first block leaves: 4 + 2 * 255 = 514 is over 512, so no part of
// the macro is sent. The result -1 sets this apart from the 0 of a selector that sends nothing.
TEST(SendDeviceCommand, MacroImageOverTheLimitIsRefusedWhole) {
    LinkFixture f;
    f.req().group = kGroupMacro;
    f.req().macro = keySteps(255); // 514 bytes
    EXPECT_EQ(f.link.SendDeviceCommand(), -1);
    EXPECT_TRUE(f.hid.sent().empty());
}

TEST(SendDeviceCommand, FailedMacroBlockDoesNotStopTheOthers) {
    LinkFixture f;
    f.req().group = kGroupMacro;
    f.req().macro = keySteps(33);
    // The first of the three blocks is refused. The fake still records a refused frame, which is
    // why three are counted below.
    f.hid.refuseSends(1);
    EXPECT_EQ(f.link.SendDeviceCommand(), 1); // the last block's result
    EXPECT_EQ(f.hid.sent().size(), 3u);
}

// Only the address of this sink matters to the test, so events are dropped.
struct NullSink final : BleEventSink {
    void bleEvent(std::uint32_t, std::uint32_t, std::string) override {}
};

TEST(SendDeviceCommand, BluetoothCallsReachTheComponent) {
    LinkFixture f;
    NullSink sink;
    // A status that is neither 0, 1 nor -1 shows that the component's own result is passed through
    // unchanged.
    f.ble.status = 0x2A;
    f.req().group = kGroupBleConnect;
    f.req().bleAddress = "C0:FF:EE:00:11:22";
    f.req().bleSink = &sink;
    f.req().setI32(8, 0x811);
    EXPECT_EQ(f.link.SendDeviceCommand(), 0x2A);
    ASSERT_EQ(f.ble.connects.size(), 1u);
    EXPECT_EQ(f.ble.connects[0].address, "C0:FF:EE:00:11:22");
    EXPECT_EQ(f.ble.connects[0].sink, &sink);
    EXPECT_EQ(f.ble.connects[0].message, 0x811u);

    // The request still holds the address, sink and message of the connect; changing the group
    // alone is enough to turn it into a link query.
    f.req().group = kGroupBleQueryLink;
    EXPECT_EQ(f.link.SendDeviceCommand(), 0x2A);
    EXPECT_EQ(f.ble.linkQueries, 1);
    EXPECT_TRUE(f.hid.sent().empty());
    EXPECT_TRUE(f.ble.texts.empty());
}

TEST(SendDeviceCommand, WritesOverBluetoothTravelAsText) {
    LinkFixture f;
    f.link.setBleActive(true);
    f.req().group = 2;
    f.req().item = 3;
    f.req().setU16(10, 600);
    EXPECT_EQ(f.link.SendDeviceCommand(), 1);
    ASSERT_EQ(f.ble.texts.size(), 1u);
    // Each report byte becomes two hex digits and a space, so 33 characters cover the 9 bytes
    // before the data and the 2 data bytes. Command 02 and item 03 stand at bytes 3 and 5, and 600
    // is 58 02 as it is over USB.
    EXPECT_EQ(f.ble.texts[0].substr(0, 33), "06 00 00 02 01 03 00 00 02 58 02 ");
    EXPECT_TRUE(f.hid.sent().empty());
}

} // namespace
} // namespace glide::device
