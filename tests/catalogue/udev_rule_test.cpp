// The udev rule and the AppStream ids made from the catalogue: every mouse and receiver once,
// Bluetooth lines for the wired mice only, ids that did not parse left out.
#include "catalogue/udev_rule.h"

#include <gtest/gtest.h>

namespace glide::catalogue {
namespace {

// A mouse, its receiver, the mouse listed twice, and an entry whose id does not parse.
constexpr const char* kCatalogue = R"({"NDevice": [
  {"DevType": 1, "Vid": "1209", "Pid": "5A10", "DevName": "M1", "isUSB": 1},
  {"DevType": 1, "Vid": "1209", "Pid": "5A11", "DevName": "M1 Wireless", "isUSB": 0},
  {"DevType": 1, "Vid": "1209", "Pid": "5a10", "DevName": "M1 again", "isUSB": 1},
  {"DevType": 1, "Vid": "1209", "Pid": "zz", "DevName": "Broken", "isUSB": 1},
  {"DevType": 2, "Vid": "1209", "Pid": "5B00", "DevName": "Not a mouse", "isUSB": 1}
]})";

TEST(UdevRule, CoversEachDeviceOnceAndTheWiredMiceOverBluetooth) {
    const DeviceCatalogue cat = DeviceCatalogue::parse(kCatalogue);
    ASSERT_EQ(cat.entries.size(), 5u) << cat.error;
    const std::vector<UsbId> ids = usbIds(cat);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], (UsbId{0x1209, 0x5A10, false, "M1"}));
    EXPECT_EQ(ids[1], (UsbId{0x1209, 0x5A11, true, "M1 Wireless"}));

    const std::string rule = udevRuleText(cat);
    const auto count = [&](const std::string& s) {
        std::size_t n = 0;
        for (std::size_t at = rule.find(s); at != std::string::npos; at = rule.find(s, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(count("ATTRS{idVendor}==\"1209\", ATTRS{idProduct}==\"5a10\", TAG+=\"uaccess\""), 1u);
    EXPECT_EQ(count("ATTRS{idProduct}==\"5a11\""), 1u);
    EXPECT_EQ(count("KERNELS==\"0005:1209:5A10.*\", TAG+=\"uaccess\""), 1u);
    EXPECT_EQ(count("0005:1209:5A11"), 0u); // a receiver has no Bluetooth side
    EXPECT_EQ(count("5b00"), 0u);
    EXPECT_EQ(count("SUBSYSTEM==\"hidraw\""), 3u);

    EXPECT_EQ(usbModaliases(cat),
              (std::vector<std::string>{"usb:v1209p5A10d*", "usb:v1209p5A11d*"}));
}

} // namespace
} // namespace glide::catalogue
