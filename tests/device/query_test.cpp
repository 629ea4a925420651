// The query dispatcher: every row of the query table byte for byte, the retry pattern, the
// two-step lighting query, the macro read in blocks, index checks and the Bluetooth forms.
#include "fake_link.h"
#include "macros/macro_image.h"

#include <gtest/gtest.h>

namespace glide::device {
namespace {

using testing::LinkFixture;

// One value expected in the request's payload after a query. The value is 64 bits wide so that
// unsigned entries such as 0xFFFF and signed 32-bit ones fit the same table.
struct Field {
    std::size_t at;
    int width; // 1, 2 or 4 bytes
    std::int64_t value;
};

// Writes through the request's own setters, so the expected payload gets the same byte order as
// the real one. A width other than 1 or 2 is taken as 4.
void put(DeviceRequest& r, const Field& f) {
    if (f.width == 1) {
        r.setU8(f.at, static_cast<std::uint8_t>(f.value));
    } else if (f.width == 2) {
        r.setU16(f.at, static_cast<std::uint16_t>(f.value));
    } else {
        r.setI32(f.at, static_cast<std::int32_t>(f.value));
    }
}

// One row: what goes into the request, the answer the fake gives, the frame that must go out and
// the payload fields that must change. In these rows the command is 0x80 plus the group, for
// example group 10 gives 0x8A.
struct QueryCase {
    const char* name;
    std::uint8_t group;
    std::uint8_t item;
    // Rows whose query takes no input use 0xCC, the same byte the tests fill the payload with, so
    // setting it changes nothing.
    std::uint8_t p0; // input (key index) where the query takes one
    std::vector<std::uint8_t> answer;
    std::uint8_t command;
    std::uint8_t value;
    int offset;
    // The number of bytes asked for. In this table it equals the size of the scripted answer.
    std::uint8_t length;
    std::vector<Field> stored;
};

// The rows pin the byte order of the answers. Sleep time is low byte first: 0x58, 0x02 is 0x0258 =
// 600. The signatures are high byte first: 0x12, 0x34 is 0x1234. Key function 3 asks at offset 3 *
// 4 = 12. In a colour the third wire byte becomes the top one, the first the middle and the second
// the lowest, so 3, 4, 5 is stored as 0x050304.
const std::vector<QueryCase>& queryCases() {
    static const std::vector<QueryCase> cases = {
        {"device state",
         1,
         0,
         0xCC,
         {1, 0x85, 7},
         0x81,
         0,
         0,
         3,
         {{0, 4, 1}, {4, 4, 0x85}, {8, 4, 7}}},
        {"signatures high byte first",
         2,
         1,
         0xCC,
         {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0},
         0x82,
         1,
         0,
         8,
         {{2, 2, 0x1234}, {4, 2, 0x5678}, {6, 2, 0x9ABC}, {8, 2, 0xDEF0}}},
        {"current profile", 2, 2, 0xCC, {2}, 0x82, 2, 0, 1, {{0, 1, 2}}},
        {"sleep time", 2, 3, 0xCC, {0x58, 0x02}, 0x82, 3, 0, 2, {{10, 2, 600}}},
        {"second timer", 2, 4, 0xCC, {0x10, 0x0E}, 0x82, 4, 0, 2, {{12, 2, 3600}}},
        {"motion options", 2, 5, 0xCC, {0x83}, 0x82, 5, 0, 1, {{14, 1, 0x83}}},
        {"lift-off", 2, 6, 0xCC, {2}, 0x82, 6, 0, 1, {{15, 1, 2}}},
        {"charge count", 2, 7, 0xCC, {9}, 0x82, 7, 0, 1, {{16, 1, 9}}},
        {"report rate", 3, 0, 0xCC, {4}, 0x83, 0, 0, 1, {{0, 1, 4}}},
        {"short press", 10, 2, 0xCC, {1}, 0x8A, 2, 0, 1, {{1, 1, 1}}},
        {"fast wheel", 10, 12, 0xCC, {0x85}, 0x8A, 12, 0, 1, {{8, 1, 0x85}}},
        {"key function 3",
         4,
         0,
         3,
         {0x0A, 1, 3, 0},
         0x84,
         0,
         12,
         4,
         {{1, 1, 0x0A}, {2, 1, 1}, {3, 1, 3}, {4, 1, 0}}},
        {"second table 1",
         5,
         0,
         1,
         {0x02, 0x4B, 0, 0},
         0x85,
         0,
         4,
         4,
         {{1, 1, 0x02}, {2, 1, 0x4B}, {3, 1, 0}, {4, 1, 0}}},
        {"DPI table",
         6,
         0,
         0xCC,
         {0x0F, 2, 8, 0, 16, 0, 32, 0, 0x90, 0x01, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x34, 0x12},
         0x86,
         0,
         0,
         20,
         {{0, 1, 0x0F},
          {36, 1, 2},
          {4, 4, 8},
          {8, 4, 16},
          {12, 4, 32},
          {16, 4, 400},
          {20, 4, 0},
          {24, 4, 0},
          {28, 4, 0},
          {32, 4, 0xFFFF},
          {40, 4, 0x1234}}},
        {"DPI colours in device order",
         7,
         0,
         0xCC,
         {0x22, 0x33, 0x11, 0xA2, 0xA3, 0xA1, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         0x87,
         0,
         0,
         24,
         {{0, 4, 0x112233},
          {4, 4, 0xA1A2A3},
          {8, 4, 0x050304},
          {12, 4, 0},
          {16, 4, 0},
          {20, 4, 0},
          {24, 4, 0},
          {28, 4, 0}}},
        {"option 1", 10, 1, 0xCC, {5}, 0x8A, 1, 0, 1, {{0, 1, 5}}},
        {"option 5", 10, 5, 0xCC, {6}, 0x8A, 5, 0, 1, {{4, 1, 6}}},
    };
    return cases;
}

// The payload starts as 0xCC throughout, and the expected copy differs from it just in the row's
// fields, so a stray write to another byte shows up in the final comparison.
TEST(QueryDevice, EveryTableRowSendsItsFrameAndStoresOnlyItsFields) {
    for (const QueryCase& c : queryCases()) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        DeviceRequest& req = f.req();
        req.payload.fill(0xCC);
        req.group = c.group;
        req.item = c.item;
        req.setU8(0, c.p0);
        // Copied before the query runs, since the query writes its results into req itself.
        DeviceRequest expected = req;
        for (const Field& s : c.stored) {
            put(expected, s);
        }
        f.hid.answer(c.answer);

        // One attempt: 80 ms for sending the frame and 80 ms more for fetching the answer.
        EXPECT_EQ(f.timed([&] { EXPECT_EQ(f.link.QueryDevice(), 1); }), 160u);
        ASSERT_EQ(f.hid.sent().size(), 1u);
        const testing::SentFrame& s = f.hid.sent()[0];
        EXPECT_EQ(s.command(), c.command);
        EXPECT_EQ(s.value(), c.value);
        EXPECT_EQ(s.offset(), c.offset);
        EXPECT_EQ(s.length(), c.length);
        // Data begins at report byte 9, after the report ID and the eight header bytes. A query's
        // length byte says how much it wants back, so it is non-zero although the bytes from 9 on
        // are zero.
        EXPECT_TRUE(s.data().size() == c.length &&
                    std::all_of(s.report.begin() + 9, s.report.end(),
                                [](std::uint8_t b) { return b == 0; }))
            << "a query carries no data";
        EXPECT_EQ(req.payload, expected.payload);
    }
}

// A length byte of 0 means no valid answer yet. After five such answers the query gives up, and
// the payload must still hold what it held before.
TEST(QueryDevice, FailedQueryKeepsTheResultFields) {
    for (const QueryCase& c : queryCases()) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        f.req().payload.fill(0xCC);
        f.req().group = c.group;
        f.req().item = c.item;
        f.req().setU8(0, c.p0);
        const auto before = f.req().payload;
        // Exactly five: a sixth read would be unscripted, and an answer left over would fail in
        // the fake's destructor.
        f.hid.answerEmpty(5);
        EXPECT_EQ(f.timed([&] { EXPECT_EQ(f.link.QueryDevice(), 0); }), 5u * 160u);
        EXPECT_EQ(f.hid.sent().size(), 5u);
        EXPECT_EQ(f.req().payload, before);
    }
}

// A report rate query without a valid answer fails and leaves p0 alone, so that the
// read-back after an apply stores nothing.
TEST(QueryDevice, ReportRateWithoutAnswerIsAFailure) {
    LinkFixture f;
    f.req().group = kGroupReportRate;
    f.req().setU8(0, 3);
    f.hid.answerEmpty(5);
    EXPECT_EQ(f.link.QueryDevice(), 0);
    EXPECT_EQ(f.req().u8(0), 3);

    f.hid.answerFailure({2}); // a valid answer whose read failed
    // A failed read is not retried. One answer is scripted, so a second attempt would hit the
    // fake's check for unscripted reads.
    EXPECT_EQ(f.link.QueryDevice(), 0);
    EXPECT_EQ(f.req().u8(0), 3);
}

// Covers selectors that have no query and indices past the end. Both must be turned down before a
// frame is built, on the HID path as well as over Bluetooth.
TEST(QueryDevice, SelectorsWithoutAQueryAndIndicesOutOfRangeSendNothing) {
    struct Case {
        std::uint8_t group, item, p0;
    };
    // The third number is the index. 16 is one past the last key of group 4 and one past the last
    // macro accepted in group 8, and 2 is one past the last entry of group 5.
    const Case cases[] = {
        {0, 0, 0},   {2, 0, 0},  {2, 8, 0},   {10, 3, 0}, {10, 13, 0}, {11, 0, 0},
        {128, 0, 0}, {4, 0, 16}, {4, 0, 255}, {5, 0, 2},  {8, 0, 16},
    };
    for (bool ble : {false, true}) {
        for (const Case& c : cases) {
            LinkFixture f;
            f.link.setBleActive(ble);
            f.req().group = c.group;
            f.req().item = c.item;
            f.req().setU8(0, c.p0);
            EXPECT_EQ(f.link.QueryDevice(), 0) << int(c.group) << "," << int(c.item);
            EXPECT_TRUE(f.hid.sent().empty());
            EXPECT_TRUE(f.ble.texts.empty());
        }
    }
}

// The upper bounds that go with the refused indices above. Entries are four bytes apart, so index
// 15 asks at offset 60 and index 1 at offset 4.
TEST(QueryDevice, LastKeyIndicesAreAccepted) {
    LinkFixture f;
    f.req().group = 4;
    f.req().setU8(0, 15);
    f.hid.answer({1, 1, 0, 0});
    EXPECT_EQ(f.link.QueryDevice(), 1);
    EXPECT_EQ(f.hid.sent().back().offset(), 60);
    f.req().group = 5;
    f.req().setU8(0, 1);
    f.hid.answer({1, 2, 0, 0});
    EXPECT_EQ(f.link.QueryDevice(), 1);
    EXPECT_EQ(f.hid.sent().back().offset(), 4);
}

// Step one reads the header, and the mode found there decides where step two reads. Blocks are 25
// bytes apart, so 0xC3, which stands for mode 3, leads to offset 3 * 25 = 75. The header byte is
// stored whole, not cut down to the mode.
TEST(QueryDevice, LightingReadsTheHeaderThenTheBlockOfTheReportedMode) {
    LinkFixture f;
    DeviceRequest& req = f.req();
    req.group = kGroupLighting;
    // Three bytes although 25 are requested: a shorter answer with a non-zero length counts as
    // valid.
    f.hid.answer({0xC3, 0x34, 0x12});
    // Four single bytes and then seven colours of three bytes make up the 25 bytes of a block.
    std::vector<std::uint8_t> block = {3, 1, 2, 0x7F};
    for (std::uint8_t k = 0; k < 7; ++k) { // wire G, R, B
        block.insert(block.end(),
                     {std::uint8_t(0x20 + k), std::uint8_t(0x30 + k), std::uint8_t(0x10 + k)});
    }
    f.hid.answer(block);
    EXPECT_EQ(f.timed([&] { EXPECT_EQ(f.link.QueryDevice(), 1); }), 2u * 160u);
    ASSERT_EQ(f.hid.sent().size(), 2u);
    EXPECT_EQ(f.hid.sent()[0].command(), 0x89);
    EXPECT_EQ(f.hid.sent()[0].offset(), 0);
    EXPECT_EQ(f.hid.sent()[0].length(), 25);
    EXPECT_EQ(f.hid.sent()[1].offset(), 75); // mode 3 of 0xC3
    EXPECT_EQ(f.hid.sent()[1].length(), 25);
    EXPECT_EQ(req.u8(0), 0xC3);
    EXPECT_EQ(req.u16(6), 0x1234);
    EXPECT_EQ(req.u8(2), 3);
    EXPECT_EQ(req.u8(3), 1);
    EXPECT_EQ(req.u8(4), 2);
    EXPECT_EQ(req.u8(5), 0x7F);
    for (int k = 0; k < 7; ++k) {
        // For k = 0 the wire bytes 0x20, 0x30, 0x10 must be stored as 0x102030.
        EXPECT_EQ(req.i32(8 + 4 * k), (0x10 + k) << 16 | (0x20 + k) << 8 | (0x30 + k)) << k;
    }
}

// When the header cannot be read, step two falls back on the mode already in the request. Mode 2
// gives offset 2 * 25 = 50, in the sixth frame, after five failed attempts at the header.
TEST(QueryDevice, LightingStepTwoFollowsAFailedStepOne) {
    LinkFixture f;
    f.req().group = kGroupLighting;
    f.req().setU8(0, 2); // the mode last known
    f.hid.answerEmpty(5);
    f.hid.answer(std::vector<std::uint8_t>(25, 1));
    EXPECT_EQ(f.link.QueryDevice(), 1);
    ASSERT_EQ(f.hid.sent().size(), 6u);
    EXPECT_EQ(f.hid.sent()[5].offset(), 50);
    EXPECT_EQ(f.req().u8(0), 2);

    f.hid.answer({5, 0, 0});
    f.hid.answerEmpty(5);
    // Step one has already stored its 5 when step two fails, so unlike the table queries a failed
    // lighting query can leave the request changed.
    EXPECT_EQ(f.link.QueryDevice(), 0); // the result is step 2's
    EXPECT_EQ(f.req().u8(0), 5);
}

// Builds steps that differ from their neighbours, so that a lost or swapped block shows up. Step
// 21, for example, has value 0x04 + 1 = 0x05, state 2 and delay 21. With these delays a step takes
// two bytes in the image.
macros::MacroSteps keySteps(int count) {
    macros::MacroSteps s;
    s.macRpt = 3;
    s.num = static_cast<std::uint16_t>(count);
    for (int i = 0; i < count; ++i) {
        s.macVal[i] = static_cast<std::uint8_t>(0x04 + i % 20);
        s.macSta[i] = i % 2 ? 2 : 1;
        s.macDly[i] = static_cast<std::uint32_t>(i % 100);
    }
    return s;
}

// Scripts the blocks of `image` as answers, and returns how many.
std::size_t scriptBlocks(testing::FakeHidHandle& hid, std::span<const std::uint8_t> image) {
    std::size_t blocks = 0;
    for (std::size_t at = 0; at < image.size(); at += 32, ++blocks) {
        std::vector<std::uint8_t> data(32, 0);
        // The image may end inside the last block. The copy stops there and the rest of the answer
        // stays zero, so that each answer has the full 32 bytes.
        std::copy_n(image.begin() + at, std::min<std::size_t>(32, image.size() - at), data.begin());
        hid.answer(data);
    }
    return blocks;
}

// The first block carries the length L, which tells the reader how many more to fetch. Four header
// bytes come before the L bytes of steps, so 60 + 4 = 64 fills two blocks and 508 + 4 = 512 fills
// sixteen.
TEST(QueryDevice, MacroReadFetchesTheBlocksTheLengthAsksFor) {
    for (int steps : {30, 254}) { // L = 60: 2 blocks; L = 508: 16 blocks
        SCOPED_TRACE(steps);
        LinkFixture f;
        const auto image = macros::EncodeMacroImage(keySteps(steps));
        ASSERT_TRUE(image);
        const std::size_t blocks = scriptBlocks(f.hid, image->view());
        EXPECT_EQ(blocks, steps == 30 ? 2u : 16u);
        f.req().group = kGroupMacro;
        f.req().setU8(0, 3);
        EXPECT_EQ(f.timed([&] { EXPECT_EQ(f.link.QueryDevice(), 1); }), blocks * 160);
        ASSERT_EQ(f.hid.sent().size(), blocks);
        for (std::size_t b = 0; b < blocks; ++b) {
            EXPECT_EQ(f.hid.sent()[b].command(), 0x88);
            EXPECT_EQ(f.hid.sent()[b].value(), 3);
            EXPECT_EQ(f.hid.sent()[b].offset(), static_cast<int>(32 * b));
            EXPECT_EQ(f.hid.sent()[b].length(), 32);
        }
        // The expected record comes from decoding the same image, so this checks the transfer
        // rather than the codec.
        macros::MacroSteps expected;
        ASSERT_EQ(macros::DecodeMacroImage(image->view(), expected), macros::MacroImageError::None);
        EXPECT_EQ(f.req().macro, expected);
        EXPECT_EQ(f.req().macro.num, steps);
    }
}

// The blocks must be gathered and decoded aside, and the request's macro replaced at the very end.
// Each part stops the read at a different stage and finds the old record intact.
TEST(QueryDevice, MacroReadThatEndsEarlyLeavesTheRecordUnchanged) {
    const macros::MacroSteps mine = keySteps(5);
    {
        SCOPED_TRACE("L = 509 would need 17 blocks");
        LinkFixture f;
        f.req().macro = mine;
        // Bytes 2 and 3 hold L, low byte first. 509 + 4 = 513 bytes is one more than sixteen
        // blocks hold, so the read ends after the first frame.
        f.hid.answer(std::vector<std::uint8_t>{1, 0, 509 & 0xFF, 509 >> 8});
        f.req().group = kGroupMacro;
        EXPECT_EQ(f.link.QueryDevice(), 0);
        EXPECT_EQ(f.hid.sent().size(), 1u);
        EXPECT_EQ(f.req().macro, mine);
    }
    {
        SCOPED_TRACE("second block never answers");
        LinkFixture f;
        f.req().macro = mine;
        const auto image = macros::EncodeMacroImage(keySteps(30));
        // A true first block with L = 60, so a second one is needed. Its five empty answers bring
        // the total to six frames.
        f.hid.answer({image->bytes.begin(), image->bytes.begin() + 32});
        f.hid.answerEmpty(5);
        f.req().group = kGroupMacro;
        EXPECT_EQ(f.link.QueryDevice(), 0);
        EXPECT_EQ(f.hid.sent().size(), 6u);
        EXPECT_EQ(f.req().macro, mine);
    }
    {
        SCOPED_TRACE("a record the image cannot hold");
        LinkFixture f;
        f.req().macro = mine;
        // L = 2 fits into the first block, so the transfer itself succeeds and it is the decoding
        // that fails.
        f.hid.answer({1, 0, 2, 0, 0xF9, 0x00});
        f.req().group = kGroupMacro;
        EXPECT_EQ(f.link.QueryDevice(), 0);
        EXPECT_EQ(f.req().macro, mine);
    }
}

// The result 1 means that the request was handed over, not that an answer came: the payload stays
// as it was. Even the macro query, which reads several blocks over HID, sends a single request
// here.
TEST(QueryDevice, OverBluetoothTheRequestIsSentOnceAndNothingIsRead) {
    struct Case {
        std::uint8_t group, item;
        std::uint64_t ms;
    };
    const Case cases[] = {{1, 0, 160}, {2, 1, 240},  {2, 2, 160}, {6, 0, 160},
                          {7, 0, 160}, {10, 5, 160}, {4, 0, 160}, {8, 0, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + "," + std::to_string(c.item));
        LinkFixture f;
        f.link.setBleActive(true);
        f.req().group = c.group;
        f.req().item = c.item;
        f.req().setU8(0, 0);
        const auto before = f.req().payload;
        // 80 ms for the frame, then 80 ms (160 ms for the signatures) for the answer.
        EXPECT_EQ(f.timed([&] { EXPECT_EQ(f.link.QueryDevice(), 1); }), c.ms);
        EXPECT_EQ(f.hid.reads(), 0);
        EXPECT_TRUE(f.hid.sent().empty());
        ASSERT_EQ(f.ble.texts.size(), 1u);
        // The 41 bytes of the report at three characters each: two hex digits and a space.
        EXPECT_EQ(f.ble.texts[0].size(), 123u);
        EXPECT_EQ(f.req().payload, before);
    }
    LinkFixture f;
    f.link.setBleActive(true);
    f.req().group = kGroupDpiTable;
    f.link.QueryDevice();
    EXPECT_EQ(f.ble.texts[0].substr(0, 12), "06 00 00 86 ");
}

// A status of 0 from the component becomes the result, and the request is not repeated.
TEST(QueryDevice, OverBluetoothARefusedRequestIsAFailure) {
    LinkFixture f;
    f.link.setBleActive(true);
    f.ble.status = 0;
    f.req().group = kGroupDeviceState;
    EXPECT_EQ(f.link.QueryDevice(), 0);
    EXPECT_EQ(f.ble.texts.size(), 1u);
}

// For these two queries the answer is still read from the HID handle, and an empty one leads to a
// retry. That makes two reads and two requests.
TEST(QueryDevice, ChargeCountAndReportRateKeepTheHidPatternOverBluetooth) {
    for (auto [group, item] : {std::pair<std::uint8_t, std::uint8_t>{2, 7}, {3, 0}}) {
        LinkFixture f;
        f.link.setBleActive(true);
        f.req().group = group;
        f.req().item = item;
        f.hid.answerEmpty(1);
        f.hid.answer({9});
        EXPECT_EQ(f.link.QueryDevice(), 1);
        EXPECT_EQ(f.hid.reads(), 2);
        EXPECT_EQ(f.ble.texts.size(), 2u); // the requests travel the Bluetooth path
        // Where the result lands: byte 0 for the report rate, byte 16 for the charge count.
        EXPECT_EQ(f.req().u8(group == 3 ? 0 : 16), 9);
    }
}

// Over Bluetooth the caller picks the step, because no header comes back within the call to choose
// the block. Step two takes the mode from the request, so 0xC3 must be set beforehand.
TEST(QueryDevice, LightingOverBluetoothSendsTheStepAsked) {
    LinkFixture f;
    f.link.setBleActive(true);
    f.req().group = kGroupLighting;
    f.req().setU8(0, 0xC3);
    f.req().step = 1;
    EXPECT_EQ(f.link.QueryDevice(), 1);
    f.req().step = 2;
    EXPECT_EQ(f.link.QueryDevice(), 1);
    f.req().step = 0;
    EXPECT_EQ(f.link.QueryDevice(), 0); // nothing to send
    ASSERT_EQ(f.ble.texts.size(), 2u);
    // Nine characters skip the report ID and two zero bytes. The rest is command, sequence number,
    // value, offset low and high, length (0x19 = 25) and the first data byte.
    EXPECT_EQ(f.ble.texts[0].substr(9, 21), "89 01 00 00 00 19 00 ");
    EXPECT_EQ(f.ble.texts[1].substr(9, 21), "89 02 00 4b 00 19 00 "); // offset 75
    EXPECT_EQ(f.hid.reads(), 0);
}

} // namespace
} // namespace glide::device
