// The apply sequence end to end against the virtual mouse in virtual time: what the documents
// say is what the mouse holds afterwards, with the repeat counts, the signatures, the partial
// applies, macros, Bluetooth LE and the read-back.
#include "apply_rig.h"
#include "config/config_files.h"
#include "device/button_function.h"
#include "macros/macro_image.h"
#include "settings/ini_file.h"

#include <algorithm>

namespace glide::config {
namespace {

using testing::ApplyRig;
using Json = nlohmann::json;

// A macro is looked up by group and macro together. The macro test pairs this valid macro with an
// unknown group and expects four zero bytes on the mouse.
constexpr const char* kGroupGuid = "907A70C3-1012-4037-B64C-E4228C38FB29";
constexpr const char* kMacroGuid = "7F150524-34B9-45DF-9E77-69B10F4205B4"; // 4 steps

// Widens the bytes to int so that the result compares directly with the integer arrays read from
// the JSON state.
std::vector<int> bytesOf(std::span<const std::uint8_t> b) {
    return {b.begin(), b.end()};
}
// 0x102030 becomes {0x20, 0x10, 0x30}: green, then red, then blue.
std::vector<int> gbr(std::uint32_t rgb) { // the wire order of a colour
    return {static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF),
            static_cast<int>(rgb & 0xFF)};
}

// Makes the three profiles of the shipped document differ in every group.
void varyProfiles(MouseConfig& c) {
    // Each value depends on p, so a profile written to the wrong slot, or overwritten by a later
    // switch, fails the comparison.
    for (int p = 0; p < kProfileCount; ++p) {
        const auto i = static_cast<std::size_t>(p);
        ProfileSettings& ps = c.profiles[i];
        ps.usbRateIndex = p;
        // The dongle index runs against the cable index (2, 1, 0 against 0, 1, 2), so using the
        // wrong link's index shows up in profiles 0 and 2.
        ps.dongleRateIndex = 2 - p;
        ps.currentDpiLevel = p + 1;
        for (std::size_t k = 0; k < ps.dpiLevels.size(); ++k) {
            // The number is a 1-based position in the DPI table, not a DPI value. Profile 0 gets
            // 11, 31, 51 and so on, profile 1 gets 21, 41, 61.
            ps.dpiLevels[k].dpi = static_cast<int>(10 * (p + 1) + 20 * k + 1);
            // Profile 0 enables levels 0 to 2, profile 1 levels 0 to 3 and profile 2 levels 0 to
            // 4, so the current level p + 1 is an enabled one in each.
            ps.dpiLevels[k].enabled = k <= i + 2 ? 1 : 0;
            ps.dpiLevels[k].colour = 0x102030u * static_cast<std::uint32_t>(k + p + 1);
        }
        // Entry 0 of a profile's lighting carries the selection and the modes themselves start at
        // 1. The three profiles select modes 1, 3 and 5.
        c.lighting[i][0].selectedMode = 2 * p + 1;
        LightingModeSettings& m = c.lighting[i][static_cast<std::size_t>(2 * p + 1)];
        m.brightness = p + 2;
        m.speed = 5 - p;
        m.direction = p % 2;
        // Clears a different colour bit in each profile, so the enable mask of the mode block
        // differs too.
        m.colours[static_cast<std::size_t>(p)].enabled = 0;
        ButtonTable& t = c.buttonTables[i];
        t[1].code = 1 + p;       // left, middle, right
        t[6].code = 260 + 4 + p; // keyboard keys a, b, c
        t[16].code = 29 + p;     // consumer controls
    }
}

// The bytes the mouse must hold for profile p, from the documents alone.
void expectProfileAsDocumented(const ApplyRig& rig, int p, const Json& state, int rateCode) {
    // Adds the profile number to each failure message below, as the same checks run for three
    // profiles.
    SCOPED_TRACE("profile " + std::to_string(p));
    const auto i = static_cast<std::size_t>(p);
    const Json& s = state["profiles"][i];
    const ProfileSettings& ps = rig.config.profiles[i];
    EXPECT_EQ(s["reportRate"], rateCode);

    // Layout of the DPI group: the enable mask, the current level counted from 1, a low and a high
    // code byte for each level, then two range bytes. With the varied profile 0 it starts 0x07, 2.
    std::vector<int> dpi{0, ps.currentDpiLevel + 1};
    int range = 0;
    for (std::size_t k = 0; k < ps.dpiLevels.size(); ++k) {
        // The document counts gears from 1 and the table from 0. A dpi of 0 would turn into a huge
        // index after the cast, so the documents must hold at least 1 here.
        const catalogue::DpiGear& gear =
            rig.feature.dpiTable[static_cast<std::size_t>(ps.dpiLevels[k].dpi - 1)];
        dpi[0] |= ps.dpiLevels[k].enabled << k;
        dpi.push_back(gear.deviceCode & 0xFF);
        dpi.push_back(gear.deviceCode >> 8);
        // Each level has two bits in the range word. Range code 1 on level 3 gives 1 << 6, which
        // is 0x40 in the low byte.
        range |= gear.rangeCode << (2 * k);
    }
    dpi.push_back(range & 0xFF);
    dpi.push_back(range >> 8);
    EXPECT_EQ(s["dpiTable"].get<std::vector<int>>(), dpi);
    std::vector<int> colours;
    for (const DpiLevel& level : ps.dpiLevels) {
        const auto c = gbr(level.colour);
        colours.insert(colours.end(), c.begin(), c.end());
    }
    EXPECT_EQ(s["dpiColours"].get<std::vector<int>>(), colours);

    const int selected = rig.config.lighting[i][0].selectedMode;
    const LightingModeSettings& m = rig.config.lighting[i][static_cast<std::size_t>(selected)];
    // The document holds a mode index, while the mouse holds the model's own code for it, and that
    // code also decides where the mode's parameters lie.
    const int code = rig.feature.ledModeMap[static_cast<std::size_t>(selected)];
    const auto lighting = s["lighting"].get<std::vector<int>>();
    EXPECT_EQ(lighting[0], code); // power saving off in the shipped Set.ini
    // The low six bits of the code number the 25-byte parameter blocks, so code 0x83 has its block
    // at 75. Higher bits must be masked off or the offset would leave the array.
    const std::size_t block = 25 * static_cast<std::size_t>(code & 0x3F);
    // Brightness is stored inverted: 4 in the document is 2 on the mouse. The fourth byte starts
    // at zero and collects one enable bit per colour in the loop.
    std::vector<int> params{m.speed, m.direction, 6 - m.brightness, 0};
    for (std::size_t k = 0; k < m.colours.size(); ++k) {
        params[3] |= m.colours[k].enabled << k;
        const auto c = gbr(m.colours[k].colour);
        params.insert(params.end(), c.begin(), c.end());
    }
    // The comparison covers length as well as content: 4 leading bytes and 3 for each of 7 colours
    // make the 25 of a block.
    EXPECT_EQ(std::vector<int>(lighting.begin() + static_cast<long>(block),
                               lighting.begin() + static_cast<long>(block) + 25),
              params);

    // Gives the expected four-byte word of a button from its code alone, so it fits ordinary
    // functions but not macro buttons, whose word also names an image slot.
    const auto word = [&](int button) {
        const auto f = device::buttonFunction(
            rig.config.buttonTables[i][static_cast<std::size_t>(button)].code, 0, false, {});
        return std::vector<int>(f.word.begin(), f.word.end());
    };
    for (int n = 1; n <= rig.feature.keyCount; ++n) {
        // Document buttons and device keys are numbered differently. The map gives a device key
        // counted from 1 for button n, hence one subtraction for the lookup and one for the
        // result.
        const int key = rig.feature.keyMap[static_cast<std::size_t>(n - 1)] - 1;
        EXPECT_EQ(s["keys"][static_cast<std::size_t>(key)].get<std::vector<int>>(), word(n))
            << "button " << n;
    }
    // The wheel directions are buttons 16 and 17 in the document but lie outside the key map, in a
    // small table of their own on the mouse.
    EXPECT_EQ(s["wheel"][0].get<std::vector<int>>(), word(16));
    EXPECT_EQ(s["wheel"][1].get<std::vector<int>>(), word(17));
}

// Checks the values the mouse holds once rather than per profile. They come from the application
// settings and not from the mouse document.
void expectDeviceWideAsDocumented(const ApplyRig& rig, const Json& state) {
    const settings::AppSettings& set = rig.settings;
    using settings::SetKey;
    // The settings keep minutes and the mouse seconds, so 5 is held as 300.
    EXPECT_EQ(state["sleepSeconds"], set.value(SetKey::SleepTime) * 60);
    EXPECT_EQ(state["liftOff"], 2); // chip 7, LODHeight 0
    // Three switches share one byte: bit 0, bit 1 and bit 7. With all of them on, the byte is 131.
    EXPECT_EQ(state["motionOptions"], set.value(SetKey::StraightLineCorrectEn) +
                                          2 * set.value(SetKey::RippleCtrlEn) +
                                          128 * set.value(SetKey::SmoothLineEn));
    EXPECT_EQ(state["options"]["2"], set.value(SetKey::ShortPress));
    EXPECT_EQ(state["options"]["6"], set.value(SetKey::MoveWakeEn));
    // Loading the signatures again from the folder makes this a three-way check: mouse, disk and
    // memory must agree, or the next start would see a mismatch.
    const auto stored = catalogue::FeatureProfile::load(rig.folder, 7).signatures;
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(state["signatures"][k], stored[k]) << k;
        EXPECT_EQ(stored[k], rig.feature.signatures[k]);
    }
}

// The connection is the parameter because it decides both the repeat count and which of a
// profile's rate indexes is sent.
class FullApply : public ::testing::TestWithParam<Connection> {};

TEST_P(FullApply, EveryProfileEndsUpAsTheDocumentsSay) {
    ApplyRig rig(GetParam());
    varyProfiles(rig.config);
    // Only the dongle link repeats its writes. Over the cable each group goes out once.
    const int n = GetParam() == Connection::Dongle ? rig.feature.writeTimes : 1;
    ASSERT_EQ(rig.feature.writeTimes, 3); // the shipped model
    // A profile is written in full when it is first selected, and each run renews just that
    // profile's signature. All three switches are therefore needed before the whole mouse can be
    // compared.
    for (int p = 0; p < kProfileCount; ++p) {
        const ApplyReport r = rig.switchTo(p);
        EXPECT_EQ(r.path, ApplyPath::FullWrite) << p;
        EXPECT_EQ(r.repeat, n);
        ASSERT_EQ(r.newSignatures.size(), 1u);
        EXPECT_EQ(r.newSignatures[0].first, p);
    }
    // The state is taken once, after the last switch, so it also proves that writing profiles 1
    // and 2 left the earlier ones intact.
    const Json state = rig.state();
    EXPECT_EQ(state["currentProfile"], 2);
    for (int p = 0; p < kProfileCount; ++p) {
        const auto& ps = rig.config.profiles[static_cast<std::size_t>(p)];
        const int index = GetParam() == Connection::Dongle ? ps.dongleRateIndex : ps.usbRateIndex;
        // Report rate codes of this model by document index. Profile 0 has index 0 over the cable,
        // so code 8, but index 2 over the dongle, so code 2.
        const int codes[] = {8, 4, 2, 1};
        expectProfileAsDocumented(rig, p, state, codes[index]);
    }
    expectDeviceWideAsDocumented(rig, state);

    // The frames of the last run: every group N times (the signature before and after the
    // renewal), the wheel entries once, no query beyond profile and signatures.
    const auto counts = rig.frameCounts();
    // The keys are command, value and offset; commands from 0x80 up are queries. Signatures take
    // two bytes each, so offset 4 belongs to profile 2, and 150 is the sixth 25-byte block, that
    // of the selected mode 5.
    std::map<std::tuple<int, int, int>, int> expected{
        {{0x82, 2, 0}, 1}, {{0x82, 1, 0}, 1}, {{2, 2, 0}, n},   {{2, 1, 4}, 2 * n},
        {{3, 0, 0}, n},    {{5, 0, 0}, 1},    {{5, 0, 4}, 1},   {{6, 0, 0}, n},
        {{7, 0, 0}, n},    {{9, 0, 0}, n},    {{9, 0, 150}, n}, {{2, 3, 0}, n},
        {{2, 5, 0}, n},    {{2, 6, 0}, n},    {{10, 2, 0}, n},  {{10, 6, 0}, n},
    };
    // A key's word is four bytes long, so device key 7, counted from 1, is written at offset 24.
    for (const int key : rig.feature.keyMap) {
        expected[{4, 0, 4 * (key - 1)}] = n;
    }
    // Comparing whole maps also catches frames that should not have been sent, not just missing
    // ones.
    EXPECT_EQ(counts, expected);

    // The document and the DPI mirror were saved.
    MouseConfig onDisk;
    ASSERT_TRUE(onDisk.load(rig.folder).loaded());
    EXPECT_EQ(onDisk.profiles, rig.config.profiles);
    const auto ini = settings::loadIni(catalogue::featureFile(rig.folder));
    // The profiles are counted from 0 here, so this is the middle one. Its first two gears are 21
    // and 41, which the mirror stores as 2100 and 4100.
    EXPECT_EQ(ini.readString("ChipReset7", "profile1").substr(0, 9), "2100,4100");
    const std::vector<std::string> lastRun(rig.observer.calls.end() - 5, rig.observer.calls.end());
    EXPECT_EQ(lastRun,
              (std::vector<std::string>{"show full", "saved", "led 2 5", "hide", "timer"}));
    EXPECT_FALSE(rig.flags.applyBusy);
    EXPECT_FALSE(rig.flags.profileSelected);
}

INSTANTIATE_TEST_SUITE_P(CableAndDongle, FullApply,
                         ::testing::Values(Connection::Cable, Connection::Dongle),
                         [](const auto& info) {
                             return info.param == Connection::Cable ? "Cable" : "Dongle";
                         });

TEST(ApplySequence, MatchingSignaturesWriteOnlyTheProfileSwitchAndReadBack) {
    ApplyRig rig(Connection::Dongle);
    // Both profiles must be on the mouse first. Going back to 1 then finds its signature
    // unchanged, while the mouse still stands on a different state than a fresh one.
    ASSERT_EQ(rig.switchTo(0).path, ApplyPath::FullWrite);
    ASSERT_EQ(rig.switchTo(1).path, ApplyPath::FullWrite);
    const auto signatures = rig.feature.signatures;
    const std::string ini = glide::testing::readFile(catalogue::featureFile(rig.folder));
    // The mouse changes its own profile 1 meanwhile; the read-back brings it into the
    // document.
    rig.mouse.press(emulator::Button::Lighting);
    // The presses change what the mouse holds but not its signatures, so the coming apply must
    // find the difference by reading back, not by a mismatch.
    rig.mouse.press(emulator::Button::DpiUp);
    rig.mouse.press(emulator::Button::Rate);
    const Json before = rig.state();
    // Drops the calls of the two full writes so that the list below can be compared exactly.
    rig.observer.calls.clear();

    const ApplyReport r = rig.switchTo(1);
    EXPECT_EQ(r.path, ApplyPath::AlreadyHeld);
    EXPECT_FALSE(r.wroteConfig);
    EXPECT_TRUE(r.newSignatures.empty());
    const auto counts = rig.frameCounts();
    // The profile switch is still repeated three times over the dongle, even though no
    // configuration is written.
    EXPECT_EQ(counts.at({2, 2, 0}), 3);
    for (const auto& [frame, count] : counts) {
        EXPECT_TRUE(std::get<0>(frame) >= 0x80 || frame == std::make_tuple(2, 2, 0))
            << "write " << std::get<0>(frame) << "," << std::get<1>(frame);
    }
    EXPECT_EQ(rig.feature.signatures, signatures);
    EXPECT_EQ(glide::testing::readFile(catalogue::featureFile(rig.folder)), ini);
    Json after = rig.state();
    EXPECT_EQ(after["currentProfile"], 1);
    EXPECT_EQ(after["signatures"], before["signatures"]);

    // What profile 1 holds was read back: the next lighting mode and DPI level, and the rate
    // code after 1 (index 3), which is 8 (index 0).
    const Json& held = after["profiles"][1];
    EXPECT_EQ(held["reportRate"], 8);
    ASSERT_TRUE(r.readBack);
    // On this model the low four bits of a mode's code are its index plus one, so block 6 above
    // belongs to mode 5.
    EXPECT_EQ(r.readBack->ledMode, (held["lighting"][0].get<int>() & 0x0F) - 1);
    EXPECT_EQ(r.readBack->dpiLevel, held["dpiTable"][1].get<int>() - 1);
    EXPECT_EQ(r.readBack->rateIndex, 0);
    // Index 0 is the selection entry and no mode, so a read-back of 0 would be a failed
    // translation.
    EXPECT_NE(*r.readBack->ledMode, 0);
    EXPECT_EQ(rig.config.lighting[1][0].selectedMode, *r.readBack->ledMode);
    EXPECT_EQ(rig.config.profiles[1].currentDpiLevel, *r.readBack->dpiLevel);
    // The link is the dongle, so the rate lands in the dongle's index.
    EXPECT_EQ(rig.config.profiles[1].dongleRateIndex, 0);
    // The order matters: the DPI level and rate are reported before the document is saved, and the
    // window is hidden before the poll timer comes back.
    EXPECT_EQ(rig.observer.calls,
              (std::vector<std::string>{
                  "show full", "dpi 1 " + std::to_string(*r.readBack->dpiLevel), "rate 1 0",
                  "saved", "led 1 " + std::to_string(*r.readBack->ledMode), "hide", "timer"}));

    // Without a profile choice a matching full apply writes nothing at all.
    rig.flags.setRequest(kFullApplyBit | 2, 1);
    const ApplyReport quiet = rig.apply();
    EXPECT_EQ(quiet.path, ApplyPath::AlreadyHeld);
    EXPECT_TRUE(quiet.sent.empty());
    for (const auto& frame : rig.frames()) {
        EXPECT_GE(frame.command, 0x80);
    }
}

TEST(ApplySequence, AnyWriteRenewsTheCurrentProfileSignature) {
    ApplyRig rig(Connection::Cable);
    rig.switchTo(0);
    // A partial apply has no profile argument, so the document's current profile decides whose
    // signature is renewed.
    rig.config.currentProfile = 0;
    for (const int kind : {7, 9, 6, 3}) {
        const std::uint16_t before = rig.feature.signatures[0];
        rig.observer.calls.clear();
        const ApplyReport r = rig.request(kind);
        EXPECT_EQ(r.path, ApplyPath::Group);
        ASSERT_EQ(r.newSignatures.size(), 1u) << kind;
        EXPECT_NE(rig.feature.signatures[0], before);
        EXPECT_EQ(rig.state()["signatures"][0], rig.feature.signatures[0]);
        // The new signature must reach the disk too, otherwise the next start would take the mouse
        // for changed and write everything.
        EXPECT_EQ(catalogue::FeatureProfile::load(rig.folder, 7).signatures[0],
                  rig.feature.signatures[0]);
        const auto counts = rig.frameCounts();
        // Lighting takes two frames, the header and the block of the mode, so kind 9 makes three
        // with the signature and the others two.
        EXPECT_EQ(counts.size(), 2u + (kind == 9 ? 1u : 0u)) << kind; // the group, the signature
        // A partial apply writes the signature once, unlike a full write, which sends it both
        // before and after the renewal.
        EXPECT_EQ(counts.at({2, 1, 0}), 1);
        EXPECT_EQ(rig.observer.calls.front(), "show partial");
    }
}

TEST(ApplySequence, TwoDirtyItemsWriteOnlyTheFirstAndClearBoth) {
    ApplyRig rig(Connection::Dongle);
    rig.switchTo(0);
    rig.flags.markDirty(DirtyItem::MoveWake);
    // Marked second but written first: the frame expected below is the one for the motion options.
    // The order is that of the sequence, not of the marking.
    rig.flags.markDirty(DirtyItem::MotionOptions);
    const ApplyReport r = rig.request(10);
    EXPECT_EQ(r.path, ApplyPath::DirtyItem);
    auto counts = rig.frameCounts();
    EXPECT_EQ(counts.at({2, 5, 0}), 3);
    EXPECT_EQ(counts.count({10, 6, 0}), 0u);
    // The item that was passed over loses its mark as well, so it is not sent by a later request
    // either.
    for (std::size_t i = 0; i < kDirtyItemCount; ++i) {
        EXPECT_FALSE(rig.flags.itemDirty[i]) << i;
    }
    // Nothing is dirty any more: group 10 on its own has no item to write.
    const ApplyReport again = rig.request(10);
    EXPECT_TRUE(again.sent.empty());
    EXPECT_FALSE(again.wroteConfig);
    // The second timer is prepared but has no write: nothing reaches the mouse.
    rig.flags.markDirty(DirtyItem::PdTime);
    rig.flags.markDirty(DirtyItem::FastWheel);
    // The same holds when nothing is sent: the fast wheel's mark is cleared below although no
    // frame left.
    EXPECT_TRUE(rig.request(2).sent.empty());
    EXPECT_TRUE(rig.frames().empty());
    EXPECT_FALSE(rig.flags.dirty(DirtyItem::FastWheel));
}

struct RateCase {
    const char* model;
    int index;
    int code;
};

class RateIndex : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateIndex, ReachesTheMouseAsItsModelsCode) {
    const RateCase c = GetParam();
    // The model must be one the emulator knows, since the result of the lookup is dereferenced at
    // once.
    ApplyRig rig(Connection::Cable, *emulator::findMouseModel(c.model), c.model);
    rig.config.profiles[0].usbRateIndex = c.index;
    rig.config.currentProfile = 0;
    rig.request(3);
    EXPECT_EQ(rig.frameCounts().at({3, 0, 0}), 1);
    EXPECT_EQ(rig.state()["profiles"][0]["reportRate"], c.code);
}

// The index alone does not fix the code: 5 gives 8 on one model and 2 on another.
INSTANTIATE_TEST_SUITE_P(Models, RateIndex,
                         ::testing::Values(RateCase{"GM-1", 5, 8}, RateCase{"R260", 5, 2},
                                           RateCase{"R210", 0, 64}, RateCase{"GM-1", 2, 2}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // hyphen goes. The index keeps the two cases of one model apart, as
                             // in GM1Index5 and GM1Index2.
                             std::string name = info.param.model;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name + "Index" + std::to_string(info.param.index);
                         });

TEST(ApplySequence, AMacroButtonWritesItsWordAndItsImage) {
    ApplyRig rig(Connection::Dongle);
    // A reference into the rig's document: the later change of t[4].code is what the partial apply
    // sends.
    ButtonTable& t = rig.config.buttonTables[0];
    t[4] = {0, 120, "M:x", kMacroGuid, kGroupGuid};                             // device key 4
    t[5] = {0, 121, "M:y", "00000000-0000-0000-0000-000000000000", kGroupGuid}; // no such macro
    t[3] = {0, 122, "M:z", kMacroGuid, "no-such-group"};
    t[16] = {0, 120, "M:w", kMacroGuid, kGroupGuid}; // the wheel: slot 15, loop 0
    rig.switchTo(0);
    const Json s = rig.state()["profiles"][0];
    const macros::MacroEntry* entry = rig.library.FindMacro(kGroupGuid, kMacroGuid);
    // Stops the test here, because the steps of the entry are dereferenced next.
    ASSERT_NE(entry, nullptr);
    const auto image = macros::EncodeMacroImage(macros::ConvertStepsForDevice(entry->steps));
    ASSERT_TRUE(image);
    const int loop = macros::macroLoopByte(entry->steps);
    // The word of a macro button is 0x0A, the loop byte, the image slot and zero. The slot equals
    // the key's position on the mouse.
    EXPECT_EQ(s["keys"][4].get<std::vector<int>>(), (std::vector<int>{0x0A, loop, 4, 0}));
    EXPECT_EQ(s["macros"][4].get<std::vector<int>>(), bytesOf(image->view()));
    EXPECT_EQ(s["keys"][3].get<std::vector<int>>(), (std::vector<int>{0, 0, 0, 0})); // button 5
    EXPECT_EQ(s["keys"][2].get<std::vector<int>>(), (std::vector<int>{0, 0, 0, 0})); // button 3
    // A macro that cannot be found leaves no image behind, just as its word is all zeros.
    EXPECT_TRUE(s["macros"][3].empty());
    EXPECT_TRUE(s["macros"][2].empty());
    EXPECT_EQ(s["wheel"][0].get<std::vector<int>>(), (std::vector<int>{0x0A, 0, 15, 0}));
    EXPECT_EQ(s["macros"][15].get<std::vector<int>>(), bytesOf(image->view()));
    // Over the dongle the word and every block of the image go out three times.
    const auto counts = rig.frameCounts();
    EXPECT_EQ(counts.at({8, 4, 0}), 3);
    EXPECT_EQ(counts.at({8, 15, 0}), 1); // the wheel is written once

    // A partial apply of the edited button writes just that button.
    t[4].code = 103; // ready-made: the first shortcut
    // The edited button is given by its document number, and the key map turns it into the device
    // key.
    rig.flags.editedButton = 4;
    rig.request(4);
    const Json after = rig.state()["profiles"][0];
    EXPECT_EQ(after["keys"][4].get<std::vector<int>>(), (std::vector<int>{0x0A, 0, 4, 0}));
    const auto shortcut = macros::EncodeMacroImage(
        macros::ConvertStepsForDevice(rig.keys.shortcutList().at(0).steps));
    EXPECT_EQ(after["macros"][4].get<std::vector<int>>(), bytesOf(shortcut->view()));
    for (const auto& [frame, count] : rig.frameCounts()) {
        const int command = std::get<0>(frame);
        // Command 2 is allowed because every write also renews the signature.
        EXPECT_TRUE(command == 4 || command == 8 || command == 2) << command;
    }
}

TEST(ApplySequence, RapidFireRewritesEveryRapidFireButton) {
    ApplyRig rig(Connection::Cable);
    rig.switchTo(0);
    ButtonTable& t = rig.config.buttonTables[0];
    t[6].code = 102;  // device key 6
    t[17].code = 102; // wheel down
    rig.flags.fireChanged = true;
    // Button 1 is not a rapid-fire button. The fire change overrides the edited button and selects
    // by function instead.
    rig.flags.editedButton = 1;
    const ApplyReport r = rig.request(4);
    EXPECT_EQ(r.path, ApplyPath::RapidFire);
    EXPECT_FALSE(rig.flags.fireChanged);
    const auto counts = rig.frameCounts();
    // Offset 24 is device key 6 at four bytes each, and offset 4 in the wheel table is its second
    // entry.
    EXPECT_EQ(counts.at({4, 0, 24}), 1);
    EXPECT_EQ(counts.at({5, 0, 4}), 1);
    EXPECT_EQ(counts.count({4, 0, 0}), 0u); // the edited button is not among them
    const Json s = rig.state()["profiles"][0];
    EXPECT_EQ(s["keys"][6].get<std::vector<int>>(), (std::vector<int>{0x0A, 1, 6, 0}));
    // The wheel has image slots past those of the keys: 14 for down here, 15 for up in the macro
    // test.
    EXPECT_EQ(s["wheel"][1].get<std::vector<int>>(), (std::vector<int>{0x0A, 1, 14, 0}));
}

TEST(ApplySequence, KeysOnlyWritesTheButtonsAndRenewsAllThreeSignatures) {
    ApplyRig rig(Connection::Dongle);
    rig.switchTo(0);
    rig.flags.keysOnly = true;
    rig.flags.setRequest(kFullApplyBit, 0);
    const ApplyReport r = rig.apply();
    EXPECT_EQ(r.path, ApplyPath::FullWrite);
    EXPECT_EQ(r.newSignatures.size(), 3u);
    EXPECT_FALSE(rig.flags.keysOnly);
    for (const auto& [frame, count] : rig.frameCounts()) {
        const auto [command, value, offset] = frame;
        // Keys, wheel and macro images may be written, and of the device group only the
        // signatures. Even the profile switch is absent.
        const bool allowed = command >= 0x80 || command == 4 || command == 5 || command == 8 ||
                             (command == 2 && value == 1);
        EXPECT_TRUE(allowed) << command << "," << value;
        if (command == 2) {
            // Three is one write per slot times the dongle's repeat. An ordinary full write would
            // send its slot six times.
            EXPECT_EQ(count, 3) << "signature slot " << offset / 2;
        }
    }
    const Json s = rig.state();
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(s["signatures"][k], rig.feature.signatures[k]);
    }
}

TEST(ApplySequence, ImportOrResetForcesTheFullWrite) {
    ApplyRig rig(Connection::Cable);
    rig.switchTo(0);
    // Establishes that the signatures match, so the full write below can come only from the flag.
    ASSERT_EQ(rig.switchTo(0).path, ApplyPath::AlreadyHeld);

    // configReplaced alone forces it, with the signatures still matching.
    rig.flags.configReplaced = true;
    EXPECT_EQ(rig.switchTo(0).path, ApplyPath::FullWrite);
    EXPECT_FALSE(rig.flags.configReplaced);
    // The flag works once: after the forced write, matching signatures are enough again.
    ASSERT_EQ(rig.switchTo(0).path, ApplyPath::AlreadyHeld);

    // A reset: the factory copy replaces the document, new signatures, a full write.
    ASSERT_TRUE(resetMouseConfig(rig.folder, rig.settings, 0).ok());
    // The reset works on the folder, so the document in memory has to be loaded again before it is
    // applied.
    ASSERT_TRUE(rig.config.load(rig.folder).loaded());
    const auto old = rig.feature.signatures;
    rig.sequence.configReplaced(rig.device);
    // All four signatures change, not just the current profile's, so each profile will mismatch
    // when it is next selected.
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NE(rig.feature.signatures[k], old[k]);
    }
    // The replacement raises the request itself, which is why apply follows without a setRequest.
    EXPECT_TRUE(rig.flags.fullApply);
    const ApplyReport r = rig.apply();
    EXPECT_EQ(r.path, ApplyPath::FullWrite);
    EXPECT_GT(rig.frameCounts().size(), 15u);
}

TEST(ApplySequence, OverBluetoothNoReportRateAndNoMacroButtons) {
    ApplyRig rig(Connection::Bluetooth);
    ButtonTable& t = rig.config.buttonTables[0];
    t[4] = {0, 120, "M:x", kMacroGuid, kGroupGuid};
    t[16] = {0, 120, "M:w", kMacroGuid, kGroupGuid};
    // A non-zero rate index, so that the reset to 0 during the apply can be seen below.
    rig.config.profiles[0].bleRateIndex = 4;
    const ApplyReport r = rig.switchTo(0);
    EXPECT_EQ(r.path, ApplyPath::FullWrite);
    EXPECT_EQ(r.repeat, 1);
    EXPECT_EQ(rig.config.profiles[0].bleRateIndex, 0);
    // After the mismatch the macro buttons go out as their altCode (0 here): no macro image.
    const auto counts = rig.frameCounts();
    EXPECT_EQ(counts.count({3, 0, 0}), 0u);
    for (const auto& [frame, count] : counts) {
        const auto [command, value, offset] = frame;
        EXPECT_NE(command, 8);
        // Over this link the profile switch and the signature go out twice and everything else
        // once, queries included.
        EXPECT_EQ(count, command == 2 && value <= 2 ? 2 : 1) << command << "," << value;
    }
    const Json s = rig.state()["profiles"][0];
    EXPECT_EQ(s["keys"][4].get<std::vector<int>>(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(s["wheel"][0].get<std::vector<int>>(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(rig.state()["signatures"][0], rig.feature.signatures[0]);
    EXPECT_EQ(rig.observer.calls.back(), "hide"); // no poll timer over Bluetooth LE

    // Partial applies: a macro button and the report rate are not sent at all.
    rig.flags.editedButton = 4;
    EXPECT_TRUE(rig.request(4).sent.empty());
    EXPECT_TRUE(rig.request(3).sent.empty());
    EXPECT_TRUE(rig.frames().empty());

    // The signature answer event matches now: DPI and lighting are asked for, nothing written.
    rig.observer.calls.clear();
    const ApplyReport again = rig.switchTo(0);
    EXPECT_EQ(again.path, ApplyPath::AlreadyHeld);
    const auto asked = rig.frameCounts();
    // A query is the command of its group with the top bit set: 0x86 asks for DPI and 0x89 for
    // lighting.
    EXPECT_EQ(asked.count({0x86, 0, 0}), 1u);
    EXPECT_EQ(asked.count({0x89, 0, 0}), 1u);
    EXPECT_EQ(asked.count({2, 2, 0}), 1u);
    ASSERT_GE(rig.observer.calls.size(), 3u);
    EXPECT_EQ(rig.observer.calls[1], "led 0 0");
    EXPECT_EQ(rig.observer.calls[2], "dpi 0 2");

    // No answer event at all counts as a mismatch.
    rig.ble.answers = false;
    const ApplyReport unanswered = rig.switchTo(0);
    EXPECT_TRUE(unanswered.queryFailed);
    EXPECT_EQ(unanswered.path, ApplyPath::FullWrite);
}

TEST(ApplySequence, BluetoothAfterAMismatchSendsTheAltCodeOfAMacroButton) {
    ApplyRig rig(Connection::Bluetooth);
    // The first field is the altCode. With 3 instead of 0 the button gets a working function
    // rather than four zero bytes.
    rig.config.buttonTables[0][4] = {3, 120, "M:x", kMacroGuid, kGroupGuid};
    rig.switchTo(0);
    EXPECT_EQ(rig.state()["profiles"][0]["keys"][4].get<std::vector<int>>(),
              (std::vector<int>{1, 2, 0, 0})); // code 3: right button
}

TEST(ApplySequence, StartedOnItsOwnThreadAndRefusedWhileBusy) {
    ApplyRig rig(Connection::Dongle);
    // The request is set before the busy check, which shows that a refused start leaves it in
    // place for the next one.
    rig.flags.setRequest(kFullApplyBit | 2, 0);
    rig.flags.applyBusy = true;
    EXPECT_FALSE(rig.sequence.start(rig.device)); // busy: nothing starts
    EXPECT_TRUE(rig.trace.empty());
    rig.flags.applyBusy = false;
    ASSERT_TRUE(rig.sequence.start(rig.device));
    // The flags, the report and the documents belong to the worker thread until it has finished,
    // so they are read only after this.
    rig.sequence.wait();
    EXPECT_FALSE(rig.flags.applyBusy);
    EXPECT_EQ(rig.sequence.lastReport().path, ApplyPath::FullWrite);
    EXPECT_EQ(rig.state()["signatures"][0], rig.feature.signatures[0]);
}

} // namespace
} // namespace glide::config
