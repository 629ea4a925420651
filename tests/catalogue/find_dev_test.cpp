/*
 * Checks how FindDev matches HID collections against the catalogue and keeps one record per entry,
 * addressed by the entry's index. TableBackend takes the place of the system: a test fills its
 * list of collections, the scanner enumerates it, and successful opens are noted with path and
 * access, so a test can also prove that nothing was opened. A record needs a read and a write
 * collection, either on one node or on two nodes of the same physical device. The last test
 * follows a record through arrival and removal up to releaseHandles, which has to come after the
 * removal.
 */
#include "catalogue/find_dev.h"

#include <gtest/gtest.h>
#include <set>

namespace glide::catalogue {
namespace {

using device::HidAccess;
using device::HidDeviceInfo;

// Answers feature report 7 alone, with a value chosen by the test. The other calls do nothing, as
// no test here reads input or writes through the handle.
class StubHandle final : public device::HidHandle {
public:
    explicit StubHandle(std::uint16_t report7) : report7_(report7) {}
    bool setFeature(std::span<const std::uint8_t>) override { return true; }
    int getFeature(std::span<std::uint8_t> report) override {
        // The caller states the wanted report in byte 0. The size is compared first, so byte 0 of
        // an empty buffer is never read.
        if (report.size() == kReport7Size && report[0] == kReport7Id) {
            // The value goes out low byte first: 0xBEEF puts 0xEF into byte 14 and 0xBE into byte
            // 15, and the scanner has to join them in that order.
            report[14] = static_cast<std::uint8_t>(report7_ & 0xFF);
            report[15] = static_cast<std::uint8_t>(report7_ >> 8);
            return static_cast<int>(report.size());
        }
        return -1;
    }
    int readInput(std::span<std::uint8_t>, int) override { return 0; }
    void cancelRead() override {}

private:
    std::uint16_t report7_;
};

// An empty `device` means that the physical device is unknown, which rules out pairing two nodes.
HidDeviceInfo collection(std::string path, std::uint16_t vid, std::uint16_t pid,
                         std::string product, std::uint16_t page, std::uint16_t usage,
                         std::string device = "") {
    HidDeviceInfo info;
    info.path = std::move(path);
    info.vendorId = vid;
    info.productId = pid;
    info.productString = std::move(product);
    info.usagePage = page;
    info.usage = usage;
    // Just the read collection has an input length, so a record showing 20 took it from the read
    // side and not from the write side.
    info.inputReportLength = page == kReadUsagePage ? 20 : 0;
    info.physicalDevice = std::move(device);
    return info;
}

// Collections as a table; opening a path listed in `failing` fails.
class TableBackend final : public device::HidBackend {
public:
    std::vector<HidDeviceInfo> collections;
    std::set<std::string> failing;
    std::vector<std::pair<std::string, HidAccess>> opened;

    std::vector<HidDeviceInfo> enumerate() override { return collections; }
    std::unique_ptr<device::HidHandle> open(const std::string& path, HidAccess access) override {
        // A failed open returns before the note is made, so `opened` lists successful opens only.
        if (failing.count(path) != 0) {
            return nullptr;
        }
        opened.emplace_back(path, access);
        return std::make_unique<StubHandle>(0xBEEF);
    }
    // Hotplug does nothing here; the tests call onArrival and onRemoval themselves.
    void setHotplugSink(std::function<void(const device::HotplugEvent&)>) override {}
    void pollHotplug() override {}
    [[nodiscard]] int hotplugFd() const override { return -1; }

    // Adds one node that holds both collections, as they share the path. `readUsage` alters the
    // read collection alone, which lets a test spoil the match on that side.
    void addDevice(const std::string& path, std::uint16_t vid, std::uint16_t pid,
                   const std::string& product, std::uint16_t readUsage = 1,
                   device::HidBus bus = device::HidBus::Usb) {
        // Elements of a braced list are const, so `auto info` takes a copy that the loop may
        // change and move from.
        for (auto info : {collection(path, vid, pid, product, kReadUsagePage, readUsage),
                          collection(path, vid, pid, product, kWriteUsagePage, 1)}) {
            info.bus = bus;
            collections.push_back(std::move(info));
        }
    }
};

// The first three lists run in parallel: the product id at position i belongs to the vendor id and
// name at position i. With cmpStr 0 the product string plays no part in the match; with 1 it has
// to be among `serials`.
CatalogueEntry entry(std::vector<std::uint16_t> pids, std::vector<std::uint16_t> vids,
                     std::vector<std::string> names, int cmpStr = 0,
                     std::vector<std::string> serials = {}, int type = kDevTypeMouse) {
    CatalogueEntry e;
    e.devType = type;
    e.productIds = std::move(pids);
    e.vendorIds = std::move(vids);
    e.devNames = std::move(names);
    e.devCmpStr = cmpStr;
    e.productStrings = std::move(serials);
    return e;
}

TEST(FindDev, TwoProductIdsOfOneEntryEachMatchWithTheirName) {
    DeviceCatalogue cat;
    cat.entries.push_back(entry({0x5A11, 0x5A12}, {0x1209, 0x1209}, {"First", "Second"}));
    // std::pair{0x5A11, "First"} holds an int, hence the cast to 16 bits below. Backend and
    // scanner are new in each round, so `opened` shows the opens of that round alone.
    for (const auto& [pid, name] : {std::pair{0x5A11, "First"}, std::pair{0x5A12, "Second"}}) {
        TableBackend backend;
        backend.addDevice("/dev/hidraw1", 0x1209, static_cast<std::uint16_t>(pid), "x");
        FindDev scanner(backend, cat);
        ASSERT_TRUE(scanner.OpenDeviceRecord(0));
        EXPECT_EQ(scanner.record(0).matchedName, name);
        EXPECT_EQ(scanner.record(0).inputReportLength, 20);
        // The same node is opened twice, for reading first and for writing second. The comparison
        // also fails if any further open took place.
        EXPECT_EQ(backend.opened,
                  (std::vector<std::pair<std::string, HidAccess>>{
                      {"/dev/hidraw1", HidAccess::Read}, {"/dev/hidraw1", HidAccess::Write}}));
    }
}

TEST(FindDev, MismatchesOpenNothing) {
    struct Case {
        const char* name;
        std::uint16_t vid, pid, readUsage;
        const char* product;
    };
    // Each row differs in one point from vendor 0x1209, product 0x5A10, read usage 1 and string
    // "GM-1", which would match.
    const Case cases[] = {
        {"usage 2 instead of 1", 0x1209, 0x5A10, 2, "GM-1"},
        {"other vendor", 0x1208, 0x5A10, 1, "GM-1"},
        {"vendor and product from different positions", 0x1209, 0x5A99, 1, "GM-1"},
        {"product string not listed", 0x1209, 0x5A10, 1, "Imposter"},
    };
    DeviceCatalogue cat;
    // The valid pairs are 0x1209 with 0x5A10 and 0x1300 with 0x5A99. Vendor 0x1209 with product
    // 0x5A99 mixes positions 0 and 1, so it must not match although both ids are listed.
    cat.entries.push_back(entry({0x5A10, 0x5A99}, {0x1209, 0x1300}, {"a", "b"}, 1, {"GM-1"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableBackend backend;
        backend.addDevice("/dev/hidraw0", c.vid, c.pid, c.product, c.readUsage);
        FindDev scanner(backend, cat);
        EXPECT_FALSE(scanner.OpenDeviceRecord(0));
        EXPECT_FALSE(scanner.record(0).present);
        // The decision has to come from the enumerated data alone, before any node is opened.
        EXPECT_TRUE(backend.opened.empty());
    }
}

TEST(FindDev, CollectionsOnTheBluetoothBusAreNeverTaken) {
    DeviceCatalogue cat;
    cat.entries.push_back(entry({0x5A10}, {0x1209}, {"GM-1"}));
    TableBackend backend;
    backend.addDevice("/dev/hidraw3", 0x1209, 0x5A10, "GM-1 BLE", 1, device::HidBus::Bluetooth);
    FindDev scanner(backend, cat);
    EXPECT_FALSE(scanner.OpenDeviceRecord(0));
    EXPECT_FALSE(scanner.onArrival(0x1209, 0x5A10, device::HidBus::Bluetooth));
    backend.addDevice("/dev/hidraw4", 0x1209, 0x5A10, "GM-1"); // and the cable
    // A matching USB node is present by now, yet an arrival on Bluetooth must not lead to it being
    // opened.
    EXPECT_FALSE(scanner.onArrival(0x1209, 0x5A10, device::HidBus::Bluetooth));
    EXPECT_TRUE(backend.opened.empty());
    // The same ids arriving over USB take hidraw4, although the Bluetooth node hidraw3 comes first
    // in the list.
    EXPECT_EQ(scanner.onArrival(0x1209, 0x5A10, device::HidBus::Usb),
              std::optional<std::size_t>(0));
    EXPECT_EQ(scanner.record(0).path, "/dev/hidraw4");
}

TEST(FindDev, ACollectionThatFailsToOpenDoesNotEndTheScan) {
    DeviceCatalogue cat;
    cat.entries.push_back(entry({0x5A10}, {0x1209}, {"GM-1"}));
    TableBackend backend;
    // Sixty foreign devices stand before the match, so a scan that stops after a fixed small
    // number of collections would fail.
    for (int i = 0; i < 60; ++i) {
        backend.addDevice("/dev/other" + std::to_string(i), 0x046D, 0x1000, "");
    }
    backend.addDevice("/dev/hidraw57", 0x1209, 0x5A10, "GM-1");
    backend.addDevice("/dev/hidraw58", 0x1209, 0x5A10, "GM-1");
    // hidraw57 matches and is listed first, but its open fails. The scan has to go on to hidraw58
    // and not report the entry as absent.
    backend.failing.insert("/dev/hidraw57");
    FindDev scanner(backend, cat);
    ASSERT_TRUE(scanner.OpenDeviceRecord(0));
    EXPECT_EQ(scanner.record(0).path, "/dev/hidraw58");
}

TEST(FindDev, CollectionsOnTwoNodesPairWithinTheirPhysicalDevice) {
    DeviceCatalogue cat;
    cat.entries.push_back(entry({0x5A11}, {0x1209}, {"GM-1 Wireless"}));
    // Ids and usage are the same for all nodes, so only the page and the physical device tell them
    // apart.
    const auto node = [](std::string path, std::uint16_t page, std::string device) {
        return collection(std::move(path), 0x1209, 0x5A11, "", page, 1, std::move(device));
    };
    struct Case {
        const char* name;
        std::vector<HidDeviceInfo> collections;
        const char* read;
        const char* write; // "" when nothing may be found
    };
    // In the crosswise case, joining the first read node with the first write node would give
    // hidraw5 and hidraw4, which belong to two receivers. The right partner of hidraw5 is hidraw6,
    // as both sit on usb1/1-2. In the third case hidraw8 wins although a complete pair is listed
    // before it.
    const Case cases[] = {
        {"one receiver, one collection per node",
         {node("/dev/hidraw4", kReadUsagePage, "usb1/1-2"),
          node("/dev/hidraw5", kWriteUsagePage, "usb1/1-2")},
         "/dev/hidraw4", "/dev/hidraw5"},
        {"two such receivers, listed crosswise: never mixed",
         {node("/dev/hidraw4", kWriteUsagePage, "usb1/1-3"),
          node("/dev/hidraw5", kReadUsagePage, "usb1/1-2"),
          node("/dev/hidraw6", kWriteUsagePage, "usb1/1-2"),
          node("/dev/hidraw7", kReadUsagePage, "usb1/1-3")},
         "/dev/hidraw5", "/dev/hidraw6"},
        {"a node holding both is preferred over a pair of nodes",
         {node("/dev/hidraw2", kReadUsagePage, "usb1/1-2"),
          node("/dev/hidraw3", kWriteUsagePage, "usb1/1-2"),
          node("/dev/hidraw8", kReadUsagePage, "usb1/1-4"),
          node("/dev/hidraw8", kWriteUsagePage, "usb1/1-4")},
         "/dev/hidraw8", "/dev/hidraw8"},
        {"two nodes of different devices are not one mouse",
         {node("/dev/hidraw4", kReadUsagePage, "usb1/1-2"),
          node("/dev/hidraw5", kWriteUsagePage, "usb1/1-3")},
         "", ""},
        {"nodes whose device is unknown are not paired",
         {node("/dev/hidraw4", kReadUsagePage, ""),
          node("/dev/hidraw5", kWriteUsagePage, "")},
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableBackend backend;
        backend.collections = c.collections;
        FindDev scanner(backend, cat);
        EXPECT_EQ(scanner.OpenDeviceRecord(0), *c.read != '\0');
        // After a scan without a match both paths have to be empty, which the "" in the table
        // stands for.
        EXPECT_EQ(scanner.record(0).path, c.read);
        EXPECT_EQ(scanner.record(0).writePath, c.write);
        if (*c.read != '\0') {
            EXPECT_EQ(backend.opened, (std::vector<std::pair<std::string, HidAccess>>{
                                          {c.read, HidAccess::Read}, {c.write, HidAccess::Write}}));
        }
    }
}

TEST(FindDev, ARemovalOfEitherNodeEndsTheRecord) {
    DeviceCatalogue cat;
    cat.entries.push_back(entry({0x5A11}, {0x1209}, {"GM-1 Wireless"}));
    for (const char* gone : {"/dev/hidraw4", "/dev/hidraw5"}) {
        TableBackend backend;
        backend.collections = {
            collection("/dev/hidraw4", 0x1209, 0x5A11, "", kReadUsagePage, 1, "usb1/1-2"),
            collection("/dev/hidraw5", 0x1209, 0x5A11, "", kWriteUsagePage, 1, "usb1/1-2")};
        FindDev scanner(backend, cat);
        ASSERT_TRUE(scanner.OpenDeviceRecord(0));
        // The ids are 0 here, so the path alone has to identify the record, whether it is the read
        // node or the write node that went away.
        EXPECT_EQ(scanner.onRemoval(gone, 0, 0), (std::vector<std::size_t>{0})) << gone;
    }
}

TEST(FindDev, NonMiceReadFeatureReport7) {
    DeviceCatalogue cat;
    // Type 3 differs from kDevTypeMouse, which entry() uses by default, so this entry takes the
    // branch that reads report 7.
    cat.entries.push_back(entry({0x1111}, {0x1209}, {"Pad"}, 0, {}, 3));
    cat.entries.push_back(entry({0x5A10}, {0x1209}, {"GM-1"}));
    TableBackend backend;
    backend.addDevice("/dev/hidraw3", 0x1209, 0x1111, "");
    backend.addDevice("/dev/hidraw4", 0x1209, 0x5A10, "");
    device::VirtualPacer pacer;
    device::DeviceLink link(pacer, nullptr);
    FindDev scanner(backend, cat, &link);
    EXPECT_EQ(scanner.scanAll(), 2);
    EXPECT_EQ(scanner.record(0).report7Value, 0xBEEF);
    // The stub would answer 0xBEEF for the mouse as well, so 0 proves that its report 7 value
    // wasn't taken.
    EXPECT_EQ(scanner.record(1).report7Value, 0);
    // The pad became the current device to be read; opening the mouse changed nothing.
    EXPECT_EQ(link.writeHandle(), scanner.record(0).writeHandle.get());
}

TEST(FindDev, ArrivalAndRemovalFollowTheIds) {
    DeviceCatalogue cat;
    cat.entries.push_back(entry({0x5A10}, {0x1209}, {"GM-1"}));
    cat.entries.push_back(entry({0x5A11}, {0x1209}, {"GM-1 Wireless"}));
    TableBackend backend;
    FindDev scanner(backend, cat);
    EXPECT_EQ(scanner.scanAll(), 0);

    backend.addDevice("/dev/hidraw9", 0x1209, 0x5A11, "");
    // The node was added after the first scan, so the arrival has to enumerate again. The result
    // is the index of the catalogue entry, 1 for the second.
    EXPECT_EQ(scanner.onArrival(0x1209, 0x5A11), std::optional<std::size_t>(1));
    EXPECT_EQ(scanner.onArrival(0x1209, 0x5A11), std::nullopt); // already present
    EXPECT_EQ(scanner.onArrival(0x1209, 0x7777), std::nullopt);
    EXPECT_TRUE(scanner.record(1).present);

    // The ids fit but the path is another one: a removal must not end a record whose own nodes are
    // still there.
    EXPECT_TRUE(scanner.onRemoval("/dev/hidraw2", 0x1209, 0x5A11).empty());
    EXPECT_EQ(scanner.onRemoval("/dev/hidraw9", 0, 0), (std::vector<std::size_t>{1}));
    EXPECT_FALSE(scanner.record(1).present);
    EXPECT_NE(scanner.record(1).readHandle, nullptr); // kept until the device thread ended
    // A device thread works with the raw handle pointer, so this call has to wait until that
    // thread has ended; a removal by itself only clears `present`.
    scanner.releaseHandles(1);
    EXPECT_EQ(scanner.record(1).readHandle, nullptr);
}

} // namespace
} // namespace glide::catalogue
