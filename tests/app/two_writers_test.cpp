// The window and glidectl on one data folder: neither saves over what the other saved. The
// window's saves (leaving the pages, hiding, the exit) keep glidectl's changes to the
// configuration and never write the profile signatures back from memory; the window's next
// apply takes glidectl's changes before it writes. The window's state queries take the mouse's
// writer lock without waiting: while another program writes, a poll is left out and a refresh
// is asked again a moment later.
#include "app/app_messages.h"
#include "app/mouse_page_set.h"
#include "app_rig.h"
#include "device/window_messages.h"
#include "macros/pages/macro_page.h"
#include "settings/ini_file.h"
#include "support/run_process.h"
#include "toolkit/tree.h"
#include "util/writer_lock.h"

#include <gtest/gtest.h>
#include <functional>
#include <nlohmann/json.hpp>

namespace glide::app {
namespace {

using nlohmann::json;
using testing::AppRig;
using testing::RigOptions;

constexpr const char* kFolder = "res/MouseDock/MouseA/Config/";

json document(AppRig& rig) {
    return json::parse(
        glide::testing::readFile(rig.folder() / kFolder / "MouseConfig.json"))["mouseconfig"];
}

int fileCode(AppRig& rig, int button) {
    return document(rig)["mousekey"]["btn_MouseKey_Click" + std::to_string(button)][0];
}

std::vector<int> signatures(AppRig& rig) {
    const auto ini = settings::loadIni(rig.folder() / kFolder / "DeviceFeature.ini");
    std::vector<int> values;
    for (int p = 0; p < 4; ++p) {
        values.push_back(ini.readInt("RANDOM", "Profile" + std::to_string(p)));
    }
    return values;
}

glide::testing::ProcessResult glidectl(AppRig& rig, std::vector<std::string> args) {
    std::vector<std::string> all{"--device", "inprocess:cable", "--data", rig.folder().string()};
    all.insert(all.end(), args.begin(), args.end());
    return glide::testing::runProcess(GLIDECTL_PATH, all);
}

config::MouseConfig& windowDocument(AppRig& rig) {
    return rig.app().documents(rig.app().devices().record(0)).config;
}

TEST(TwoWriters, TheWindowsSavesKeepWhatGlidectlWrote) {
    AppRig rig;
    rig.start();
    ASSERT_NE(fileCode(rig, 4), 3);

    // glidectl assigns button 4 and renews the signature of profile 0 while the window runs.
    const auto r = glidectl(rig, {"button", "4", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(fileCode(rig, 4), 3);
    const std::vector<int> written = signatures(rig);

    // Hiding saves the window's documents: glidectl's button stays, the window's record and
    // page take it, and the signatures are glidectl's.
    rig.window().HideToTray();
    rig.settle();
    EXPECT_EQ(fileCode(rig, 4), 3);
    EXPECT_EQ(windowDocument(rig).buttonTables[0][4].code, 3);
    EXPECT_EQ(signatures(rig), written);

    // glidectl changes another button; the window changes the DPI levels. The window's apply
    // takes glidectl's button first: the file holds both changes, and only the window's own
    // profile gets a new signature.
    // (Between the two the window does not refresh: a refresh would take glidectl's change
    // before the apply does.)
    rig.window().RestoreFromTray(false);
    rig.settle();
    toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Perf"));
    rig.settle();
    ASSERT_EQ(glidectl(rig, {"button", "5", "3"}).exitCode, 0);
    const std::vector<int> second = signatures(rig);
    const json dpiBefore = document(rig)["mouseadv"][0];
    toolkit::testing::click(rig.window(), *rig.find("chk_MouseAdv_SelDPI4"));
    rig.settle();
    EXPECT_TRUE(rig.app().applySequence().lastReport().tookOtherChanges);
    EXPECT_EQ(fileCode(rig, 5), 3);
    EXPECT_EQ(fileCode(rig, 4), 3);
    EXPECT_NE(document(rig)["mouseadv"][0], dpiBefore); // the window's change
    EXPECT_EQ(windowDocument(rig).buttonTables[0][5].code, 3);
    const std::vector<int> after = signatures(rig);
    EXPECT_NE(after[0], second[0]);
    EXPECT_EQ(std::vector<int>(after.begin() + 1, after.end()),
              std::vector<int>(second.begin() + 1, second.end()));

    // The exit save writes nothing over a reset glidectl made meanwhile.
    ASSERT_EQ(glidectl(rig, {"config", "reset"}).exitCode, 0);
    const json reset = document(rig);
    const std::vector<int> renewed = signatures(rig);
    rig.window().FinishExit();
    EXPECT_EQ(document(rig), reset);
    EXPECT_EQ(signatures(rig), renewed);
}

json library(AppRig& rig) {
    return json::parse(glide::testing::readFile(rig.app().macros().file()));
}

int treeNodes(const macros::MacroLibrary& l) {
    int nodes = 0;
    for (const macros::MacroGroup& g : l.groups()) {
        nodes += 1 + static_cast<int>(g.macros.size());
    }
    return nodes;
}

TEST(TwoWriters, TheMacroLibraryKeepsWhatEachOneSaved) {
    AppRig rig;
    rig.start();
    toolkit::testing::click(rig.window(), *rig.find("btn_Mac"));
    rig.settle();
    const std::size_t groups = rig.app().macros().groups().size();
    ASSERT_GT(groups, 0u);

    // glidectl imports a group and binds a button to the first macro while the window shows
    // the library as it loaded it.
    const auto file = rig.folder() / "group.Macro.Config";
    ASSERT_EQ(glidectl(rig, {"macros", "export", "0", file.string()}).exitCode, 0);
    const auto imported = glidectl(rig, {"macros", "import", file.string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const auto bound = glidectl(rig, {"button", "4", "macro", "Examples", "Double Click"});
    ASSERT_EQ(bound.exitCode, 0) << bound.err;
    ASSERT_EQ(library(rig)["MacroGrpInfo"].size(), groups + 1);
    ASSERT_EQ(rig.app().macros().groups().size(), groups);

    // The window adds a group: the file keeps glidectl's group and use count beside the new
    // group, and the window's library and tree hold what the file holds.
    toolkit::testing::click(rig.window(), *rig.find("opt_Macro_AddMacGroup"));
    rig.settle();
    const json after = library(rig);
    ASSERT_EQ(after["MacroGrpInfo"].size(), groups + 2);
    EXPECT_EQ(after["MacroGrpInfo"][0]["MacroInfo"][0]["BindKeys"], 1);
    macros::MacroLibrary onDisk(rig.app().macros().file());
    ASSERT_TRUE(onDisk.Load().loaded());
    EXPECT_EQ(rig.app().macros().groups(), onDisk.groups());
    auto* tree = rig.find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetCount(), treeNodes(onDisk));
    const auto* page = dynamic_cast<MousePageSet&>(rig.window().pages()).macroPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rig.app().macros().groups().at(static_cast<std::size_t>(page->selectedGroup())).guid,
              after["MacroGrpInfo"].back()["GrpGuid"])
        << "the new group stays selected";

    // Leaving the page takes glidectl's button into the window's configuration first: the
    // recount keeps the macro in use.
    toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Perf"));
    rig.settle();
    EXPECT_EQ(library(rig)["MacroGrpInfo"][0]["MacroInfo"][0]["BindKeys"], 1);
    EXPECT_EQ(library(rig)["MacroGrpInfo"].size(), groups + 2);
}

TEST(TwoWriters, StateQueriesNeverComeBetweenAnotherWritersFrames) {
    // Each way the window asks the mouse's state while another program holds its writer lock:
    // nothing reaches the mouse meanwhile and the window goes on at once; a refresh after a
    // change is asked again once the lock is free, the poll waits for its next turn.
    struct Case {
        const char* what;
        std::function<void(AppRig&)> ask;
        bool askedAgain;
    };
    const Case cases[] = {
        {"the poll", [](AppRig& rig) { rig.advance(kPollPeriodMs); }, false},
        {"a connection change",
         [](AppRig& rig) { rig.window().SendMessage(device::msg::WM_StateRefresh, 1, 0); }, true},
        {"a configuration change",
         [](AppRig& rig) { rig.window().SendMessage(device::msg::WM_StateRefresh, 0, 1); }, true},
        {"both",
         [](AppRig& rig) { rig.window().SendMessage(device::msg::WM_StateRefresh, 1, 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppRig rig(RigOptions().withWriterLock());
        rig.start();
        int reports = 0;
        rig.mouse().setTraceSink([&](std::string_view) { ++reports; });
        const auto lockFile = util::writerLockPath(
            "inprocess", rig.app().documents(rig.app().devices().record(0)).model);
        auto other = util::WriterLock::acquire(lockFile, std::chrono::milliseconds(0));
        ASSERT_TRUE(other);

        c.ask(rig);
        rig.settle();
        rig.advance(kStateRetryMs);
        EXPECT_EQ(reports, 0);

        other.reset();
        rig.advance(kStateRetryMs);
        EXPECT_EQ(reports > 0, c.askedAgain);
        const int afterRetry = reports;
        rig.advance(kStateRetryMs);
        EXPECT_EQ(reports, afterRetry); // asked once, not again and again
        rig.advance(kPollPeriodMs);
        EXPECT_GT(reports, afterRetry); // the poll goes on
        rig.mouse().setTraceSink({});
    }
}

} // namespace
} // namespace glide::app
