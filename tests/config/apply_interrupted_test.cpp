// A write that does not finish never passes for a finished one: runs cut by an unplug after
// every transfer in turn, groups the mouse refuses, an unknown sensor and a receiver that has
// lost its mouse. Afterwards the mouse's signature matches no documents until a full write
// has put every group into it, and that write leaves the mouse as a clean run does.
#include "apply_rig.h"
#include "settings/ini_file.h"

#include <functional>

namespace glide::config {
namespace {

using testing::ApplyRig;
using testing::TracedFrame;
using testing::TriggerHandle;
using Json = nlohmann::json;

// The documents of profile 0 differ from the factory state in every group.
void vary(MouseConfig& c) {
    ProfileSettings& ps = c.profiles[0];
    ps.usbRateIndex = 2;
    ps.dongleRateIndex = 1;
    ps.currentDpiLevel = 3;
    for (std::size_t k = 0; k < ps.dpiLevels.size(); ++k) {
        ps.dpiLevels[k].dpi = static_cast<int>(3 + 4 * k);
        ps.dpiLevels[k].enabled = k < 5 ? 1 : 0;
        ps.dpiLevels[k].colour = 0x0A1B2Cu * static_cast<std::uint32_t>(k + 1);
    }
    c.lighting[0][0].selectedMode = 3;
    c.lighting[0][3].brightness = 2;
    c.buttonTables[0][1].code = 3;
    c.buttonTables[0][6].code = 260 + 9;
    c.buttonTables[0][16].code = 30;
}

// Replaces the documents of profile 0 as an import does and writes them.
ApplyReport applyVaried(ApplyRig& rig) {
    vary(rig.config);
    rig.flags.configReplaced = true;
    return rig.switchTo(0);
}

// The mouse's memory without what differs between two clean runs (the signatures drawn).
Json withoutSignatures(Json state) {
    state.erase("signatures");
    return state;
}
// Where two states differ, as a JSON patch ("[]" when they are equal).
std::string differences(const Json& a, const Json& b) {
    return Json::diff(a, b).dump();
}

// The state a clean full write of the varied documents leaves, and how many transfers it takes.
struct CleanRun {
    Json state;
    std::size_t transfers = 0;
};
CleanRun cleanRun(Connection connection) {
    ApplyRig rig(connection);
    rig.switchTo(0); // the shipped documents first, as the tests below start
    const ApplyReport r = applyVaried(rig);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.signaturesWritten);
    EXPECT_EQ(r.failedGroups(), 0);
    return {withoutSignatures(rig.state()), rig.trace.size() - rig.mark};
}

// What the folder on disk says of profile 0, as a program started now would read it.
struct OnDisk {
    std::uint16_t signature;
    bool pending;
};
OnDisk onDisk(const ApplyRig& rig) {
    const auto f = catalogue::FeatureProfile::load(rig.folder, rig.feature.sensorCode);
    return {f.signatures[0], f.pending[0]};
}
// Whether a program started now would take the mouse to hold the folder's profile 0.
bool folderMatches(const ApplyRig& rig) {
    const OnDisk d = onDisk(rig);
    const int held = rig.state()["signatures"][0];
    return held != 0 && held == d.signature && !d.pending;
}

// After any fault: plugs the mouse in again on a new handle.
void replug(ApplyRig& rig, const char* path) {
    rig.mouse.failTransfers(0);
    rig.mouse.plug();
    rig.handle = rig.backend.open(path, device::HidAccess::Write);
    rig.link.setWriteHandle(rig.handle.get());
}

// Passes every call on; before each configuration frame, checks what a kill at that moment
// would leave: a folder that does not take the mouse for its own.
class KillCheck final : public testing::PassThroughHandle {
public:
    KillCheck(device::HidHandle& inner, std::function<void()> check)
        : PassThroughHandle(inner), check_(std::move(check)) {}
    bool setFeature(std::span<const std::uint8_t> report) override {
        const std::uint8_t command = report[1 + device::kFrameCommand];
        const std::uint8_t value = report[1 + device::kFrameValue];
        if (command < 0x80 && !(command == 2 && (value == 1 || value == 2))) {
            check_();
        }
        return PassThroughHandle::setFeature(report);
    }

private:
    std::function<void()> check_;
};

class CutRun : public ::testing::TestWithParam<Connection> {};

TEST_P(CutRun, AfterEveryTransferTheNextFullApplyRepairsTheMouse) {
    const Connection connection = GetParam();
    const char* path = connection == Connection::Dongle ? "virtual:dongle" : "virtual:wired";
    const CleanRun clean = cleanRun(connection);
    ASSERT_GT(clean.transfers, 20u);
    int cutShort = 0;
    for (std::size_t k = 1; k < clean.transfers; ++k) {
        SCOPED_TRACE("cut after " + std::to_string(k) + " transfers");
        ApplyRig rig(connection);
        rig.switchTo(0); // the mouse held the shipped documents, and the folder knew it
        ASSERT_TRUE(folderMatches(rig));
        rig.mouse.unplugAfterTransfers(static_cast<int>(k));
        const ApplyReport cut = applyVaried(rig);
        // Only a cut among the last repeats of the final signature leaves a whole mouse that
        // knows it; any other leaves one that no folder takes for its own.
        const bool whole = folderMatches(rig);
        EXPECT_EQ(cut.signaturesWritten, whole);
        if (whole) {
            EXPECT_EQ(differences(withoutSignatures(rig.state()), clean.state), "[]");
        } else {
            ++cutShort;
            EXPECT_NE(rig.state()["signatures"][0], rig.feature.signatures[0]);
        }

        replug(rig, path);
        const ApplyReport repair = rig.switchTo(0);
        EXPECT_EQ(repair.path, whole ? ApplyPath::AlreadyHeld : ApplyPath::FullWrite);
        EXPECT_TRUE(repair.ok());
        EXPECT_EQ(differences(withoutSignatures(rig.state()), clean.state), "[]");
        EXPECT_TRUE(folderMatches(rig));
        EXPECT_EQ(rig.switchTo(0).path, ApplyPath::AlreadyHeld);
    }
    EXPECT_GT(cutShort, static_cast<int>(clean.transfers) - 4);
}

TEST_P(CutRun, AKillAtAnyFrameLeavesAFolderThatDoesNotMatch) {
    const Connection connection = GetParam();
    ApplyRig rig(connection);
    rig.switchTo(0);
    int checked = 0;
    KillCheck watch(*rig.handle, [&] {
        ++checked;
        EXPECT_FALSE(folderMatches(rig)) << "frame " << checked;
    });
    rig.link.setWriteHandle(&watch);
    EXPECT_TRUE(applyVaried(rig).ok());
    EXPECT_GT(checked, 15);
    EXPECT_TRUE(folderMatches(rig));
}

INSTANTIATE_TEST_SUITE_P(Connections, CutRun,
                         ::testing::Values(Connection::Cable, Connection::Dongle),
                         [](const auto& info) {
                             return info.param == Connection::Cable ? "Cable" : "Dongle";
                         });

TEST(RefusedGroups, KeepTheProfileMarkedUntilAFullWrite) {
    const CleanRun clean = cleanRun(Connection::Cable);
    ApplyRig rig;
    rig.switchTo(0);
    TriggerHandle refuse(*rig.handle, 6, 0, [&] { rig.mouse.failTransfers(1); });
    rig.link.setWriteHandle(&refuse);
    const ApplyReport r = applyVaried(rig);
    EXPECT_EQ(r.failedGroups(), 1); // the DPI table; the final signature went out
    EXPECT_FALSE(r.signaturesWritten);
    EXPECT_EQ(rig.state()["signatures"][0], 0);
    EXPECT_FALSE(folderMatches(rig));

    // A later partial apply that reaches the mouse does not make up for the missing table.
    rig.link.setWriteHandle(rig.handle.get());
    const ApplyReport colours = rig.request(7);
    EXPECT_TRUE(colours.ok());
    EXPECT_FALSE(colours.signaturesWritten);
    EXPECT_FALSE(folderMatches(rig));
    EXPECT_TRUE(onDisk(rig).pending);

    // Nor does a program started afresh on the folder: the next full apply writes everything.
    rig.feature = catalogue::FeatureProfile::load(rig.folder, rig.feature.sensorCode);
    const ApplyReport repair = rig.switchTo(0);
    EXPECT_EQ(repair.path, ApplyPath::FullWrite);
    EXPECT_EQ(differences(withoutSignatures(rig.state()), clean.state), "[]");
    EXPECT_TRUE(folderMatches(rig));
    EXPECT_FALSE(onDisk(rig).pending);

    // Once whole again, partial applies renew the signature on the mouse as before.
    const ApplyReport after = rig.request(7);
    EXPECT_TRUE(after.signaturesWritten);
    EXPECT_TRUE(folderMatches(rig));
}

TEST(RefusedGroups, APartialWriteThatFailsRenewsNothingOnTheMouse) {
    ApplyRig rig;
    rig.switchTo(0);
    ASSERT_TRUE(folderMatches(rig));
    rig.mouse.failTransfers(1);
    const ApplyReport r = rig.request(7);
    EXPECT_EQ(r.failedGroups(), 1);
    EXPECT_FALSE(r.signaturesWritten);
    EXPECT_FALSE(folderMatches(rig));
    EXPECT_EQ(rig.switchTo(0).path, ApplyPath::FullWrite);
    EXPECT_TRUE(folderMatches(rig));
}

TEST(UnknownSensor, NothingThatDependsOnItIsWritten) {
    const CleanRun clean = cleanRun(Connection::Cable);
    ApplyRig rig;
    rig.switchTo(0);
    const Json factory = rig.state();
    // The state query failed when the device page opened: the profile of sensor 0.
    rig.feature = catalogue::FeatureProfile::load(rig.folder, 0);
    const ApplyReport r = applyVaried(rig);
    const MouseConfig documents = rig.config;
    EXPECT_EQ(r.path, ApplyPath::FullWrite);
    EXPECT_EQ(r.skipped,
              (std::vector<GroupItem>{{6, 0}, {2, 5}, {2, 6}})); // DPI table, motion, lift-off
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.signaturesWritten);
    const Json state = rig.state();
    EXPECT_EQ(state["profiles"][0]["dpiTable"], factory["profiles"][0]["dpiTable"]);
    EXPECT_EQ(state["liftOff"], factory["liftOff"]);
    EXPECT_EQ(state["motionOptions"], factory["motionOptions"]);
    EXPECT_EQ(rig.config.profiles, documents.profiles); // the pages keep their values
    EXPECT_FALSE(folderMatches(rig));
    // No DPI mirror of a chip 0 that has no gears.
    EXPECT_FALSE(settings::loadIni(catalogue::featureFile(rig.folder)).hasSection("ChipReset0"));

    // The sensor known again, the next full apply writes everything.
    rig.feature = catalogue::FeatureProfile::load(rig.folder, 7);
    const ApplyReport repair = rig.switchTo(0);
    EXPECT_EQ(repair.path, ApplyPath::FullWrite);
    EXPECT_TRUE(repair.ok());
    EXPECT_EQ(differences(withoutSignatures(rig.state()), clean.state), "[]");
}

TEST(UnknownSensor, APartialDpiWriteIsSkipped) {
    ApplyRig rig;
    rig.switchTo(0);
    const Json before = rig.state()["profiles"][0]["dpiTable"];
    rig.feature.sensorCode = 0;
    rig.feature.dpiTable.clear();
    rig.config.profiles[0].dpiLevels[0].dpi = 9;
    const ApplyReport r = rig.request(6);
    EXPECT_EQ(r.skipped, (std::vector<GroupItem>{{6, 0}}));
    EXPECT_TRUE(r.sent.empty());
    EXPECT_EQ(rig.state()["profiles"][0]["dpiTable"], before);
}

TEST(LinkDown, AnApplyThatReachesNothingFailsAndKeepsTheSignatures) {
    ApplyRig rig(Connection::Dongle);
    rig.switchTo(0);
    ASSERT_TRUE(folderMatches(rig));
    const auto stored = rig.feature.signatures;
    const Json before = rig.state();
    rig.mouse.setLink(false);
    const ApplyReport full = applyVaried(rig);
    EXPECT_TRUE(full.unreached);
    EXPECT_NE(std::find(rig.observer.calls.begin(), rig.observer.calls.end(),
                        "failed: The mouse is out of the receiver's reach: nothing was written."),
              rig.observer.calls.end());
    EXPECT_FALSE(full.ok());
    EXPECT_TRUE(full.newSignatures.empty());
    EXPECT_EQ(rig.feature.signatures, stored);
    EXPECT_EQ(onDisk(rig).signature, stored[0]);
    for (const TracedFrame& f : rig.frames()) {
        EXPECT_GE(f.command, 0x80) << "a write was sent";
    }

    // A partial apply with the caller's knowledge of the link.
    rig.device.reachable = false;
    const ApplyReport partial = rig.request(6);
    EXPECT_TRUE(partial.unreached);
    EXPECT_TRUE(partial.sent.empty());
    EXPECT_EQ(rig.feature.signatures, stored);
    EXPECT_EQ(rig.state()["profiles"], before["profiles"]);

    // The link back, the documents saved meanwhile still reach the mouse.
    rig.mouse.setLink(true);
    rig.device.reachable = true;
    EXPECT_TRUE(onDisk(rig).pending);
    EXPECT_EQ(rig.switchTo(0).path, ApplyPath::FullWrite);
    EXPECT_TRUE(folderMatches(rig));
}

} // namespace
} // namespace glide::config
