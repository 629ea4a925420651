// Reading back what the mouse holds, against the virtual mouse in virtual time: documents that
// went to the mouse come back as they were for every kind of assignment; a mouse set up
// elsewhere is asked about instead of overwritten, and keeping it leaves its memory as it was;
// the comparison with the documents writes nothing; bad answers lose nothing.
#include "apply_rig.h"
#include "config/adopt_reading.h"
#include "config/first_contact.h"
#include "config/function_texts.h"
#include "settings/ini_file.h"

#include <algorithm>

namespace glide::config {
namespace {

using testing::ApplyRig;
using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kGroupGuid = "907A70C3-1012-4037-B64C-E4228C38FB29";
// A macro of eight key steps (the library's double click would read back as the ready-made one
// that leaves the same image).
constexpr const char* kMacroGuid = "C7A2EA20-B2F1-4C94-AE05-319ACB5C7427";
constexpr int kAllProfiles[] = {0, 1, 2};

// One assignment of the table below: a kind the documents can hold.
struct Assigned {
    const char* kind;
    int button;
    int code;
    bool macro = false;     // bound to the library macro
    std::uint32_t word = 0; // code kDeviceWordCode: the word kept
};

// Every kind of assignment, spread over the three profiles and the model's buttons (1..9 on
// keys, 16 and 17 on the wheel).
const std::vector<std::vector<Assigned>>& assignmentTable() {
    static const std::vector<std::vector<Assigned>> table = {
        {{"mouse button", 1, 3},
         {"disabled", 2, 0},
         {"shortcut (ready-made)", 3, 103},
         {"library macro", 4, 120, true},
         {"media key", 5, 35},
         {"DPI function", 6, 11},
         {"mode select", 7, 24},
         {"lighting function", 8, 21},
         {"keyboard key", 9, 264},
         {"wheel function", 16, 57},
         {"library macro on the wheel", 17, 120, true}},
        {{"rapid fire", 1, 102},
         {"other keys (ready-made)", 2, 100},
         {"last shortcut", 3, 115},
         {"page up", 4, 117},
         {"keyboard key", 5, 300},
         {"word kept from a mouse", 6, kDeviceWordCode, false, 0x0003020CU},
         {"mode function", 7, 50},
         {"wheel left", 16, 58},
         {"wheel down", 17, 56}},
        {{"forward", 1, 5},
         {"lighting on/off", 2, 16},
         {"library macro", 3, 120, true},
         {"media", 4, 29},
         {"DPI cycle", 5, 6},
         {"mode 26", 6, 26}},
    };
    return table;
}

// Documents that differ from the shipped ones in every group of every profile.
void configure(MouseConfig& c) {
    const auto& table = assignmentTable();
    for (std::size_t p = 0; p < table.size(); ++p) {
        for (const Assigned& a : table[p]) {
            ButtonAssignment& b = c.buttonTables[p][static_cast<std::size_t>(a.button)];
            b = {};
            b.code = a.code;
            b.deviceWord = a.word;
            if (a.macro) {
                b.groupGuid = kGroupGuid;
                b.macroGuid = kMacroGuid;
            }
        }
        ProfileSettings& ps = c.profiles[p];
        ps.usbRateIndex = static_cast<int>(p) + 1;
        ps.currentDpiLevel = static_cast<int>(p) + 2;
        for (std::size_t k = 0; k < ps.dpiLevels.size(); ++k) {
            ps.dpiLevels[k].dpi = static_cast<int>(5 * (p + 1) + 7 * k + 1);
            ps.dpiLevels[k].enabled = k <= p + 3 ? 1 : 0;
            ps.dpiLevels[k].colour =
                (ps.dpiLevels[k].colour & 0xFF000000U) |
                (0x0A1B2CU * static_cast<std::uint32_t>(k + p + 1) & 0xFFFFFFU);
        }
        const std::size_t mode = 2 * p + 1;
        c.lighting[p][0].selectedMode = static_cast<int>(mode);
        LightingModeSettings& m = c.lighting[p][mode];
        m.brightness = static_cast<int>(p) + 2;
        m.speed = 4 - static_cast<int>(p);
        m.direction = static_cast<int>(p % 2);
        m.colours[p].enabled = 0;
        m.colours[p + 1].colour = 0x123456U + static_cast<std::uint32_t>(p);
    }
}

// Writes the documents to every profile, and the options a full apply leaves out (DPI
// adjust, Acpan, fast wheel) as their pages do.
void writeEverything(ApplyRig& rig) {
    for (const int p : kAllProfiles) {
        ASSERT_TRUE(rig.switchTo(p).ok());
    }
    for (const GroupItem item : {GroupItem{10, 10}, GroupItem{10, 11}, GroupItem{10, 12}}) {
        rig.flags.markDirty(*dirtyItemFor(item));
        ASSERT_TRUE(rig.request(10).ok());
    }
}

AdvancedValues configuredAdvanced() {
    AdvancedValues a;
    a.savePower = 1;
    a.sleepTime = 3;
    a.straightLine = 1;
    a.rippleCtrl = 1;
    a.smoothLine = 1;
    a.lodHeight = 1;
    a.moveWake = 1;
    a.dpiAdjust = 1;
    a.acpan = 1;
    a.fastWheel = 1;
    a.fastWheelCount = 5;
    a.shortPress = 1;
    return a;
}

MouseConfig shippedConfig(const ApplyRig& rig) {
    MouseConfig c;
    const macros::JsonFile f = macros::readJsonFile(resetMouseConfigFile(rig.folder));
    EXPECT_TRUE(c.fromJson(f.document));
    return c;
}

// The rig's mouse set up by another data folder: the documents and advanced values above
// written to all three profiles, then the rig's own folder as shipped, with signatures of its
// own that the mouse does not carry.
void setUpElsewhere(ApplyRig& rig) {
    configure(rig.config);
    ASSERT_TRUE(configuredAdvanced().write(rig.settings));
    writeEverything(rig);
    fs::copy_file(resetMouseConfigFile(rig.folder), mouseConfigFile(rig.folder),
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(rig.config.load(rig.folder).loaded());
    ASSERT_TRUE(AdvancedValues{}.write(rig.settings));
    SignatureDrawer other(99);
    renewAllSignatures(other, rig.feature, rig.folder);
}

AdoptReport adoptInto(ApplyRig& rig, const MouseReading& reading, MouseConfig& config,
                      AdvancedValues& advanced, std::uint16_t* lightingValue = nullptr) {
    const KeySequences lists = KeySequences::from(rig.keys);
    return adoptReading(reading, {rig.feature, "GM-1", Connection::Cable, lists},
                        {config, advanced, rig.library}, lightingValue);
}

// The frames since the mark that change the mouse (writes, not queries).
int writesSinceMark(const ApplyRig& rig) {
    const auto frames = rig.frames();
    return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                          [](const auto& f) { return (f.command & 0x80) == 0; }));
}

void expectSameButtons(const MouseConfig& got, const MouseConfig& want) {
    for (std::size_t p = 0; p < assignmentTable().size(); ++p) {
        for (const Assigned& a : assignmentTable()[p]) {
            SCOPED_TRACE(std::string(a.kind) + ", profile " + std::to_string(p + 1));
            const ButtonAssignment& g = got.buttonTables[p][static_cast<std::size_t>(a.button)];
            const ButtonAssignment& w = want.buttonTables[p][static_cast<std::size_t>(a.button)];
            EXPECT_EQ(g.code, w.code);
            EXPECT_EQ(g.groupGuid, w.groupGuid);
            EXPECT_EQ(g.macroGuid, w.macroGuid);
            EXPECT_EQ(g.code == kDeviceWordCode ? g.deviceWord : 0U,
                      w.code == kDeviceWordCode ? w.deviceWord : 0U);
        }
    }
}

TEST(AdoptReading, DocumentsComeBackFromTheMouseAsTheyWent) {
    ApplyRig rig;
    configure(rig.config);
    const AdvancedValues advanced = configuredAdvanced();
    ASSERT_TRUE(advanced.write(rig.settings));
    writeEverything(rig);
    const MouseConfig written = rig.config;

    rig.mark = rig.trace.size();
    const MouseReading reading = readMouse(rig.link, rig.feature, kAllProfiles);
    EXPECT_EQ(writesSinceMark(rig), 3); // to profiles 0 and 1, and back to 2
    ASSERT_TRUE(reading.reached);
    EXPECT_EQ(reading.currentProfile, 2);
    EXPECT_TRUE(reading.unanswered().empty()) << reading.unanswered().front();

    MouseConfig back = shippedConfig(rig);
    AdvancedValues backAdvanced;
    const std::size_t groupsBefore = rig.library.groups().size();
    const AdoptReport r = adoptInto(rig, reading, back, backAdvanced);
    EXPECT_EQ(r.profiles, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(r.kept.empty()) << r.kept.front();
    EXPECT_EQ(r.macrosAdded, 0); // the macro was found in the library
    EXPECT_EQ(rig.library.groups().size(), groupsBefore);
    ASSERT_EQ(r.unknownWords.size(), 1u); // the word kept from another mouse stays one
    expectSameButtons(back, written);
    EXPECT_EQ(back.profiles, written.profiles);
    EXPECT_EQ(back.lighting, written.lighting);
    EXPECT_EQ(backAdvanced, advanced);
    EXPECT_EQ(rig.state()["currentProfile"], 2); // switched back
}

TEST(AdoptReading, AMacroTheLibraryLacksComesBackInANewGroup) {
    ApplyRig rig;
    configure(rig.config);
    rig.switchTo(0);
    const macros::MacroEntry* entry = rig.library.FindMacro(kGroupGuid, kMacroGuid);
    ASSERT_NE(entry, nullptr);
    const macros::MacroSteps original = entry->steps;
    ASSERT_TRUE(rig.library.removeAllGroups().done());

    const MouseReading reading = readMouse(rig.link, rig.feature, {});
    MouseConfig back = shippedConfig(rig);
    AdvancedValues adv;
    const AdoptReport r = adoptInto(rig, reading, back, adv);
    // Button 4 and the wheel's down direction play the same image: one macro serves both.
    EXPECT_EQ(r.macrosAdded, 1);
    ASSERT_EQ(rig.library.groups().size(), 1u);
    const macros::MacroGroup& group = rig.library.groups()[0];
    EXPECT_EQ(group.name, kFromMouseGroup);
    ASSERT_EQ(group.macros.size(), 1u);
    const ButtonAssignment& b = back.buttonTables[0][4];
    EXPECT_EQ(b.code, 120);
    EXPECT_EQ(b.groupGuid, group.guid);
    EXPECT_EQ(back.buttonTables[0][17].macroGuid, b.macroGuid);
    const macros::MacroEntry* made = rig.library.FindMacro(b.groupGuid, b.macroGuid);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "Profile 1 key 4");
    EXPECT_EQ(made->steps.loopMode(), original.loopMode());
    EXPECT_TRUE(device::sameImage(macros::ConvertStepsForDevice(made->steps),
                                  macros::ConvertStepsForDevice(original)));
    // The library saved the new group.
    macros::MacroLibrary again(rig.library.file());
    ASSERT_TRUE(again.Load().loaded());
    EXPECT_EQ(again.groups(), rig.library.groups());
}

TEST(FirstContact, AMouseSetUpElsewhereIsAskedAboutAndKeptAsItIs) {
    ApplyRig rig;
    setUpElsewhere(rig);
    const Json before = rig.state();

    // The first full apply of the window asks instead of writing.
    rig.device.askOnFirstContact = true;
    rig.flags.setRequest(kFullApplyBit | 2, 0);
    const ApplyReport asked = rig.apply();
    EXPECT_EQ(asked.path, ApplyPath::FirstContact);
    EXPECT_EQ(writesSinceMark(rig), 0);
    EXPECT_EQ(rig.state(), before);

    // Keep: read every profile, take it in, save, then mark the mouse as holding it.
    rig.mark = rig.trace.size();
    const MouseReading reading = readMouse(rig.link, rig.feature, kAllProfiles);
    AdvancedValues adv = AdvancedValues::read(rig.settings);
    std::uint16_t lightingValue = 0;
    const AdoptReport r = adoptInto(rig, reading, rig.config, adv, &lightingValue);
    EXPECT_TRUE(r.kept.empty());
    ASSERT_TRUE(rig.config.save(mouseConfigFile(rig.folder)).saved);
    ASSERT_TRUE(adv.write(rig.settings));
    ASSERT_TRUE(rig.sequence.adoptSignatures(rig.device, r.profiles));

    // The mouse holds what it held, byte for byte, but for the signatures now ours.
    Json after = rig.state();
    for (const int p : kAllProfiles) {
        EXPECT_EQ(after["signatures"][static_cast<std::size_t>(p)],
                  rig.feature.signatures[static_cast<std::size_t>(p)]);
        EXPECT_NE(after["signatures"][static_cast<std::size_t>(p)],
                  before["signatures"][static_cast<std::size_t>(p)]);
    }
    Json beforeRest = before;
    beforeRest.erase("signatures");
    after.erase("signatures");
    EXPECT_EQ(after, beforeRest);
    // Only the profile switches of the read and the signatures were written.
    for (const auto& f : rig.frames()) {
        if ((f.command & 0x80) == 0) {
            EXPECT_EQ(f.command, 2);
            EXPECT_TRUE(f.value == 1 || f.value == 2) << int(f.value);
        }
    }

    // The documents are the other folder's now, and the next full apply finds them held.
    MouseConfig other;
    configure(other);
    expectSameButtons(rig.config, other);
    EXPECT_EQ(AdvancedValues::read(rig.settings), configuredAdvanced());
    rig.flags.setRequest(kFullApplyBit | 2, 2);
    EXPECT_EQ(rig.apply().path, ApplyPath::AlreadyHeld);
}

TEST(FirstContact, AsksOnlyWhenTheMouseIsNotOursAndTheDocumentsAreAsShipped) {
    struct Case {
        const char* name;
        bool ask;          // the caller asks (the window), not glidectl apply
        bool changedDocs;  // the user changed the documents
        bool ourSignature; // the mouse carries one of ours
        bool replaced;     // an import or reset asked for the full write
        bool asks;
    };
    const Case cases[] = {
        {"first contact", true, false, false, false, true},
        {"told to write", false, false, false, false, false},
        {"documents changed", true, true, false, false, false},
        {"one of our signatures", true, false, true, false, false},
        {"after an import", true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplyRig rig;
        setUpElsewhere(rig);
        if (c.changedDocs) {
            rig.config.profiles[1].dpiLevels[0].dpi += 1;
        }
        if (c.ourSignature) {
            rig.feature.signatures[3] = static_cast<std::uint16_t>(rig.state()["signatures"][1]);
            settings::iniModify(
                catalogue::featureFile(rig.folder), [&](settings::IniDocument& ini) {
                    putSignatures(ini, std::array<Signature, 1>{{{3, rig.feature.signatures[3]}}});
                    return true;
                });
        }
        rig.device.askOnFirstContact = c.ask;
        rig.flags.configReplaced = c.replaced;
        rig.flags.setRequest(kFullApplyBit | 2, 0);
        const ApplyReport r = rig.apply();
        EXPECT_EQ(r.path == ApplyPath::FirstContact, c.asks);
        EXPECT_EQ(writesSinceMark(rig) == 0, c.asks);
    }
}

TEST(FirstContact, TheFollowedValuesDoNotMakeTheDocumentsUsersOwn) {
    ApplyRig rig;
    MouseConfig c = shippedConfig(rig);
    EXPECT_TRUE(documentsAsShipped(rig.folder, c));
    c.currentProfile = 2;
    c.profiles[1].currentDpiLevel = 5;
    c.lighting[2][0].selectedMode = 3;
    EXPECT_TRUE(documentsAsShipped(rig.folder, c));
    c.buttonTables[0][1].code = 3;
    EXPECT_FALSE(documentsAsShipped(rig.folder, c));
    const MouseConfig shipped = shippedConfig(rig);
    fs::remove(resetMouseConfigFile(rig.folder)); // nothing to tell by: never asks
    EXPECT_FALSE(documentsAsShipped(rig.folder, shipped));
}

TEST(ApplyDiff, ListsWhatAnApplyWouldChangeAndWritesNothing) {
    ApplyRig rig;
    configure(rig.config);
    for (const int p : kAllProfiles) {
        rig.switchTo(p);
    }
    const KeySequences lists = KeySequences::from(rig.keys);
    const auto diff = [&] {
        rig.mark = rig.trace.size();
        const MouseReading reading = readMouse(rig.link, rig.feature, kAllProfiles);
        const AdvancedValues adv = AdvancedValues::read(rig.settings);
        const ImageSources docs{rig.config, rig.feature, adv, "GM-1", Connection::Cable};
        const auto changes =
            diffAgainstMouse(reading, buildApplyImage(docs), docs, rig.library, lists);
        // Only the read's own profile switches went to the mouse.
        for (const auto& f : rig.frames()) {
            EXPECT_TRUE((f.command & 0x80) != 0 || (f.command == 2 && f.value == 2));
        }
        return changes;
    };
    EXPECT_TRUE(diff().empty());

    rig.config.profiles[1].dpiLevels[2].dpi += 1;
    rig.config.buttonTables[1][1].code = 2;
    rig.config.lighting[0][0].selectedMode = 4;
    ASSERT_TRUE(rig.settings.setValue(settings::SetKey::SleepTime, 9));
    std::vector<std::string> groups;
    for (const GroupChange& c : diff()) {
        groups.push_back(c.group + " | " + c.detail);
    }
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_TRUE(groups[0].starts_with("lighting | profile 1: mode 0x")) << groups[0];
    EXPECT_TRUE(groups[1].starts_with("DPI table | profile 2: ")) << groups[1];
    EXPECT_TRUE(groups[2].starts_with("button | profile 2 key 1: 0A 01 00 00 on the mouse, "
                                      "01 04 00 00 from the documents"))
        << groups[2];
    EXPECT_TRUE(groups[3].starts_with("sleep time | ")) << groups[3];
    EXPECT_TRUE(groups[3].ends_with("540 s from the documents")) << groups[3];
}

// Writes one frame of the protocol straight to the mouse (what another program might leave).
void writeFrame(ApplyRig& rig, std::uint8_t command, std::uint8_t value, std::uint16_t offset,
                std::vector<std::uint8_t> data) {
    ASSERT_NE(
        rig.link.BuildAndSend(command, value, offset, static_cast<std::uint8_t>(data.size()), data),
        0);
}

TEST(AdoptReading, BadAnswersGiveAClearResultAndLoseNothing) {
    ApplyRig rig;
    const int key1 = deviceKeyOf(rig.feature, 1);
    const int key2 = deviceKeyOf(rig.feature, 2);
    // Button 1: a word no code makes. Button 2: a macro whose image is cut short (its header
    // says 60 bytes, only the first block of 32 was written).
    writeFrame(rig, 4, 0, static_cast<std::uint16_t>(4 * key1), {0x0C, 0x01, 0x02, 0x00});
    writeFrame(rig, 4, 0, static_cast<std::uint16_t>(4 * key2), {0x0A, 0x00, 6, 0x00});
    std::vector<std::uint8_t> block(32, 0);
    block[0] = 1;
    block[2] = 60;
    writeFrame(rig, 8, 6, 0, block);
    // The DPI table query is refused (no valid answer in five attempts).
    testing::TriggerHandle refusing(*rig.handle, 0x86, 0, [&] { rig.mouse.failAnswers(5); });
    rig.link.setWriteHandle(&refusing);

    const MouseReading reading = readMouse(rig.link, rig.feature, {});
    const auto unanswered = reading.unanswered();
    EXPECT_NE(std::find(unanswered.begin(), unanswered.end(), "profile 1: DPI table"),
              unanswered.end());
    EXPECT_NE(std::find(unanswered.begin(), unanswered.end(), "profile 1: macro slot 6"),
              unanswered.end());

    MouseConfig docs = shippedConfig(rig);
    const MouseConfig shipped = docs;
    AdvancedValues adv;
    const AdoptReport r = adoptInto(rig, reading, docs, adv);
    // The unknown word is kept as it is and shows as "Unknown Key".
    const ButtonAssignment& b1 = docs.buttonTables[0][1];
    EXPECT_EQ(b1.code, kDeviceWordCode);
    EXPECT_EQ(b1.deviceWord, 0x0002010CU);
    ASSERT_EQ(r.unknownWords.size(), 1u);
    EXPECT_EQ(r.unknownWords[0], "profile 1 key 1 (0C 01 02 00)");
    EXPECT_EQ(FunctionTexts().text(b1.code), kUnknownKeyText);
    // The unreadable macro and the refused DPI table keep what the documents had.
    EXPECT_EQ(docs.buttonTables[0][2], shipped.buttonTables[0][2]);
    EXPECT_EQ(docs.profiles[0].dpiLevels, shipped.profiles[0].dpiLevels);
    EXPECT_NE(std::find(r.kept.begin(), r.kept.end(), "profile 1: DPI table not read"),
              r.kept.end());
    EXPECT_NE(std::find(r.kept.begin(), r.kept.end(),
                        "profile 1 key 2: its macro (slot 6) could not be read"),
              r.kept.end());

    // The kept word survives a save and goes back to the mouse as it came.
    rig.link.setWriteHandle(rig.handle.get());
    rig.config = docs;
    ASSERT_TRUE(rig.config.save(mouseConfigFile(rig.folder)).saved);
    ASSERT_TRUE(rig.config.load(rig.folder).loaded());
    EXPECT_EQ(rig.config.buttonTables[0][1].deviceWord, 0x0002010CU);
    rig.switchTo(0);
    EXPECT_EQ(rig.state()["profiles"][0]["keys"][static_cast<std::size_t>(key1)],
              (std::vector<int>{0x0C, 0x01, 0x02, 0x00}));

    // A mouse that does not say its profile gives nothing to take in.
    rig.mouse.failAnswers(5);
    const MouseReading none = readMouse(rig.link, rig.feature, kAllProfiles);
    EXPECT_FALSE(none.reached);
    MouseConfig untouched = shippedConfig(rig);
    EXPECT_TRUE(adoptInto(rig, none, untouched, adv).profiles.empty());
    EXPECT_EQ(untouched, shippedConfig(rig));
}

} // namespace
} // namespace glide::config
