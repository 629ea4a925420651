// The profile selector, the report-rate options and the Apply button, driven through their
// controls, against the virtual mouse; a profile switch pressed on the mouse itself, seen
// through the device monitor.
#include "config/dpi_mirror.h"
#include "config/rate_rules.h"
#include "device/device_monitor.h"
#include "pages_rig.h"
#include "settings/ini_file.h"
#include "toolkit/container.h"

#include <QTest>

namespace glide::config::pages {
namespace {

using testing::PagesRig;
using testing::Posted;
namespace msg = device::msg;
using testing::RigOptions;
using toolkit::ComboUI;
using toolkit::OptionUI;
using toolkit::testing::pump;

// Indices count from 0 and control names from 1, so rate index 0 is "btn_MouseAdv_UsbRate1" and
// index 6 is "btn_MouseAdv_UsbRate7".
QString rateOption(int index) {
    return QStringLiteral("btn_MouseAdv_UsbRate%1").arg(index + 1);
}

// The option selected in MouseUsbRate, as a rate index (-1: none).
int selectedRate(PagesRig& rig) {
    // The position in the group is returned as the rate index, so this holds only while the skin
    // lists the options in rate order.
    const auto group = rig.window->GetPaintManager().GetOptionGroup("MouseUsbRate");
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (group[i]->IsSelected()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Asks for each option up to kFastRateOptions by name, hidden ones included: a model with four
// rates still needs all the controls in the skin, and find() reports a missing one as a failure.
int visibleRates(PagesRig& rig) {
    int n = 0;
    for (int i = 0; i < kFastRateOptions; ++i) {
        n += rig.find<OptionUI>(rateOption(i))->IsVisible() ? 1 : 0;
    }
    return n;
}

TEST(ProfilePage, SelectingProfile2SwitchesTheMouse) {
    PagesRig rig;
    rig.load();
    auto* selector = rig.find<ComboUI>("btn_Mouse_SelProfile");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetCurSel(), 0);
    EXPECT_EQ(rig.state()["currentProfile"], 0);

    selector->SelectItem(2, false, true); // the user picks the third row
    // The request is only queued at this point. The apply thread starts when settle() pumps the
    // window, so the flags below still show what the page itself set, before the thread clears
    // them.
    EXPECT_EQ(rig.requests(), (std::vector<Posted>{{msg::WM_ApplyRequest, 130, 2}}));
    EXPECT_EQ(rig.config.currentProfile, 2);
    EXPECT_EQ(rig.flags.currentProfile, 2);
    EXPECT_TRUE(rig.flags.profileSelected);
    EXPECT_TRUE(rig.flags.pageChangePending);
    rig.settle();

    EXPECT_EQ(rig.state()["currentProfile"], 2);
    EXPECT_FALSE(rig.flags.profileSelected) << "cleared by the apply thread";
    EXPECT_FALSE(rig.flags.pageChangePending);
    // The report may be read here because settle() has waited for the apply thread to end.
    EXPECT_EQ(rig.sequence.lastReport().profile, 2);
}

TEST(ProfilePage, AProfileSwitchRefreshesTheDpiPage) {
    PagesRig rig;
    // The document is changed before load(), while the pages show nothing yet, so the new values
    // can first appear through the profile switch.
    rig.config.profiles[1].currentDpiLevel = 0;
    rig.config.profiles[1].dpiLevels[0].dpi = 30;
    rig.load();
    rig.find<ComboUI>("btn_Mouse_SelProfile")->SelectItem(1, false, true);
    // Checked before settle(), so it is the selection itself that refreshes the DPI page, not the
    // apply that follows. The stored 30 is shown as 3000, a factor of 100.
    EXPECT_TRUE(rig.find<OptionUI>("chk_MouseAdv_SelDPI0")->IsSelected());
    EXPECT_EQ(rig.find<OptionUI>("chk_MouseAdv_SelDPI0")->GetText(), "3000");
    EXPECT_EQ(rig.find<toolkit::LabelUI>("lab_MouseAdv_DpiSliderValue")->GetText(), "3000");
    rig.settle();
}

TEST(ProfilePage, AProfileSwitchWhileAnApplyRunsSnapsBack) {
    PagesRig rig;
    rig.load();
    // Set by hand with no apply thread running, so the busy case does not depend on timing.
    rig.flags.applyBusy = true;
    auto* selector = rig.find<ComboUI>("btn_Mouse_SelProfile");
    selector->SelectItem(1, false, true);
    rig.flags.applyBusy = false;

    // A refused switch has to leave no trace: the selector returns to its old row, and neither the
    // document, the flags nor the message queue may keep the new profile.
    EXPECT_EQ(selector->GetCurSel(), 0);
    EXPECT_EQ(rig.config.currentProfile, 0);
    EXPECT_FALSE(rig.flags.profileSelected);
    EXPECT_FALSE(rig.flags.pageChangePending);
    EXPECT_TRUE(rig.requests().empty());
}

// Posts what the device monitor sends as well, so that the device thread never waits for
// the UI thread (which joins it at the end).
class WindowSink final : public device::MessageSink {
public:
    explicit WindowSink(toolkit::WindowHandle window) : window_(std::move(window)) {}
    void post(std::uint32_t m, std::intptr_t w, std::intptr_t l) override {
        toolkit::PostMessage(window_, m, static_cast<toolkit::WParam>(w), l);
    }
    // Only queues the message, so there is no answer from the window to pass on and the result is
    // a fixed 0.
    std::intptr_t send(std::uint32_t m, std::intptr_t w, std::intptr_t l) override {
        post(m, w, l);
        return 0;
    }

private:
    toolkit::WindowHandle window_;
};

// Answers the monitor's questions about what is on show. Only the profile is live, read from the
// atomic in ApplyFlags and not from the document, which belongs to other threads. The rest are
// constants, with DPI levels 0 to 4 enabled.
class PagesShown final : public device::ShownConfiguration {
public:
    explicit PagesShown(const ApplyFlags& flags) : flags_(flags) {}
    [[nodiscard]] int currentProfile() const override { return flags_.currentProfile.load(); }
    [[nodiscard]] int currentDpiLevel() const override { return 2; }
    [[nodiscard]] bool dpiLevelEnabled(int level) const override { return level < 5; }
    [[nodiscard]] int currentLedModeIndex() const override { return 0; }
    [[nodiscard]] int currentRateCode() const override { return 1; }
    [[nodiscard]] bool switchingSkins() const override { return false; }
    void linkLost() override {}

private:
    // Held by reference, so the rig that owns the flags must outlive this object and the monitor
    // that uses it.
    const ApplyFlags& flags_;
};

// Follows a button press all the way: the virtual mouse reports it, the device thread reads it,
// the sink queues WM_DeviceProfile, and the rig's window handler moves the pages to the profile
// and starts a full apply.
TEST(ProfilePage, AProfileSwitchPressedOnTheMouseMovesTheSelector) {
    PagesRig rig;
    rig.load();
    WindowSink sink(rig.window->GetHWND());
    PagesShown shown(rig.flags);
    std::atomic<int> wirelessLink{1};
    std::atomic<bool> present{true};
    device::DeviceMonitor monitor(sink, shown, rig.link, wirelessLink);
    monitor.setKeyMap(device::keyMapFromFeatureFile(rig.folder));
    monitor.StartEventDispatcher();
    std::unique_ptr<device::HidHandle> reader;
    for (const device::HidDeviceInfo& info : rig.backend.enumerate()) {
        // Usage page 0xFF00 lies in the vendor-defined HID range. Only that interface is opened,
        // for reading, next to the write handle the rig already holds.
        if (info.usagePage == 0xFF00) {
            reader = rig.backend.open(info.path, device::HidAccess::Read);
            // The thread is given the address of `present` and a raw pointer to the handle, so
            // both must stay alive until stopDevice().
            monitor.startDeviceThread(0,
                                      {&present, reader.get(), info.inputReportLength, true, true});
            break;
        }
    }
    ASSERT_NE(reader, nullptr);

    auto* selector = rig.find<ComboUI>("btn_Mouse_SelProfile");
    rig.mouse.press(emulator::Button::Profile);
    // The device thread runs in real time: wait (bounded) for its message to arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return selector->GetCurSel() == 1; }, 5000));
    // The message that moved the selector also started an apply, and the checks below need its
    // result.
    rig.settle();
    // The thread is stopped while `present` and `reader` still exist, and before the checks, so
    // nothing more can arrive from the mouse while they run.
    present = false;
    monitor.stopDevice(0);

    EXPECT_EQ(rig.config.currentProfile, 1);
    EXPECT_EQ(rig.state()["currentProfile"], 1);
    // The rig starts this apply straight from WM_DeviceProfile. A WM_ApplyRequest here would mean
    // the pages had treated the mouse's own switch as a choice by the user.
    EXPECT_TRUE(rig.requests().empty()) << "the pages ask for nothing of their own";
    EXPECT_FALSE(rig.flags.profileFromDevice) << "used up by the apply";
}

TEST(ProfilePage, AReportedProfileAbove2CountsAs0) {
    PagesRig rig;
    // Starts from profile 1 so that falling back to 0 shows as a change.
    rig.config.currentProfile = 1;
    rig.load();
    EXPECT_TRUE(rig.pages->deviceProfile(3));
    EXPECT_EQ(rig.config.currentProfile, 0);
    EXPECT_EQ(rig.find<ComboUI>("btn_Mouse_SelProfile")->GetCurSel(), 0);
}

TEST(RatePage, OptionsPerModelAndConnection) {
    struct Case {
        const char* model;
        Connection connection;
        int shown;
    };
    // The number of rates depends on model and connection together: R210 offers seven only over
    // the dongle, R260 over both, GM-1 four over both.
    const Case cases[] = {
        {"GM-1", Connection::Cable, 4}, {"GM-1", Connection::Dongle, 4},
        {"R210", Connection::Cable, 4}, {"R210", Connection::Dongle, 7},
        {"R260", Connection::Cable, 7}, {"R260", Connection::Dongle, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) +
                     (c.connection == Connection::Cable ? " cable" : " dongle"));
        PagesRig rig({.connection = c.connection, .model = c.model});
        rig.load();
        EXPECT_EQ(visibleRates(rig), c.shown);
        // Hiding the choice selects index 0 on screen only. Showing it again brings back the index
        // stored for this connection, which proves that the document was not overwritten.
        rig.pages->profile().showRateChoice(false);
        EXPECT_FALSE(rig.find("MouseAdv_UsbRate")->IsVisible());
        EXPECT_EQ(selectedRate(rig), 0);
        rig.pages->profile().showRateChoice(true);
        EXPECT_TRUE(rig.find("MouseAdv_UsbRate")->IsVisible());
        EXPECT_EQ(selectedRate(rig), rateIndexFor(rig.shown(), c.connection));
    }
}

TEST(RatePage, ADongleIndexOf6OnTheDefaultModelShowsAndStores3) {
    PagesRig rig({.connection = Connection::Dongle});
    // Both indices lie beyond the last of the four options, index 3. Loading brings both down to 3
    // in the document too, although only the dongle is in use.
    rig.config.profiles[0].dongleRateIndex = 6;
    rig.config.profiles[0].usbRateIndex = 5;
    rig.load();
    EXPECT_EQ(selectedRate(rig), 3);
    EXPECT_EQ(rig.config.profiles[0].dongleRateIndex, 3);
    EXPECT_EQ(rig.config.profiles[0].usbRateIndex, 3);
    EXPECT_EQ(visibleRates(rig), 4);
}

TEST(RatePage, TheFastModelsKeepTheirIndices) {
    PagesRig rig({.connection = Connection::Dongle, .model = "R210"});
    rig.config.profiles[0].dongleRateIndex = 6;
    rig.config.profiles[0].usbRateIndex = 6; // kept until the cable is in use
    rig.load();
    EXPECT_EQ(selectedRate(rig), 6);
    EXPECT_EQ(rig.config.profiles[0].usbRateIndex, 6);
    // R210 has four rates over the cable, so the stored 6 that was left alone so far becomes 3
    // once the refresh runs with the new connection.
    rig.pages->setConnection(Connection::Cable, true);
    rig.pages->refresh();
    EXPECT_EQ(rig.config.profiles[0].usbRateIndex, 3);
    EXPECT_EQ(selectedRate(rig), 3);
}

TEST(RatePage, OnR260RateIndex0ReachesTheMouseAs64) {
    PagesRig rig({.model = "R260"});
    rig.load();
    rig.click(rateOption(0));
    rig.settle();
    EXPECT_EQ(rig.config.profiles[0].usbRateIndex, 0);
    // Checked before the second click, because `posted` keeps growing and would then hold two
    // requests.
    EXPECT_EQ(rig.requests(), (std::vector<Posted>{{msg::WM_ApplyRequest, 3, 0}}));
    EXPECT_EQ(rig.state()["profiles"][0]["reportRate"], 64);

    // The values run against the indices: the first option gives 64 and the last of the seven
    // gives 1.
    rig.click(rateOption(6));
    rig.settle();
    EXPECT_EQ(rig.state()["profiles"][0]["reportRate"], 1);
}

TEST(RatePage, TheDongleIndexIsStoredOverTheDongle) {
    PagesRig rig({.connection = Connection::Dongle});
    rig.load();
    rig.click(rateOption(1));
    rig.settle();
    EXPECT_EQ(rig.config.profiles[0].dongleRateIndex, 1);
    // The click writes only the index of the connection in use; the cable's index stays at 3 and
    // does not follow to 1.
    EXPECT_EQ(rig.config.profiles[0].usbRateIndex, 3);
    EXPECT_EQ(rig.state()["profiles"][0]["reportRate"], 4);
}

TEST(RatePage, ARefreshWhileAnApplyRunsLeavesTheDocumentAlone) {
    PagesRig rig({.connection = Connection::Dongle});
    rig.load();
    // An index that a refresh would correct to 3 on this model, so any write to the document
    // during the apply would show.
    rig.config.profiles[0].dongleRateIndex = 6;
    rig.config.profiles[0].dpiLevels[0].dpi = 999;
    rig.pages->setProfileResetPending();
    rig.flags.applyBusy = true; // the apply thread owns the document
    rig.pages->refresh();
    rig.pages->profile().showRates();
    rig.flags.applyBusy = false;
    EXPECT_EQ(rig.config.profiles[0].dongleRateIndex, 6);
    EXPECT_EQ(rig.config.profiles[0].dpiLevels[0].dpi, 999);
    EXPECT_TRUE(rig.pages->dpi().profileResetPending()) << "kept for the next refresh";
    EXPECT_EQ(selectedRate(rig), 3) << "the selection stays";

    // With the apply over, the same refresh does what was held back: it corrects the index and
    // uses up the pending reset.
    rig.pages->refresh();
    EXPECT_EQ(rig.config.profiles[0].dongleRateIndex, 3);
    EXPECT_FALSE(rig.pages->dpi().profileResetPending());
}

TEST(RatePage, ModelsWithoutLightingHideTheLightingTab) {
    for (const char* model : {"GM-1", "R210", "R260"}) {
        SCOPED_TRACE(model);
        PagesRig rig({.model = model});
        // Opens the lighting tab before the device is loaded, so that load() has to move the
        // selection when the model has no lighting.
        rig.find<OptionUI>("opt_ledset")->Selected(true);
        rig.load();
        const bool lighting = std::string_view(model) == "GM-1";
        EXPECT_EQ(rig.find("opt_ledset")->IsVisible(), lighting);
        EXPECT_EQ(rig.find<OptionUI>("opt_ledset")->IsSelected(), lighting);
        EXPECT_EQ(rig.find<OptionUI>("opt_MousePage_Perf")->IsSelected(), !lighting)
            << "an open lighting page falls back to the performance page";
    }
}

TEST(ApplyButton, SavesTheDocumentsAndWritesTheLastRequest) {
    PagesRig rig;
    rig.load();
    rig.config.profiles[0].dpiLevels[0].colour = 0x0000FF;
    // Stand for what earlier edits left behind. The button has to repeat request kind 7 and must
    // not turn into a full apply because of the old flag.
    rig.flags.requestKind = 7;
    rig.flags.fullApply = true;
    rig.click("btn_Mouse_Apply");
    rig.settle();

    // Read back into a separate document, so the check sees the file on disk and not the rig's
    // copy in memory.
    MouseConfig saved;
    ASSERT_TRUE(saved.load(rig.folder).loaded());
    EXPECT_EQ(saved.profiles[0].dpiLevels[0].colour, 0x0000FFU);
    const settings::IniDocument ini = settings::loadIni(catalogue::featureFile(rig.folder));
    EXPECT_EQ(ini.readString(dpiMirrorSection(7), "profile0"),
              "400,800,1600,3200,6400,12000,16000,25800");
    EXPECT_EQ(rig.recounts, 1);
    // The order counts as well: the macro refresh is posted before the apply request.
    EXPECT_EQ(rig.posted,
              (std::vector<Posted>{{msg::WM_MacroRefresh, 1, 0}, {msg::WM_ApplyRequest, 7, 0}}));
    EXPECT_TRUE(rig.find("apply_progress")->IsVisible());
    EXPECT_FALSE(rig.sequence.lastReport().fullApply);
    EXPECT_EQ(rig.sequence.lastReport().sent.at(0).at, (GroupItem{7, 0}));
    const auto colours = rig.state()["profiles"][0]["dpiColours"].get<std::vector<int>>();
    // Each level takes three bytes on the mouse, and the low byte of the document's colour
    // 0x0000FF comes third.
    EXPECT_EQ(std::vector<int>(colours.begin(), colours.begin() + 3),
              (std::vector<int>{0, 0, 0xFF}));
}

TEST(ApplyButton, DoesNothingWhileAnApplyRuns) {
    PagesRig rig;
    rig.load();
    const std::string before = glide::testing::readFile(mouseConfigFile(rig.folder));
    // Changed in memory only, so a save by the button would make the file differ from `before`.
    rig.config.profiles[0].fireValue = 42;
    rig.flags.applyBusy = true;
    rig.click("btn_Mouse_Apply");
    rig.flags.applyBusy = false;
    // Takes whatever the click may have queued, now that the busy flag no longer holds it back.
    pump();
    EXPECT_EQ(glide::testing::readFile(mouseConfigFile(rig.folder)), before);
    EXPECT_EQ(rig.recounts, 0);
    EXPECT_TRUE(rig.posted.empty());
}

} // namespace
} // namespace glide::config::pages
