// The window and glidectl on one data folder and one mouse (a glide-vmouse daemon): a change
// glidectl makes shows in the window after its next refresh, a change made in the window shows
// in glidectl, and both refuse what the rules refuse, on the same document.
#include "app/app_messages.h"
#include "app_rig.h"
#include "support/run_process.h"
#include "toolkit/combo.h"
#include "toolkit/option.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace glide::app {
namespace {

using nlohmann::json;
using testing::AppRig;
using testing::RigOptions;
using toolkit::ComboUI;
using toolkit::OptionUI;

class SharedRules : public ::testing::Test {
protected:
    SharedRules()
        : socket_((dir_ / "vmouse.sock").string()),
          daemon_(GLIDE_VMOUSE_PROGRAM, {"--socket", socket_, "--connection", "cable"}),
          rig_(RigOptions().onDaemon(socket_)) {}

    glide::testing::ProcessResult glidectl(std::vector<std::string> args) {
        std::vector<std::string> all{"--device", "virtual:" + socket_, "--data",
                                     rig_.folder().string()};
        all.insert(all.end(), args.begin(), args.end());
        return glide::testing::runProcess(GLIDECTL_PATH, all, {}, 120);
    }
    json glidectlJson(std::vector<std::string> args) {
        args.insert(args.begin(), "--json");
        const auto r = glidectl(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return json::parse(r.out);
    }
    json mouse() {
        const auto r = glide::testing::runProcess(GLIDE_VMOUSE_PROGRAM,
                                                  {"ctl", "--socket", socket_, "state"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return json::parse(r.out);
    }
    // The window's next refresh: its poll.
    void nextRefresh() { rig_.advance(kPollPeriodMs); }
    void click(const char* name) {
        ASSERT_NE(rig_.find(name), nullptr) << name;
        toolkit::testing::click(rig_.window(), *rig_.find(name));
        rig_.settle();
    }

    glide::testing::TempDir dir_;
    std::string socket_;
    glide::testing::BackgroundProcess daemon_;
    AppRig rig_;
};

TEST_F(SharedRules, GlidectlsChangesShowInTheWindowAfterItsNextRefresh) {
    rig_.start();
    click("opt_MousePage_Perf");
    ASSERT_EQ(rig_.find("chk_MouseAdv_SelDPI1")->GetText(), "800");

    const std::vector<std::vector<std::string>> changes{
        {"dpi", "2", "1600"}, {"dpi", "disable", "5"}, {"rate", "500"},
        {"button", "4", "3"}, {"lighting", "mode", "wave"}};
    for (const auto& change : changes) {
        const auto r = glidectl(change);
        ASSERT_EQ(r.exitCode, 0) << change.front() << ": " << r.err;
    }
    // Until the refresh the window shows what it showed.
    EXPECT_EQ(rig_.find("chk_MouseAdv_SelDPI1")->GetText(), "800");
    nextRefresh();
    EXPECT_EQ(rig_.find("chk_MouseAdv_SelDPI1")->GetText(), "1600");
    EXPECT_FALSE(rig_.find("chk_MouseAdv_SelDPI4")->IsEnabled());
    EXPECT_TRUE(rig_.find<OptionUI>("btn_MouseAdv_UsbRate3")->IsSelected());
    EXPECT_EQ(rig_.find("btn_MouseKey_Click4")->GetText(), "Right click");
    EXPECT_EQ(rig_.find<ComboUI>("btn_MouseLed_LedMode")->GetCurSel(), 3);
    // What the window shows is what the mouse holds.
    EXPECT_EQ(mouse()["profiles"][0]["dpiTable"][4], 32); // level 2: 1600 / 50
    EXPECT_EQ(mouse()["profiles"][0]["reportRate"], 2);

    // The advanced values too.
    click("opt_MousePage_Adv");
    ASSERT_EQ(glidectl({"set", "SleepTime", "25"}).exitCode, 0);
    nextRefresh();
    EXPECT_EQ(rig_.find("Value_Sleep_Time")->GetText(), "25");
    EXPECT_EQ(mouse()["sleepSeconds"], 1500);

    // A profile glidectl switches to is the window's after the refresh.
    ASSERT_EQ(glidectl({"profile", "3"}).exitCode, 0);
    nextRefresh();
    EXPECT_EQ(rig_.find<ComboUI>("btn_Mouse_SelProfile")->GetCurSel(), 2);
    EXPECT_EQ(rig_.app().flags().currentProfile.load(), 2);
    EXPECT_EQ(mouse()["currentProfile"], 2);
}

TEST_F(SharedRules, TheWindowsChangesShowInGlidectlAndBothRefuseAlike) {
    rig_.start();
    click("opt_MousePage_Perf");
    click("chk_MouseAdv_SelDPI4"); // level 5 current
    click("btn_MouseAdv_UsbRate2"); // 250 Hz
    EXPECT_EQ(glidectlJson({"dpi"})["currentLevel"], 5);
    EXPECT_EQ(glidectlJson({"rate"})["rateCode"], 4);

    rig_.find<ComboUI>("btn_Mouse_SelProfile")->SelectItem(1, false, true);
    rig_.settle();
    EXPECT_EQ(glidectlJson({"profile"}), (json{{"profile", 2}, {"mouse", 2}}));

    // The window's advanced value is glidectl's.
    const int wake = glidectlJson({"get", "MoveWakeEn"})["value"];
    click("opt_MousePage_Adv");
    click("MoveWakeOption");
    EXPECT_EQ(glidectlJson({"get", "MoveWakeEn"})["value"], 1 - wake);
    EXPECT_EQ(mouse()["options"]["6"], 1 - wake);
    click("opt_MousePage_Perf");

    // The window leaves one level enabled in profile 2; glidectl refuses to disable it, as the
    // page does, and refuses a disabled level as the current one.
    for (const int k : {0, 1, 3, 4}) {
        click(("chk_MouseAdv_PDIEn" + std::to_string(k)).c_str());
    }
    auto last = glidectl({"dpi", "disable", "3"});
    EXPECT_EQ(last.exitCode, 2);
    EXPECT_NE(last.err.find("level 3 is the last enabled level"), std::string::npos) << last.err;
    click("chk_MouseAdv_PDIEn2");
    EXPECT_TRUE(rig_.find<toolkit::CheckBoxUI>("chk_MouseAdv_PDIEn2")->GetCheck())
        << "the page keeps it too";
    last = glidectl({"dpi", "current", "1"});
    EXPECT_EQ(last.exitCode, 2);
    EXPECT_NE(last.err.find("level 1 is not enabled"), std::string::npos) << last.err;

    // glidectl enables a level in the window's profile; the window's refresh shows it, and
    // the window's next change keeps it.
    ASSERT_EQ(glidectl({"dpi", "enable", "2"}).exitCode, 0);
    nextRefresh();
    EXPECT_TRUE(rig_.find<toolkit::CheckBoxUI>("chk_MouseAdv_PDIEn1")->GetCheck());
    click("chk_MouseAdv_SelDPI1");
    const json dpi = glidectlJson({"dpi"});
    EXPECT_EQ(dpi["currentLevel"], 2);
    EXPECT_EQ(dpi["levels"][1]["enabled"], true);
    EXPECT_EQ(dpi["levels"][2]["enabled"], true);
    EXPECT_EQ(dpi["levels"][0]["enabled"], false);
}

} // namespace
} // namespace glide::app
