/*
 * Checks that names stored as encrypted JSON in Home/Icons/ble.json come out as one comma-joined
 * string. Most tests encrypt a text of their own with a fixed pass phrase, write it into a
 * temporary folder and load it again. A file that cannot be read, decrypted or understood gives an
 * empty string, and no decrypted copy may stay on disk after a load. BleNameList adds a delayed
 * read whose result is kept, and the last test loads the shipped file.
 */
#include "catalogue/ble_device_list.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace glide::catalogue {
namespace {

using glide::testing::TempDir;
namespace fs = std::filesystem;

constexpr std::string_view kPass = "test pass phrase";

// Each call overwrites the same file, so one temporary folder can serve a whole table of cases.
std::string namesFrom(const TempDir& dir, const std::string& fileBytes) {
    dir.write("res/Home/Icons/ble.json", fileBytes);
    return LoadBleNames(dir / "res", kPass);
}

void expectNoPlaintextLeft(const TempDir& dir) {
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        EXPECT_EQ(e.path().filename().string().find(".temp"), std::string::npos) << e.path();
    }
}

TEST(BleDeviceList, NamesAreJoinedInOrder) {
    TempDir dir;
    // An element that is not a string is skipped and the rest kept, so ["a", 5, "b"] gives "a,b";
    // a wrong shape around the list empties the result.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"bleString": ["GM-1 BLE", "R210 BLE"]})", "GM-1 BLE,R210 BLE"},
        {R"({"bleString": ["only"]})", "only"},
        {R"({"bleString": []})", ""},
        {R"({"bleString": ["a", 5, "b"]})", "a,b"},
        {R"({"other": ["a"]})", ""},
        {R"(["a"])", ""},
        {R"({"bleString": "a"})", ""},
        {R"({"bleString": ["a")", ""}, // does not parse
    };
    for (const auto& [json, expect] : cases) {
        EXPECT_EQ(namesFrom(dir, encryptBleList(json, kPass)), expect) << json;
    }
    expectNoPlaintextLeft(dir);
}

TEST(BleDeviceList, FilesThatDoNotDecryptGiveAnEmptyList) {
    TempDir dir;
    const std::string good = encryptBleList(R"({"bleString": ["x"]})", kPass);
    EXPECT_EQ(namesFrom(dir, std::string(16, '\x01')), ""); // IV only: the final block is missing
    EXPECT_EQ(namesFrom(dir, ""), "");
    EXPECT_EQ(namesFrom(dir, good.substr(0, good.size() - 1)), "");
    EXPECT_EQ(LoadBleNames(dir / "absent", kPass), "");
    dir.write("res/Home/Icons/ble.json", good);
    // The file itself is intact here, so only the pass phrase can cause the empty result.
    EXPECT_EQ(LoadBleNames(dir / "res", "wrong pass phrase"), "");
    expectNoPlaintextLeft(dir);
    EXPECT_FALSE(decryptBleList(std::string(16, '\0'), kPass));
}

TEST(BleDeviceList, EncryptionIsDeterministicAndIvsDifferPerList) {
    const std::string a = encryptBleList(R"({"bleString": ["a"]})", kPass);
    EXPECT_EQ(a, encryptBleList(R"({"bleString": ["a"]})", kPass));
    // The first 16 bytes are the IV. Equal lists encrypt equally, so it cannot be random, but it
    // must still change with the content.
    const std::string b = encryptBleList(R"({"bleString": ["b"]})", kPass);
    EXPECT_NE(a.substr(0, 16), b.substr(0, 16));
    EXPECT_EQ(*decryptBleList(a, kPass), R"({"bleString": ["a"]})");
}

TEST(BleDeviceList, DecryptFileAppendsTempWhenPathsAreEqual) {
    TempDir dir;
    const auto path = dir.write("ble.json", encryptBleList(R"({"bleString":[]})", kPass));
    // With equal paths the output goes to ble.json.temp, so the encrypted source is not
    // overwritten.
    ASSERT_TRUE(DecryptFile(path, path, kPass));
    EXPECT_EQ(glide::testing::readFile(dir / "ble.json.temp"), R"({"bleString":[]})");
    EXPECT_FALSE(DecryptFile(dir / "absent", dir / "out", kPass));
}

TEST(BleDeviceList, TheNameListReadsTheFileWhenFirstAskedAndOnlyThen) {
    TempDir dir;
    const BleNameList list(dir / "res", kPass);
    dir.write("res/Home/Icons/ble.json", encryptBleList(R"({"bleString": ["a", "b"]})", kPass));
    EXPECT_EQ(list.names(), "a,b"); // the file came after the list was made
    // With the file gone, the second answer can only come from memory.
    fs::remove(dir / "res/Home/Icons/ble.json");
    EXPECT_EQ(list.names(), "a,b");
}

TEST(BleDeviceList, ShippedListDecryptsWithTheBuildPassPhrase) {
    EXPECT_EQ(LoadBleNames(glide::testing::shippedRoot() / "res"), "GM-1 BLE,R210 BLE,R260 BLE");
}

} // namespace
} // namespace glide::catalogue
