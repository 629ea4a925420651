/*
 * Checks how the device catalogue gets from a zip archive to usable entries. Entry names are
 * tested first, then parsing of the JSON text, then the full load, which extracts Ndevice.json
 * beside the archive, parses it and adds product names from the device folders' INI files. An
 * entry whose folder leads outside is dropped by itself, while broken JSON or a number out of
 * range empties the catalogue and sets its error. The last test runs the shipped data through the
 * same load.
 */
#include "catalogue/device_catalogue.h"
#include "catalogue/feature_profile.h"
#include "catalogue/zip_entry_name.h"
#include "config/mouse_config.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

namespace glide::catalogue {
namespace {

using glide::testing::readFile;
using glide::testing::TempDir;
namespace fs = std::filesystem;

// Writes a zip with the given (name, bytes) entries, names taken as they are.
void writeZip(const fs::path& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    fs::create_directories(path.parent_path());
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        // The assertion leaves only this helper, so a failed entry is recorded while the calling
        // test goes on. Unsafe names are stored unchanged, which the tests on extraction depend
        // on.
        ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, 6, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

// Three entries, of which two survive: the folder "../escape" removes the last. The second packs
// two devices into comma lists, with a space and a 0x prefix among its ids to exercise the parser.
constexpr const char* kTwoEntries = R"({"NDevice": [
  {"DevType": 1, "Pid": "5A10", "Vid": "1209", "Ser": "GM-1", "isUSB": 1, "DevName": "GM-1",
   "DevFolder": "MouseA", "DevCmpStr": 1, "DevNO": 0, "Padding": [1, 2, 3, 4], "Width": 9},
  {"DevType": 1, "Pid": "5A11, 0x5a12", "Vid": "1209,1209", "Ser": "A Receiver,B Receiver",
   "isUSB": 0, "DevName": "Wireless A,Wireless B", "DevFolder": "MouseA"},
  {"DevType": 1, "Pid": "5A13", "Vid": "1209", "DevFolder": "../escape"}
]})";

TEST(ZipEntryName, RefusesEveryNameThatLeavesItsFolder) {
    // Both slash kinds separate parts, even mixed in one name. A part is refused when it is empty,
    // "." or "..", while "..x" is an ordinary name and passes. A leading separator or a drive
    // letter is refused too.
    const std::pair<const char*, bool> cases[] = {
        {"Ndevice.json", true},
        {"sub/Ndevice.json", true},
        {"a\\b.json", true},
        {"..x/y", true},
        {"", false},
        {"../x", false},
        {"..\\x", false},
        {"a/../x", false},
        {"a\\..\\x", false},
        {"a/..\\x", false},
        {"a\\../x", false},
        {"a/..", false},
        {"/etc/passwd", false},
        {"\\x", false},
        {"C:x", false},
        {"c:\\x", false},
        {"a//b", false},
        {"./a", false},
        {"a/./b", false},
        {"a/", false},
        {"..", false},
    };
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(isSafeEntryName(name), safe) << '"' << name << '"';
    }
    // The explicit length keeps the embedded zero byte; built from a plain literal, the view would
    // end after "a" and look like a good name.
    EXPECT_FALSE(isSafeEntryName(std::string_view("a\0b", 3)));
}

TEST(DeviceCatalogue, ParsesEntriesAndPairsIds) {
    const DeviceCatalogue cat = DeviceCatalogue::parse(kTwoEntries);
    ASSERT_TRUE(cat.error.empty()) << cat.error;
    ASSERT_EQ(cat.entries.size(), 2u);
    const CatalogueEntry& wired = cat.entries[0];
    EXPECT_EQ(wired.productIds, (std::vector<std::uint16_t>{0x5A10}));
    EXPECT_EQ(wired.padding, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(wired.devCmpStr, 1);
    const CatalogueEntry& dongle = cat.entries[1];
    // Products, vendors and names belong together by position, so index 1 must describe the same
    // device in every list.
    EXPECT_EQ(dongle.productIds, (std::vector<std::uint16_t>{0x5A11, 0x5A12}));
    EXPECT_EQ(dongle.vendorIds, (std::vector<std::uint16_t>{0x1209, 0x1209}));
    EXPECT_EQ(dongle.devNames, (std::vector<std::string>{"Wireless A", "Wireless B"}));
    EXPECT_EQ(dongle.productStrings[1], "B Receiver");
}

TEST(DeviceCatalogue, AFolderOutsideTheDeviceFoldersLeavesItsEntryOut) {
    // "a/../../b" starts inside and leaves only at its second "..", so looking at the beginning of
    // the path is not enough. The good entry beside it must survive, which shows that only the
    // offending one is dropped.
    for (const char* folder : {"/etc", "../../outside", "a/../../b", "C:/x"}) {
        const std::string text = std::string(R"({"NDevice":[{"DevType":1,"DevFolder":")") + folder +
                                 R"("},{"DevType":1,"DevFolder":"MouseA"}]})";
        const DeviceCatalogue cat = DeviceCatalogue::parse(text);
        ASSERT_EQ(cat.entries.size(), 1u) << folder;
        EXPECT_EQ(cat.entries[0].devFolder, "MouseA");
    }
}

TEST(DeviceCatalogue, NumbersOutsideTheIntRangeAreAnError) {
    // 2147483648 is one more than the largest 32-bit int, the closest miss; the others lie far
    // outside on both sides. The error has to name the key at fault.
    for (const char* value : {"1e300", "-1e300", "3000000000", "-3000000000", "2147483648"}) {
        const DeviceCatalogue cat = DeviceCatalogue::parse(
            std::string(R"({"NDevice":[{"DevType":)") + value + R"(,"DevFolder":"MouseA"}]})");
        EXPECT_TRUE(cat.entries.empty()) << value;
        EXPECT_NE(cat.error.find("DevType"), std::string::npos) << value << ": " << cat.error;
    }
    const DeviceCatalogue pad =
        DeviceCatalogue::parse(R"({"NDevice":[{"DevType":1,"Padding":[1,2,1e40,4]}]})");
    EXPECT_NE(pad.error.find("Padding"), std::string::npos) << pad.error;
}

TEST(DeviceCatalogue, HexIdListsKeepTheirPositions) {
    // Blanks and a 0x prefix are accepted. "zz", the empty item and "12345", which needs more than
    // 16 bits, each become 0 instead of vanishing, so the 1 stays at index 5 and pairing by
    // position still works.
    EXPECT_EQ(parseHexIdList(" 5a10 ,0X5A11,zz,,12345,1"),
              (std::vector<std::uint16_t>{0x5A10, 0x5A11, 0, 0, 0, 1}));
    EXPECT_TRUE(parseHexIdList("").empty());
}

TEST(DeviceCatalogue, BrokenJsonGivesAnEmptyCatalogueWithTheReadersError) {
    // Some of these are valid JSON with the wrong shape, and they must report an error just like
    // text that does not parse.
    const char* broken[] = {
        "",
        "{",
        "[]",
        R"({"NDevice": 3})",
        R"({"NDevice": [{"DevType": "one"}]})",
        R"({"NDevice": [{"Pid": 5}]})",
        R"({"Other": []})",
    };
    for (const char* text : broken) {
        const DeviceCatalogue cat = DeviceCatalogue::parse(text);
        EXPECT_TRUE(cat.entries.empty()) << text;
        EXPECT_FALSE(cat.error.empty()) << text;
    }
}

TEST(DeviceCatalogue, LoadsTheArchiveAndReadsProductNames) {
    TempDir dir;
    const fs::path res = dir / "res";
    writeZip(res / "Home/Icons/Ndevice.zip", {{"Ndevice.json", kTwoEntries}});
    // Both surviving entries use the folder MouseA, so this one INI file names them both.
    dir.write("res/MouseDock/MouseA/Config/DeviceFeature.ini", "[Init]\nPRODUCTNAME=GM-1\n");
    dir.write("escape/Config/DeviceFeature.ini", "[Init]\nPRODUCTNAME=outside\n");

    const DeviceCatalogue cat = DeviceCatalogue::load(res);
    ASSERT_EQ(cat.entries.size(), 2u) << cat.error; // "../escape" is left out, never followed
    EXPECT_EQ(cat.entries[0].productName, "GM-1");
    EXPECT_EQ(cat.entries[1].productName, "GM-1");
    EXPECT_EQ(readFile(res / "Home/Icons/Ndevice.json"), kTwoEntries);
    EXPECT_FALSE(fs::exists(res / "file_error.txt"));
}

TEST(DeviceCatalogue, HostileEntryNamesWriteNothingOutsideTheirFolder) {
    TempDir dir;
    const fs::path res = dir / "res";
    // The first entry has the wanted file name behind "../" and an empty device list. If its
    // folder part were merely cut off, it could stand in for the real one; the two entries
    // expected below show that the last one was read.
    writeZip(res / "Home/Icons/Ndevice.zip", {{"../Ndevice.json", "{\"NDevice\":[]}"},
                                              {"/tmp/glide-evil.json", "x"},
                                              {"..\\..\\evil.json", "x"},
                                              {"C:evil.json", "x"},
                                              {"Ndevice.json", kTwoEntries}});
    const DeviceCatalogue cat = DeviceCatalogue::load(res);
    EXPECT_EQ(cat.entries.size(), 2u);
    EXPECT_FALSE(fs::exists(res / "Home/Ndevice.json"));
    EXPECT_FALSE(fs::exists("/tmp/glide-evil.json"));
    EXPECT_FALSE(fs::exists(dir / "evil.json"));
    // Only the archive and the one extracted file are in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(res / "Home/Icons"), fs::directory_iterator()),
              2);
}

TEST(DeviceCatalogue, BrokenOrMissingArchivesGiveEmptyCatalogueAndErrorFile) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& res);
    };
    const Case cases[] = {
        {"missing",
         [](const fs::path&) {
         }},
        {"garbage",
         [](const fs::path& res) {
             fs::create_directories(res / "Home/Icons");
             std::FILE* f = std::fopen((res / "Home/Icons/Ndevice.zip").c_str(), "wb");
             // The text begins with the signature of a zip's local file header, so a look at the
             // first four bytes would not unmask it.
             std::fputs("PK\x03\x04 this is not a zip archive", f);
             std::fclose(f);
         }},
        {"only an unsafe copy",
         [](const fs::path& res) {
             // The content is good but its only name is unsafe, so this must count as a missing
             // file.
             writeZip(res / "Home/Icons/Ndevice.zip", {{"../Ndevice.json", kTwoEntries}});
         }},
        {"truncated json",
         [](const fs::path& res) {
             writeZip(res / "Home/Icons/Ndevice.zip", {{"Ndevice.json", "{\"NDevice\": [ {"}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so an error file written by one cannot satisfy the check of
        // the next.
        TempDir dir;
        const fs::path res = dir / "res";
        c.make(res);
        const DeviceCatalogue cat = DeviceCatalogue::load(res);
        EXPECT_TRUE(cat.entries.empty());
        EXPECT_FALSE(cat.error.empty());
        // Here extraction succeeds and only the parser fails, so the error file is not checked for
        // this case.
        if (std::string(c.name) != "truncated json") {
            EXPECT_EQ(readFile(res / "file_error.txt").rfind("[1] ERROR:", 0), 0u);
        }
    }
}

TEST(DeviceCatalogue, ShippedCatalogueListsEveryModel) {
    TempDir dir;
    // Loading extracts into the resource folder, so the test works on a copy and leaves the
    // shipped files alone.
    const auto res = glide::testing::copyShippedRes(dir);
    const DeviceCatalogue cat = DeviceCatalogue::load(res);
    ASSERT_EQ(cat.entries.size(), 6u) << cat.error;
    EXPECT_EQ(cat.entries[0].isUsb, 1);
    EXPECT_EQ(cat.entries[0].productIds.front(), 0x5A10);
    EXPECT_EQ(cat.entries[1].isUsb, 0);
    EXPECT_EQ(cat.entries[1].productIds.front(), 0x5A11);
    EXPECT_EQ(cat.entries[0].productName, "GM-1");
    // Pairs each model folder with the sensor code its feature profile is loaded with. A folder
    // not listed here would keep the 0 set below, so a new model needs its own pair.
    const std::pair<const char*, int> sensorOf[] = {{"MouseA", 7}, {"R210", 4}, {"R260", 6}};
    for (const CatalogueEntry& e : cat.entries) {
        EXPECT_EQ(e.vendorIds, (std::vector<std::uint16_t>{0x1209}));
        EXPECT_EQ(e.devType, kDevTypeMouse);
        EXPECT_FALSE(e.productName.empty()) << e.devFolder;
        // Every model folder holds a configuration that loads and fits its sensor's gears.
        const auto folder = res / "MouseDock" / e.devFolder;
        config::MouseConfig c;
        ASSERT_TRUE(c.load(folder).loaded()) << e.devFolder;
        int sensor = 0;
        for (const auto& [name, code] : sensorOf) {
            sensor = e.devFolder == name ? code : sensor;
        }
        const FeatureProfile p = FeatureProfile::load(folder, sensor);
        for (const auto& profile : c.profiles) {
            for (const auto& level : profile.dpiLevels) {
                // A level's dpi is compared as a gear number, not as a resolution; the gear count
                // itself is still allowed.
                EXPECT_LE(level.dpi, p.gearCount()) << e.devFolder;
            }
        }
    }
    EXPECT_EQ(cat.entries[2].productName, "R210");
    EXPECT_EQ(cat.entries[4].productName, "R260");
}

} // namespace
} // namespace glide::catalogue
