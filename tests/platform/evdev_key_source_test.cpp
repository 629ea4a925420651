// The evdev key source on a folder of virtual keyboards (fake event nodes fed with raw input
// events): which nodes are keyboards, what a recording reads from them (no auto-repeat, times
// in ms, the state after an overflow), a keyboard that goes away, and no grab ever.
#include "fake_evdev.h"
#include "platform/evdev_key_source.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glide::platform {
namespace {

using keys::KeyEvent;
using testing::FakeInputFolder;

TEST(EvdevKeySource, ProbeSaysWhatEachNodeIs) {
    glide::testing::TempDir dir;
    FakeInputFolder input(dir.path() / "input");
    input.add("event10", "Desk keyboard", testing::keyboardKeys());
    input.add("event2", "Office mouse", {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE});
    input.add("event3", "Power Button", {KEY_POWER});
    input.addOther("event4");
    input.addOther("mouse0"); // no event node: not looked at

    const InputNodes found = probeInputNodes(input.folder());
    EXPECT_TRUE(found.folderError.empty());
    ASSERT_EQ(found.nodes.size(), 4u);
    struct Expected {
        const char* file;
        const char* name;
        bool readable;
        bool keyboard;
    };
    const Expected expected[] = {
        {"event2", "Office mouse", true, false},
        {"event3", "Power Button", true, false}, // its key is none a macro holds
        {"event4", "", false, false},
        {"event10", "Desk keyboard", true, true},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].file);
        const InputNode& n = found.nodes[i];
        EXPECT_EQ(n.path.filename(), expected[i].file);
        EXPECT_EQ(n.name, expected[i].name);
        EXPECT_EQ(n.readable, expected[i].readable);
        EXPECT_EQ(n.keyboard, expected[i].keyboard);
        EXPECT_EQ(n.whyNot.empty(), n.readable);
    }
    EXPECT_NE(found.nodes[2].whyNot.find("not an input device"), std::string::npos);

    if (::geteuid() != 0) { // root reads every node
        ::chmod(found.nodes[3].path.c_str(), 0);
        const InputNodes locked = probeInputNodes(input.folder());
        EXPECT_FALSE(locked.nodes[3].readable);
        EXPECT_EQ(locked.nodes[3].whyNot, "Permission denied");
    }
    const InputNodes none = probeInputNodes(dir.path() / "missing");
    EXPECT_TRUE(none.nodes.empty());
    EXPECT_NE(none.folderError.find("missing"), std::string::npos);
}

TEST(EvdevKeySource, ARecordingReadsPressesAndReleasesOfEveryKeyboard) {
    glide::testing::TempDir dir;
    FakeInputFolder input(dir.path() / "input");
    testing::FakeKeyboard& desk = input.add("event0", "Desk keyboard", testing::keyboardKeys());
    testing::FakeKeyboard& mouse = input.add("event1", "Mouse keys", {KEY_A, KEY_B, KEY_TAB});
    input.add("event2", "Office mouse", {BTN_LEFT});
    EvdevKeySource source(input.folder());
    EXPECT_TRUE(source.descriptors().empty()); // nothing open before a recording

    ASSERT_EQ(source.open(), 2);
    EXPECT_EQ(source.descriptors().size(), 2u);
    desk.key(KEY_A, 1, 10000);
    desk.key(KEY_A, 2, 10250); // auto-repeat
    desk.key(KEY_A, 2, 10283);
    desk.key(KEY_A, 0, 10300);
    mouse.key(KEY_TAB, 1, 10400);
    mouse.key(KEY_RIGHTALT, 1, 10410); // not among its keys: libevdev drops it
    EXPECT_EQ(source.poll(),
              (std::vector<KeyEvent>{
                  {KEY_A, true, 10000}, {KEY_A, false, 10300}, {KEY_TAB, true, 10400}}));
    EXPECT_TRUE(source.poll().empty());

    // An overflow loses Tab's release: the keys come back to the kernel's state.
    mouse.dropped(10500, {});
    const std::vector<KeyEvent> synced = source.poll();
    ASSERT_EQ(synced.size(), 1u);
    EXPECT_EQ(synced[0].linuxKey, KEY_TAB);
    EXPECT_FALSE(synced[0].press);
    // After it, reading goes on as before.
    mouse.key(KEY_B, 1, 10600);
    EXPECT_EQ(source.poll(), (std::vector<KeyEvent>{{KEY_B, true, 10600}}));

    // Unplugged: its node is closed, the other keyboard still reads.
    mouse.unplug();
    desk.key(KEY_LEFTCTRL, 1, 10700);
    EXPECT_EQ(source.poll(), (std::vector<KeyEvent>{{KEY_LEFTCTRL, true, 10700}}));
    EXPECT_EQ(source.descriptors().size(), 1u);

    source.close();
    EXPECT_TRUE(source.descriptors().empty());
    EXPECT_FALSE(desk.grabbed());
    EXPECT_FALSE(mouse.grabbed());
}

TEST(EvdevKeySource, NoKeyboardInTheFolder) {
    glide::testing::TempDir dir;
    FakeInputFolder input(dir.path() / "input");
    input.addOther("event0");
    input.add("event1", "Office mouse", {BTN_LEFT});
    EvdevKeySource source(input.folder());
    EXPECT_EQ(source.open(), 0);
    EXPECT_TRUE(source.descriptors().empty());
    EXPECT_TRUE(source.poll().empty());
    EvdevKeySource missing(dir.path() / "no-such-folder");
    EXPECT_EQ(missing.open(), 0);
}

TEST(KeySource, WindowKeyEventsAndScanCodes) {
    // Native scan codes are the Linux key codes + 8; auto-repeats are dropped.
    EXPECT_EQ(keys::windowKeyEvent(KEY_A + 8, true, false, 7), (KeyEvent{KEY_A, true, 7}));
    EXPECT_FALSE(keys::windowKeyEvent(KEY_A + 8, true, true, 7).has_value());
    EXPECT_FALSE(keys::windowKeyEvent(8, true, false, 7).has_value());
    EXPECT_FALSE(keys::windowKeyEvent(0, false, false, 7).has_value());
    struct Scan {
        int key;
        std::uint32_t scan;
    };
    for (const Scan& s : {Scan{KEY_TAB, 0x0F}, Scan{KEY_RIGHTALT, 0xE038},
                          Scan{KEY_RIGHTSHIFT, 0xE036}, Scan{KEY_LEFTCTRL, 0x1D}}) {
        EXPECT_EQ(keys::recordedScan({s.key, true, 0}), s.scan) << s.key;
    }
    EXPECT_FALSE(keys::recordedScan({KEY_POWER, true, 0}).has_value());
}

} // namespace
} // namespace glide::platform
