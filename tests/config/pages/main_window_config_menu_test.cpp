// The configuration menu in the main window on the in-process virtual mouse: the menu opens at
// its button; export, import and reset go through file dialogs the test answers; a file of
// another mouse, a broken file and a command during an apply change nothing and say so; after
// an import or a reset the whole configuration reaches the mouse.
#include "app_rig.h"
#include "catalogue/feature_profile.h"
#include "config/config_files.h"
#include "config/pages/config_menu.h"
#include "device/window_messages.h"
#include "settings/ini_file.h"
#include "ui/popups/popups.h"
#include "support/run_process.h"
#include "util/atomic_file.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace glide::config::pages {
namespace {

namespace fs = std::filesystem;
using app::testing::AppRig;
using app::testing::RigOptions;
using settings::SetKey;

// Each call parses a fresh snapshot of the virtual mouse's state, so a result taken before an
// apply does not follow later writes; call it again to see them.
nlohmann::json mouseState(AppRig& rig) {
    return nlohmann::json::parse(rig.mouse().stateJson());
}

// Returns a reference to the application's own documents of the device selected at the time of the
// call. Writing through it changes what the window holds, without a page or an apply taking part.
app::DeviceDocuments& shownDocuments(AppRig& rig) {
    return rig.app().documents(rig.app().devices().record(rig.window().connection().selected));
}

// Answers the file dialogs with `file` (none: cancelled) and remembers what they offered.
struct Dialogs {
    // Read when the chooser is called, not at install, so a test can set a new answer before each
    // command.
    std::optional<fs::path> file;
    fs::path proposed;
    int calls = 0;
    // The chooser captures this object by pointer, so it must stay alive and in place while
    // commands can still ask for a file.
    void install(AppRig& rig) {
        rig.app().setFileChooser([this](bool, const fs::path& p, const QString& label,
                                        const QString& pattern) {
            ++calls;
            proposed = p;
            // EXPECT and not ASSERT: a fatal assertion returns without a value, which this lambda
            // cannot do because it returns the file.
            EXPECT_EQ(pattern, "*.Mouse.Config");
            EXPECT_FALSE(label.isEmpty());
            return file;
        });
    }
};

// Sends the message of a chosen menu item straight to the window, so the menu itself need not be
// open, and then lets the work it started finish. Tests that must look at the window while an
// apply is still running send the message themselves.
void choose(AppRig& rig, const char* item) {
    rig.window().SendMessage(device::msg::WM_MenuClick, 0, 0, QString::fromLatin1(item));
    rig.settle();
}

// An empty string stands for no message box, and also for a box without the text control, so
// isEmpty() in the tests reads as "nothing was reported".
QString boxText(AppRig& rig) {
    ui::CMsgWnd* box = rig.window().messageBox();
    const toolkit::ControlUI* text =
        box != nullptr ? box->GetPaintManager().FindControl(QStringLiteral("MessageText")) : nullptr;
    return text != nullptr ? text->GetText() : QString();
}

TEST(ConfigMenu, FileNames) {
    EXPECT_EQ(safeFileName("GM-1 Wireless"), "GM-1 Wireless");
    // One underscore for each replaced character: the nine punctuation marks and the tab give ten
    // underscores between eleven letters.
    EXPECT_EQ(safeFileName("a/b\\c:d*e?f\"g<h>i|j\tk"), "a_b_c_d_e_f_g_h_i_j_k");
    EXPECT_EQ(safeFileName(""), "Mouse");
    EXPECT_EQ(withMouseConfigExtension("/x/mine"), fs::path("/x/mine.Mouse.Config"));
    // Only the whole ".Mouse.Config" counts as the extension. A name ending in ".Config" alone
    // gets the full one appended, and a name that already has it is left as it is.
    EXPECT_EQ(withMouseConfigExtension("/x/mine.Config"), fs::path("/x/mine.Config.Mouse.Config"));
    EXPECT_EQ(withMouseConfigExtension("/x/mine.Mouse.Config"), fs::path("/x/mine.Mouse.Config"));
}

TEST(ConfigMenu, TheButtonOpensTheMenu) {
    AppRig rig;
    rig.start();
    toolkit::testing::click(rig.window(), *rig.find("opt_MousePage_Perf"));
    rig.settle();
    auto* more = rig.find("btn_Mouse_More");
    ASSERT_NE(more, nullptr);
    toolkit::testing::click(rig.window(), *more);
    rig.settle();
    toolkit::MenuWnd* menu = nullptr;
    // The menu is a window of its own, so it is searched among the toolkit's windows; the cast
    // gives null for other kinds, and the first match is kept.
    for (toolkit::WindowWnd* win : rig.toolkit().GetWindows()) {
        menu = menu != nullptr ? menu : dynamic_cast<toolkit::MenuWnd*>(win);
    }
    ASSERT_NE(menu, nullptr);
    for (const char* item : {"Import", "Export", "Reset"}) {
        EXPECT_NE(menu->GetPaintManager().FindControl(item), nullptr) << item;
    }
    // The menu's top left corner lies on the button's top left corner, in screen coordinates.
    EXPECT_EQ(menu->GetWidget()->pos(),
              more->mapToGlobal(QPoint(0, 0)));
    menu->Close(0);
    rig.settle();
}

TEST(ConfigMenu, ExportThenImportOverTheReceiver) {
    AppRig rig(RigOptions().on(emulator::Connections::Dongle));
    rig.start();
    Dialogs dialogs;
    dialogs.install(rig);
    const fs::path file = rig.folder() / "mine"; // typed without the extension
    dialogs.file = file;

    // A reference, so the assignments below edit the shown document itself.
    MouseConfig& config = shownDocuments(rig).config;
    config.profiles[0].fireValue = 17; // shown, not saved yet
    choose(rig, "Export");
    const std::string proposed = dialogs.proposed.filename().string();
    EXPECT_TRUE(proposed.starts_with("GM-1") && proposed.ends_with(".Mouse.Config")) << proposed;
    const fs::path written = rig.folder() / "mine.Mouse.Config";
    // Fatal because the next line dereferences the result of the read without a check.
    ASSERT_TRUE(fs::exists(written));
    const auto exported = nlohmann::json::parse(*util::readWholeFile(written, nullptr));
    // Reading the file through MouseConfig shows that an import can take it, not merely that it is
    // valid JSON.
    MouseConfig probe;
    ASSERT_TRUE(probe.fromJson(exported, nullptr));
    EXPECT_EQ(probe.profiles[0].fireValue, 17) << "what the pages show";
    EXPECT_TRUE(exported["MouseName"].is_string());

    // Change the document, then import the file back: the mouse gets everything.
    config.profiles[0].fireValue = 3;
    // auto copies the node out; a reference into the temporary parsed state would dangle after
    // this statement.
    const auto before = mouseState(rig)["signatures"];
    dialogs.file = written;
    choose(rig, "Import");
    rig.settle();
    // The document held 3 just before the import, so 17 can only have come from the file.
    EXPECT_EQ(shownDocuments(rig).config.profiles[0].fireValue, 17);
    EXPECT_TRUE(rig.app().applySequence().lastReport().fullApply);
    EXPECT_EQ(rig.app().applySequence().lastReport().path, ApplyPath::FullWrite);
    EXPECT_NE(mouseState(rig)["signatures"], before) << "new signatures";
    EXPECT_TRUE(boxText(rig).isEmpty());
}

TEST(ConfigMenu, AFileOfTheSameFolderUnderTheOtherNameImports) {
    AppRig rig(RigOptions().on(emulator::Connections::Dongle));
    rig.start();
    Dialogs dialogs;
    dialogs.install(rig);
    const fs::path file = rig.folder() / "cable.Mouse.Config";
    // What the cable's export names it ("GM-1"), in another case.
    ASSERT_TRUE(exportMouseConfig(shownDocuments(rig).folder, "gm-1", file).ok());
    dialogs.file = file;
    choose(rig, "Import");
    EXPECT_TRUE(boxText(rig).isEmpty()) << boxText(rig).toStdString();
    EXPECT_TRUE(rig.app().applySequence().lastReport().fullApply);
}

TEST(ConfigMenu, ABadFileOrAnotherMouseChangesNothingAndSaysSo) {
    AppRig rig;
    rig.start();
    Dialogs dialogs;
    dialogs.install(rig);
    // The stored configuration is compared byte for byte after each attempt, so even a rewrite
    // with equal meaning but other text would fail.
    const fs::path working = mouseConfigFile(shownDocuments(rig).folder);
    const std::string before = *util::readWholeFile(working, nullptr);
    const fs::path other = rig.folder() / "other.Mouse.Config";
    ASSERT_TRUE(exportMouseConfig(shownDocuments(rig).folder, "Another Mouse", other).ok());
    const fs::path broken = rig.folder() / "broken.Mouse.Config";
    ASSERT_TRUE(util::saveFileAtomically(broken, "{ not json", nullptr));
    // Each file is paired with a piece of the message it must give; an absent file is reported
    // like a broken one.
    const std::pair<fs::path, const char*> cases[] = {
        {other, "another mouse"},
        {broken, "not changed"},
        {rig.folder() / "absent.Mouse.Config", "not changed"},
    };
    for (const auto& [file, says] : cases) {
        SCOPED_TRACE(file.filename().string());
        dialogs.file = file;
        choose(rig, "Import");
        EXPECT_TRUE(boxText(rig).contains(QString::fromLatin1(says))) << boxText(rig).toStdString();
        EXPECT_EQ(*util::readWholeFile(working, nullptr), before);
    }
    // Cancelled: nothing.
    dialogs.file.reset();
    // The count proves that the dialog was asked and cancelled, so the unchanged file is not the
    // result of a command that never ran.
    const int calls = dialogs.calls;
    choose(rig, "Import");
    EXPECT_EQ(dialogs.calls, calls + 1);
    EXPECT_EQ(*util::readWholeFile(working, nullptr), before);
}

TEST(ConfigMenu, EveryCommandIsRefusedDuringAnApply) {
    AppRig rig;
    rig.start();
    Dialogs dialogs;
    dialogs.install(rig);
    const fs::path file = rig.folder() / "mine.Mouse.Config";
    ASSERT_TRUE(exportMouseConfig(shownDocuments(rig).folder, "GM-1", file).ok());
    dialogs.file = file;
    const fs::path working = mouseConfigFile(shownDocuments(rig).folder);
    const std::string before = *util::readWholeFile(working, nullptr);
    for (const char* item : {"Import", "Reset", "Export"}) {
        SCOPED_TRACE(item);
        // No settle follows until the box has been read: the apply has to be still running when
        // the command arrives, which the assertion on applyBusy confirms. For the same reason
        // choose() is not used here.
        rig.window().SendMessage(device::msg::WM_ApplyRequest, 9, 0);
        ASSERT_TRUE(rig.app().flags().applyBusy.load());
        rig.window().SendMessage(device::msg::WM_MenuClick, 0, 0, QString::fromLatin1(item));
        EXPECT_TRUE(boxText(rig).contains(QStringLiteral("writing to the mouse")));
        rig.settle();
    }
    // The refusal comes before any dialog opens, for all three commands.
    EXPECT_EQ(dialogs.calls, 0);
    EXPECT_EQ(*util::readWholeFile(working, nullptr), before);

    // An apply that starts while the dialog is open refuses it too.
    rig.app().setFileChooser([&](bool, const fs::path&, const QString&, const QString&) {
        // The import began with no apply running, and the flag is set only while the chooser runs.
        // The command therefore has to check again after the dialog returns; a single check at its
        // start would let this import through.
        rig.window().SendMessage(device::msg::WM_ApplyRequest, 9, 0);
        return std::optional<fs::path>(file);
    });
    rig.window().SendMessage(device::msg::WM_MenuClick, 0, 0, QStringLiteral("Import"));
    EXPECT_TRUE(boxText(rig).contains(QStringLiteral("writing to the mouse")));
    rig.settle();
    EXPECT_EQ(*util::readWholeFile(working, nullptr), before);
}

TEST(ConfigMenu, ResetTakesTheFactoryValuesAndWritesEverything) {
    // Both values differ from those the reset gives, 10 and 0, so the checks below cannot pass on
    // untouched settings.
    AppRig rig(RigOptions().set("Set", "SleepTime", "33").set("Set", "AcpanEn", "1"));
    rig.start();
    // This reference is used again after the reset, so the test relies on the reset refilling the
    // same document object.
    app::DeviceDocuments& docs = shownDocuments(rig);
    const fs::path feature = catalogue::featureFile(docs.folder);
    ASSERT_TRUE(settings::iniWriteString(feature, "MacUsed", "0", "1"));
    // The mouse holds the profile: an ordinary apply would write the switch alone.
    rig.window().SendMessage(device::msg::WM_ApplyAll, 0, 0);
    rig.settle();
    docs.config.profiles[0].fireValue = 9;

    choose(rig, "Reset");
    rig.settle();
    EXPECT_EQ(rig.app().settings().value(SetKey::SleepTime), 10) << "Reset's value";
    EXPECT_EQ(rig.app().settings().value(SetKey::AcpanEn), 0);
    // The entry must be gone from the feature file, not merely set to another value.
    EXPECT_FALSE(settings::loadIni(feature).value("MacUsed", "0").has_value());
    const ApplyReport& report = rig.app().applySequence().lastReport();
    EXPECT_TRUE(report.fullApply);
    EXPECT_EQ(report.path, ApplyPath::FullWrite) << "though the signatures matched";
    // The setting is in minutes and the mouse counts seconds: 10 * 60 = 600, where the earlier 33
    // would give 1980.
    EXPECT_EQ(mouseState(rig)["sleepSeconds"], 600);
    // The page's control must follow the reset too, not only the settings and the mouse.
    EXPECT_EQ(rig.find("Value_Sleep_Time")->GetText(), "10");
    EXPECT_NE(docs.config.profiles[0].fireValue, 9) << "the factory document";
}

// The buttons bound to macros come with the configuration: after an import or a reset the
// library counts the macros the new configuration uses.
TEST(ConfigMenu, ImportAndResetRecountTheMacrosInUse) {
    AppRig rig;
    rig.start();
    Dialogs dialogs;
    dialogs.install(rig);
    const macros::MacroGroup& group = rig.app().macros().groups().at(0);
    // The ids are copied as strings, so the later lookups do not depend on references into a
    // library that the commands may change.
    const std::string groupGuid = group.guid;
    const std::string macroGuid = group.macros.at(0).guid;
    // Looks the macro up anew on each call. A missing macro gives -1, so it cannot pass for an
    // unused one, which gives 0.
    const auto inUse = [&] {
        const macros::MacroEntry* m = rig.app().macros().FindMacro(groupGuid, macroGuid);
        return m == nullptr ? -1 : m->bindCount;
    };
    ASSERT_EQ(inUse(), 0);
    // The binding is put into the document so that the export carries it. The reset then drops it
    // and the count is 0; the import brings it back and the count is 1.
    shownDocuments(rig).config.buttonTables[0][4] = {0, kMacroCodeFirst, "", macroGuid, groupGuid};
    dialogs.file = rig.folder() / "bound.Mouse.Config";
    choose(rig, "Export");

    choose(rig, "Reset");
    rig.settle();
    EXPECT_EQ(inUse(), 0);
    choose(rig, "Import");
    rig.settle();
    EXPECT_EQ(inUse(), 1);
    // A second library loaded from the same file shows that the new count was saved, not only kept
    // in memory.
    macros::MacroLibrary file(rig.app().macros().file());
    ASSERT_TRUE(file.Load().loaded());
    EXPECT_EQ(file.FindMacro(groupGuid, macroGuid)->bindCount, 1);
}

TEST(ConfigMenu, AFileOfTheCommandLineImportsInTheWindowAndBack) {
    AppRig rig;
    rig.start();
    Dialogs dialogs;
    dialogs.install(rig);
    // Runs the command line tool as a separate process on the rig's data folder, with the device
    // and folder options placed before the command's own arguments.
    const auto glidectl = [&](std::vector<std::string> args) {
        std::vector<std::string> all{"--device", "inprocess:cable", "--data",
                                     rig.folder().string()};
        all.insert(all.end(), args.begin(), args.end());
        return glide::testing::runProcess(GLIDECTL_PATH, all);
    };
    const fs::path fromCli = rig.folder() / "cli.Mouse.Config";
    const auto exported = glidectl({"config", "export", fromCli.string()});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    dialogs.file = fromCli;
    choose(rig, "Import");
    EXPECT_TRUE(boxText(rig).isEmpty()) << boxText(rig).toStdString();
    EXPECT_TRUE(rig.app().applySequence().lastReport().fullApply);

    const fs::path fromWindow = rig.folder() / "window.Mouse.Config";
    dialogs.file = fromWindow;
    choose(rig, "Export");
    ASSERT_TRUE(fs::exists(fromWindow));
    // The opposite direction: the tool must accept the file that the window wrote.
    const auto imported = glidectl({"config", "import", fromWindow.string()});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
}

} // namespace
} // namespace glide::config::pages
