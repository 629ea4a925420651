// The hidapi backend and its hotplug source on a machine that may have no HID devices and no
// udev: they start cleanly, say nothing, and follow changes by comparing enumerations.
#include "platform/hid_descriptor.h"
#include "platform/hidapi_backend.h"
#include "platform/udev_hotplug.h"
#include "support/temp_dir.h"
#include "util/log.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glide::platform {
namespace {

using Kind = device::HotplugEvent::Kind;

TEST(HidapiBackend, StartsAndEnumeratesWithoutComplaint) {
    std::vector<std::string> log;
    util::setDebugLogSink([&](std::string_view line) { log.emplace_back(line); });
    ::testing::internal::CaptureStderr();
    std::string error;
    auto backend = makeHidapiBackend(&error);
    ASSERT_NE(backend, nullptr) << error;
    const auto infos = backend->enumerate();
    for (const auto& info : infos) {
        EXPECT_FALSE(info.path.empty());
    }
    backend->pollHotplug();
    // Only paths that an enumeration returned are ever opened.
    EXPECT_EQ(backend->open("/dev/null", device::HidAccess::Read), nullptr);
    EXPECT_EQ(backend->open("", device::HidAccess::Write), nullptr);
    if (!std::filesystem::exists(std::string(kUdevControlSocket))) {
        EXPECT_EQ(backend->hotplugFd(), -1); // the owner polls on a timer instead
    }
    backend.reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    util::setDebugLogSink({});
    for (const auto& line : log) {
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
    }
}

TEST(HidapiBackend, NodesOfOneUsbDeviceNameTheSameDevice) {
    // A fake sysfs: a receiver at 1-2 with its collections on two interfaces (two nodes), a
    // second one at 1-3, and a node that is not on a USB interface.
    glide::testing::TempDir sys;
    namespace fs = std::filesystem;
    const fs::path usb = sys / "devices" / "pci0000:00" / "usb1";
    const auto node = [&](const std::string& name, const fs::path& hidFolder) {
        fs::create_directories(hidFolder);
        fs::create_directories(sys / "class" / "hidraw" / name);
        fs::create_directory_symlink(hidFolder, sys / "class" / "hidraw" / name / "device");
    };
    node("hidraw0", usb / "1-2" / "1-2:1.0" / "0003:1209:5A11.0001");
    node("hidraw1", usb / "1-2" / "1-2:1.1" / "0003:1209:5A11.0002");
    node("hidraw2", usb / "1-3" / "1-3:1.1" / "0003:1209:5A11.0003");
    node("hidraw3", sys / "devices" / "virtual" / "misc" / "uhid" / "0003:1209:5A11.0004");

    const std::string first = usbDeviceOfNode("/dev/hidraw0", sys.path());
    EXPECT_EQ(fs::path(first).filename(), "1-2");
    EXPECT_EQ(usbDeviceOfNode("/dev/hidraw1", sys.path()), first);
    EXPECT_EQ(fs::path(usbDeviceOfNode("/dev/hidraw2", sys.path())).filename(), "1-3");
    for (const char* other : {"/dev/hidraw3", "/dev/hidraw9", "/dev/../hidraw0", "hidraw0", ""}) {
        EXPECT_EQ(usbDeviceOfNode(other, sys.path()), "") << other;
    }
}

TEST(HidHotplugMonitor, WithoutUdevComparesEnumerations) {
    glide::testing::TempDir dir;
    std::vector<device::HidDeviceInfo> present;
    const auto collection = [](std::string path, std::uint16_t pid, std::uint16_t page) {
        device::HidDeviceInfo info;
        info.path = std::move(path);
        info.vendorId = 0x1209;
        info.productId = pid;
        info.usagePage = page;
        return info;
    };
    present = {collection("/dev/hidraw0", 0x5A10, 0xFF00),
               collection("/dev/hidraw0", 0x5A10, 0xFF01)};
    HidHotplugMonitor monitor([&] { return present; }, (dir / "no-udev-control").string());
    EXPECT_FALSE(monitor.usesUdev());
    EXPECT_EQ(monitor.fd(), -1);

    std::vector<device::HotplugEvent> events;
    const auto sink = [&](const device::HotplugEvent& e) {
        events.push_back(e);
    };
    monitor.poll(sink);
    EXPECT_TRUE(events.empty()); // what was there at the start is no arrival

    present = {collection("/dev/hidraw1", 0x5A11, 0xFF00),
               collection("/dev/hidraw1", 0x5A11, 0xFF01)};
    monitor.poll(sink);
    ASSERT_EQ(events.size(), 2U); // one event per device path, not per collection
    EXPECT_EQ(events[0].kind, Kind::Removal);
    EXPECT_EQ(events[0].path, "/dev/hidraw0");
    EXPECT_EQ(events[0].productId, 0x5A10);
    EXPECT_EQ(events[1].kind, Kind::Arrival);
    EXPECT_EQ(events[1].path, "/dev/hidraw1");
    EXPECT_EQ(events[1].vendorId, 0x1209);
    EXPECT_EQ(events[1].productId, 0x5A11);
    monitor.poll(sink);
    EXPECT_EQ(events.size(), 2U);
}

TEST(HidHotplugMonitor, IdsFromUdevPropertiesAndDevicePaths) {
    using device::HidBus;
    EXPECT_EQ(idsFromHidId("0003:00001209:00005A10"), (HidIds{0x1209, 0x5A10, HidBus::Usb}));
    EXPECT_EQ(idsFromHidId("0005:0000046D:0000B012"), (HidIds{0x046D, 0xB012, HidBus::Bluetooth}));
    EXPECT_EQ(idsFromHidId("0018:00001209:00005A10"), (HidIds{0x1209, 0x5A10, HidBus::Unknown}));
    for (const char* bad : {"", "0003", "0003:1209", "0003:zz:5A10", "0003:00011209:00005A10"}) {
        EXPECT_FALSE(idsFromHidId(bad)) << bad;
    }
    EXPECT_EQ(
        idsFromDevpath(
            "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.1/0003:1209:5A11.0004/hidraw/hidraw3"),
        (HidIds{0x1209, 0x5A11, device::HidBus::Usb}));
    EXPECT_EQ(idsFromDevpath("/devices/virtual/misc/uhid/0005:1209:5A12.0007/hidraw/hidraw5"),
              (HidIds{0x1209, 0x5A12, device::HidBus::Bluetooth}));
    EXPECT_FALSE(idsFromDevpath("/devices/virtual/misc/uhid"));
    EXPECT_FALSE(idsFromDevpath(""));
}

// The descriptor a device with the two vendor collections reports: 0xFF00/1 with input report
// 5 (15 bytes), 0xFF01/1 with feature reports 6 (40 bytes) and 7 (15 bytes).
const std::vector<std::uint8_t> kVendorDescriptor{
    0x06, 0x00, 0xFF, // usage page 0xFF00
    0x09, 0x01,       // usage 1
    0xA1, 0x01,       // collection (application)
    0x85, 0x05,       //   report id 5
    0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95,
    0x0F, 0x09, 0x01, 0x81, 0x02, //   input: 15 bytes
    0xC0,                         // end collection
    0x06, 0x01, 0xFF,             // usage page 0xFF01
    0x09, 0x01, 0xA1, 0x01, 0x85, 0x06, 0x95, 0x28,
    0x09, 0x01, 0xB1, 0x02,                         // feature report 6: 40 bytes
    0x85, 0x07, 0x95, 0x0F, 0x09, 0x01, 0xB1, 0x02, // feature report 7: 15 bytes
    0xC0,
};

TEST(HidDescriptor, InputReportLengthOfOneCollection) {
    EXPECT_EQ(inputReportLength(kVendorDescriptor, 0xFF00, 1), 16);
    EXPECT_EQ(inputReportLength(kVendorDescriptor, 0xFF01, 1), 0); // feature reports only
    EXPECT_EQ(inputReportLength(kVendorDescriptor, 0xFF00, 2), 0);
    // A boot mouse without report ids: 3 buttons + 5 bits padding, X, Y, wheel.
    const std::vector<std::uint8_t> mouse{
        0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19,
        0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,
        0x95, 0x01, 0x75, 0x05, 0x81, 0x03, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x09,
        0x38, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x03, 0x81, 0x06, 0xC0, 0xC0};
    EXPECT_EQ(inputReportLength(mouse, 0x0001, 0x0002), 4);
    // Cut anywhere, the parser neither reads past the end nor invents a length.
    for (std::size_t n = 0; n < kVendorDescriptor.size(); ++n) {
        EXPECT_LE(inputReportLength(std::span(kVendorDescriptor).first(n), 0xFF00, 1), 16);
    }
}

} // namespace
} // namespace glide::platform
