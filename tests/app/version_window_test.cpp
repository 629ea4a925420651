// The version window opened from the main window's "modal_popwnd_btn" on the in-process virtual
// mouse, against a loopback HTTP server: the server's version file downloaded and compared, a
// running download's button disabled and a close that cancels it, the installer into 123/, the
// upgrade started (and the configuration saved before the exit) or its absence shown, the
// documents it opens and refuses, and a running updater brought forward instead of started again.
#include "app_rig.h"
#include "device/window_messages.h"
#include "support/http_server.h"
#include "support/run_process.h"
#include "settings/ini_file.h"
#include "update/pages/soft_version.h"
#include "update/version_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <unistd.h>


namespace glide::app::testing {
namespace {

namespace fs = std::filesystem;
using glide::testing::HttpAnswer;
using glide::testing::HttpServer;
using glide::testing::NamedSleeper;
using toolkit::ControlUI;
using update::pages::SoftVersion;

// The installed version is fixed at 1.0.0, so a test chooses only the two addresses. With an empty
// installer address the window offers no installer button. nlohmann reads a braced list of pairs
// that each start with a string as an object; a list that breaks this pattern would become an
// array.
std::string localVersion(const std::string& serverFile, const std::string& installer = {}) {
    return nlohmann::json{{"LocalVersion",
                           {{"CurVersion", "1.0.0"},
                            {"SeverCenterURL", serverFile},
                            {"InstallerURL", installer}}}}
        .dump();
}

// Gives null when no control has that name. Callers that dereference the result directly count on
// the name being in the window's layout.
ControlUI* in(SoftVersion& w, const char* name) {
    return w.GetPaintManager().FindControl(QLatin1String(name));
}

// ASSERT_NE returns from this helper only: a missing control is recorded as a failure, but the
// calling test goes on with its next line. The pump after the click lets posted messages be
// handled before the caller looks at the outcome.
void clickIn(SoftVersion& w, const char* name) {
    ControlUI* c = in(w, name);
    ASSERT_NE(c, nullptr) << name;
    toolkit::testing::click(w, *c);
    toolkit::testing::pump();
}

// An empty text means either that no message box is open or that it has no "MessageText" control,
// so a contains() check on it fails plainly instead of reading through a null pointer.
QString boxText(const SoftVersion& w) {
    auto* box = w.box();
    const ControlUI* text =
        box != nullptr ? box->GetPaintManager().FindControl(QStringLiteral("MessageText")) : nullptr;
    return text != nullptr ? text->GetText() : QString();
}

// Opens the version window and runs `inside` in its modal run; the window is closed after it
// unless it closed already.
bool withVersionWindow(AppRig& rig, const std::function<void(SoftVersion&)>& inside) {
    // The opening click and the body are handed over together, because the body has to run while
    // the window is modal. The result tells whether that happened: expectations inside a body
    // prove nothing if the window never opened, so a test that has no later check on the outcome
    // should check it.
    return rig.answerModal(
        "SoftVersion", "SoftVersion",
        [&] { toolkit::testing::click(rig.window(), *rig.find("modal_popwnd_btn")); },
        [&](toolkit::WindowWnd& w) {
            // The reference cast throws std::bad_cast if the window that opened is of another
            // class.
            auto& window = dynamic_cast<SoftVersion&>(w);
            // A fatal assertion in the body leaves only the body, so control still reaches the
            // close below and the modal run can end.
            inside(window);
            if (window.IsWindow()) {
                window.Close(0);
            }
        });
}

TEST(VersionWindow, ItOpensAt800By572WithItsTitleAndTheShippedInstallation) {
    AppRig rig;
    rig.start();
    // A plain installation ships its version without addresses: no installer button.
    const auto shipped = update::readLocalVersion(rig.folder());
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->curVersion, GLIDE_VERSION);
    EXPECT_EQ(shipped->severCenterUrl, "");
    const bool seen = withVersionWindow(rig, [&](SoftVersion& w) {
        EXPECT_EQ(w.GetWindowRect().size(), update::pages::kSoftVersionSize);
        EXPECT_TRUE(rig.find("tranWnd_setting")->IsVisible()) << "the main window is dimmed";
        EXPECT_EQ(w.GetWindowText(), QStringLiteral("Software version"));
        EXPECT_EQ(w.currentVersion(), GLIDE_VERSION);
        EXPECT_FALSE(in(w, "btn_TempBtn")->IsVisible());
        EXPECT_FALSE(in(w, "btn_OpenPdf")->IsVisible()) << "no document shipped";
        // With an empty server address the click is answered by a message box, without a download.
        clickIn(w, "btn_DownVersion");
        EXPECT_TRUE(boxText(w).contains(QStringLiteral("No address"))) << boxText(w).toStdString();
        // Nothing has been downloaded, so there is no server file to compare with: the box says
        // so, and the label falls back to 0 as the newest version.
        clickIn(w, "btn_IndexVersion");
        EXPECT_TRUE(boxText(w).contains(QStringLiteral("not there"))) << boxText(w).toStdString();
        EXPECT_EQ(in(w, "lab_IndexVersion")->GetText(),
                  QStringLiteral("Installed version " GLIDE_VERSION ", newest version: 0"));
        clickIn(w, "btn_Online"); // the desktop's answer, or "online" when it cannot tell
        // The prefix ends at the "o" that "online" and "offline" share, so the check holds whether
        // or not the test machine has a network.
        EXPECT_TRUE(boxText(w).startsWith(QStringLiteral("The computer is o")))
            << boxText(w).toStdString();
    });
    EXPECT_TRUE(seen);
    EXPECT_FALSE(rig.find("tranWnd_setting")->IsVisible());
}

TEST(VersionWindow, TheServersVersionFileIsDownloadedAndCompared) {
    HttpServer server([](const std::string& path) {
        HttpAnswer answer;
        // Any other path gets a 404, so a wrongly built request leaves no server file and the wait
        // for it fails.
        if (path == "/v/latest.json") {
            answer.body = R"({"SeverVersion":{"MaxVersion":"2.1.0 %s"}})";
        } else {
            answer.status = 404;
        }
        return answer;
    });
    AppRig rig(RigOptions().withFile(std::string(update::kLocalVersionPath),
                                     localVersion(server.url("/v/latest.json"))));
    rig.start();
    const fs::path serverFile = rig.folder() / update::kServerVersionPath;
    const bool seen = withVersionWindow(rig, [&](SoftVersion& w) {
        clickIn(w, "btn_DownVersion");
        ASSERT_TRUE(rig.pumpUntil([&] { return fs::exists(serverFile); }));
        // The file's presence alone does not show that the window has handled the end of the
        // transfer; the button being enabled again does.
        rig.pumpUntil([&] { return in(w, "btn_DownVersion")->IsEnabled(); });
        // The whole request list is compared, so a repeated or additional request fails as well.
        EXPECT_EQ(server.requests(), std::vector<std::string>{"/v/latest.json"});
        clickIn(w, "btn_IndexVersion");
        // The placeholders are filled in order, and a "%s" in a version stays as it is.
        EXPECT_EQ(in(w, "lab_IndexVersion")->GetText(),
                  QStringLiteral("Installed version 1.0.0, newest version: 2.1.0 %s"));
        EXPECT_EQ(w.box(), nullptr);
    });
    EXPECT_TRUE(seen);
}

TEST(VersionWindow, AFailedDownloadIsShownAndLeavesTheEarlierFile) {
    HttpServer server([](const std::string&) {
        HttpAnswer answer;
        answer.status = 404;
        return answer;
    });
    // The earlier server file holds a plain marker word instead of JSON, so a byte comparison at
    // the end shows whether a failed download touched it.
    AppRig rig(RigOptions()
                   .withFile(std::string(update::kLocalVersionPath), localVersion(server.url("/x.json")))
                   .withFile(std::string(update::kServerVersionPath), "earlier"));
    rig.start();
    withVersionWindow(rig, [&](SoftVersion& w) {
        clickIn(w, "btn_DownVersion");
        // The box is the sign that the failure has reached the window. The button must be usable
        // again by then, so that the user can retry.
        ASSERT_TRUE(rig.pumpUntil([&] { return w.box() != nullptr; }));
        EXPECT_TRUE(boxText(w).contains(QStringLiteral("404"))) << boxText(w).toStdString();
        EXPECT_TRUE(in(w, "btn_DownVersion")->IsEnabled());
    });
    EXPECT_EQ(glide::testing::readFile(rig.folder() / update::kServerVersionPath), "earlier");
}

TEST(VersionWindow, ARunningDownloadDisablesItsButtonAndClosingCancelsIt) {
    HttpServer server([](const std::string&) {
        HttpAnswer answer;
        // The answer never completes by itself during the test, so the transfer is still running
        // when the button is checked and when the window closes.
        answer.stall = true;
        return answer;
    });
    AppRig rig(RigOptions()
                   .withFile(std::string(update::kLocalVersionPath),
                             localVersion(server.url("/v.json"), server.url("/setup.bin")))
                   .withFile(std::string(update::kServerVersionPath), "earlier"));
    rig.start();
    // Taken before the window opens, so the limit checked below covers the request, the refused
    // second click and the cancelling close together.
    const auto start = std::chrono::steady_clock::now();
    withVersionWindow(rig, [&](SoftVersion& w) {
        EXPECT_TRUE(in(w, "btn_TempBtn")->IsVisible());
        clickIn(w, "btn_DownVersion");
        // Wait until the request has reached the server; only then is the transfer known to be
        // under way.
        ASSERT_TRUE(rig.pumpUntil([&] { return !server.requests().empty(); }));
        EXPECT_FALSE(in(w, "btn_DownVersion")->IsEnabled());
        // One transfer at a time: the installer waits, and says so.
        clickIn(w, "btn_TempBtn");
        EXPECT_TRUE(boxText(w).contains(QStringLiteral("running"))) << boxText(w).toStdString();
        // The window goes on with its messages and timers meanwhile.
        rig.advance(100);
        // Still a single request after the installer click: the second transfer was refused, not
        // started beside the first.
        EXPECT_EQ(server.requests().size(), 1u);
    });
    // The close cancelled the stalled transfer: the worker is free again at once.
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.window().updateControl().runTransfer(
                                            [](const std::atomic<bool>&) {}); }));
    // runTransfer is polled above with an empty job until it is accepted, which happens only once
    // the worker has let go of the stalled transfer. The limit catches a close that waits for the
    // server instead of cancelling.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(glide::testing::readFile(rig.folder() / update::kServerVersionPath), "earlier");
    // rfind with position 0 tests only the start of the name, so a result of 0 means the name
    // begins with ".SeverVersion". The iterator does not descend into subfolders.
    for (const auto& entry : fs::directory_iterator(rig.folder())) {
        EXPECT_NE(entry.path().filename().string().rfind(".SeverVersion", 0), 0u)
            << "a temporary is left: " << entry.path();
    }
}

TEST(VersionWindow, TheInstallerGoesInto123) {
    const std::string body(1000, 'i');
    HttpServer server([&](const std::string&) {
        HttpAnswer answer;
        answer.body = body;
        return answer;
    });
    AppRig rig(RigOptions().withFile(std::string(update::kLocalVersionPath),
                                     localVersion("", server.url("/dl/glide-setup.run?x=1"))));
    rig.start();
    // The file is named after the last part of the address path without its query:
    // "/dl/glide-setup.run?x=1" becomes "glide-setup.run".
    const fs::path installer = rig.folder() / update::kInstallerFolder / "glide-setup.run";
    withVersionWindow(rig, [&](SoftVersion& w) {
        clickIn(w, "btn_TempBtn");
        // The window closes as soon as the final name exists, and a close cancels a running
        // transfer, so all 1000 bytes compared below must be in place by then.
        ASSERT_TRUE(rig.pumpUntil([&] { return fs::exists(installer); }));
    });
    EXPECT_EQ(glide::testing::readFile(installer), body);
    // Downloaded, never made executable.
    EXPECT_EQ(fs::status(installer).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

TEST(VersionWindow, TheUpgradeStartsAfterTheConfigurationIsSavedOrItsAbsenceIsShown) {
    AppRig rig;
    rig.start();
    withVersionWindow(rig, [&](SoftVersion& w) {
        // First half: no upgrade program is in the folder, so the click must end in a box and
        // start nothing.
        clickIn(w, "btn_StartUpdata");
        EXPECT_TRUE(boxText(w).contains(QStringLiteral("upgrade program is not installed")))
            << boxText(w).toStdString();
    });
    EXPECT_TRUE(rig.startedPrograms().empty());

    // Second half, on the same running rig: a small script stands at the upgrade path. Its stream
    // lives in a block of its own, so the file is written and closed before the permissions change
    // and the click.
    const fs::path upgrade = rig.folder() / update::kUpgradePath;
    { std::ofstream(upgrade) << "#!/bin/sh\n"; }
    // fs::permissions replaces the mode by default, leaving 0700, which includes the execute bit a
    // program needs.
    fs::permissions(upgrade, fs::perms::owner_all);
    // A change the window holds but has not saved yet.
    config::MouseConfig& doc = rig.app().documents(rig.app().devices().record(0)).config;
    // Changed in memory only, with no save call in the test. Entry 4 of the first table comes back
    // as "btn_MouseKey_Click4" in the saved file, where the code is the first element, so 3 must
    // be found there.
    doc.buttonTables[0][4].code = 3;
    withVersionWindow(rig, [&](SoftVersion& w) { clickIn(w, "btn_StartUpdata"); });
    ASSERT_EQ(rig.startedPrograms().size(), 1u);
    EXPECT_EQ(rig.startedPrograms()[0].program, fs::absolute(upgrade));
    EXPECT_TRUE(rig.startedPrograms()[0].arguments.empty());
    EXPECT_TRUE(rig.toolkit().IsQuitting());
    // Read back from disk after the click, so the value can only be 3 if starting the upgrade
    // saved the configuration.
    const auto saved = nlohmann::json::parse(glide::testing::readFile(
        rig.folder() / "res/MouseDock/MouseA/Config/MouseConfig.json"))["mouseconfig"];
    EXPECT_EQ(saved["mousekey"]["btn_MouseKey_Click4"][0], 3);
}

TEST(VersionWindow, OnlyWebAddressesAndPdfFilesOfTheDataFolderAreOpened) {
    AppRig rig(RigOptions().withFile("Version/notes.pdf", "%PDF-1.4"));
    rig.start();
    std::vector<QUrl> opened;
    // The replaced opener records the address and reports success, so nothing is opened on the
    // desktop running the test.
    rig.app().setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // The relative and the absolute spelling must both end as the file URL of this canonical path,
    // which also holds when the temporary folder is reached through a symbolic link.
    const QString notes =
        QString::fromStdString(fs::canonical(rig.folder() / "Version/notes.pdf").string());
    // Each refused text breaks a different condition: the PDF does not exist, a file: address is
    // given even for the allowed PDF, an existing file is no PDF, a path climbs out of the folder,
    // or the text is another scheme or a command line.
    struct Case {
        QString text;
        QString opens; // empty: refused
    } const cases[] = {
        {QStringLiteral("https://example.org/notes.pdf"), QStringLiteral("https://example.org/notes.pdf")},
        {QStringLiteral("Version/notes.pdf"), QUrl::fromLocalFile(notes).toString()},
        {notes, QUrl::fromLocalFile(notes).toString()},
        {QStringLiteral("Version/missing.pdf"), {}},
        {QStringLiteral("file://") + notes, {}},
        {QStringLiteral("res/Set.ini"), {}},
        {QStringLiteral("../../etc/notes.pdf"), {}},
        {QStringLiteral("/etc/passwd"), {}},
        {QStringLiteral("javascript:alert(1)"), {}},
        {QStringLiteral("glide --reset"), {}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, and each case opens its own window, so neither an address nor a
        // box from the case before can satisfy a check.
        opened.clear();
        withVersionWindow(rig, [&](SoftVersion& w) {
            // The button opens whatever its own text names, so setting the text is enough to feed
            // a case in. It is made visible first so that it can be clicked.
            in(w, "btn_OpenPdf")->SetVisible(true);
            in(w, "btn_OpenPdf")->SetText(c.text);
            toolkit::testing::pump();
            clickIn(w, "btn_OpenPdf");
            if (c.opens.isEmpty()) {
                EXPECT_TRUE(opened.empty()) << c.text.toStdString();
                // The refusal quotes the text, so the user sees which address was turned down.
                EXPECT_TRUE(boxText(w).contains(c.text)) << c.text.toStdString();
            } else {
                ASSERT_EQ(opened.size(), 1u) << c.text.toStdString();
                EXPECT_EQ(opened[0].toString(), c.opens);
                EXPECT_EQ(w.box(), nullptr);
            }
        });
    }
}

TEST(VersionWindow, ARunningUpdaterIsBroughtForwardInsteadOfStartedAgain) {
    AppRig rig;
    rig.start();
    // The updater really is installed and executable here; otherwise an empty list of started
    // programs would prove nothing.
    const fs::path updater = rig.folder() / update::kUpdaterPath;
    fs::create_directories(updater.parent_path());
    { std::ofstream(updater) << "#!/bin/sh\n"; }
    fs::permissions(updater, fs::perms::owner_all);
    std::vector<std::pair<pid_t, std::string>> raised;
    // Records the process and title it is asked to raise, and reports success.
    rig.window().updateControl().setWindowRaiser([&](pid_t pid, std::string_view title) {
        raised.emplace_back(pid, std::string(title));
        return true;
    });
    fs::create_directories(rig.folder() / "elsewhere");
    // The process runs from another folder than the installed updater, so it can be recognised
    // only by its name and not by its path.
    const NamedSleeper running(rig.folder() / "elsewhere", "AutoUpdate");
    ASSERT_GT(running.pid(), 0);
    // The process's name is its own once it has executed.
    ASSERT_TRUE(rig.pumpUntil([&] {
        // Linux ends comm with a newline and cuts the name to 15 characters; "AutoUpdate" has 10,
        // so it arrives whole.
        return glide::testing::readFile("/proc/" + std::to_string(running.pid()) + "/comm") ==
               "AutoUpdate\n";
    }));
    // The checks follow without a pump, so the message has to be handled completely before
    // SendMessage returns.
    rig.window().SendMessage(device::msg::WM_StartUpdate, 1, 0);
    EXPECT_TRUE(rig.startedPrograms().empty());
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], std::make_pair(running.pid(), std::string("AutoUpdate")));
}

// With GLIDE_PAGE_SHOTS set to a folder, the window is saved there in both skins as a new user
// meets it: with a server that offers a newer version (version-update-*.png: the versions
// compared, the installer offered) and with one that offers none (version-none-*.png).
TEST(VersionWindow, ScreenshotsInBothSkins) {
    const QByteArray dir = qgetenv("GLIDE_PAGE_SHOTS");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "GLIDE_PAGE_SHOTS names no folder";
    }
    // The local file says 1.0.0, so 1.1.0 is a newer version and 1.0.0 is the same one.
    for (const auto& [newest, name] : {std::pair{"1.1.0", "update"}, std::pair{"1.0.0", "none"}}) {
        // Kept as a std::string because the body joins it between two literals with +, which does
        // not work on plain character pointers.
        HttpServer server([newest = std::string(newest)](const std::string& path) {
            HttpAnswer answer;
            answer.body = path == "/version.json"
                              ? R"({"SeverVersion":{"MaxVersion":")" + newest + R"("}})"
                              : std::string(4096, 'x');
            return answer;
        });
        const std::string installer =
            std::string_view(name) == "update" ? server.url("/glide-1.1.0.run") : std::string();
        for (const char* skin : {"res", "res_black"}) {
            SCOPED_TRACE(skin);
            AppRig rig(RigOptions().withFile(std::string(update::kLocalVersionPath),
                                             localVersion(server.url("/version.json"), installer)));
            // The skin is named both in the device's own settings and as the toolkit's resource
            // path, and both are set before start() so that the windows are built from the same
            // skin.
            settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                                     "Config", "ResPath", skin);
            rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
            rig.start();
            withVersionWindow(rig, [&](SoftVersion& w) {
                clickIn(w, "btn_DownVersion");
                ASSERT_TRUE(rig.pumpUntil([&] { return in(w, "btn_DownVersion")->IsEnabled(); }));
                clickIn(w, "btn_IndexVersion");
                toolkit::testing::pump();
                // For 1.1.0 with "res_black" this gives version-update-dark.png.
                const QString file = QString::fromUtf8(dir) + "/version-" + name +
                                     (std::string_view(skin) == "res" ? "-light.png" : "-dark.png");
                // Saving does not create the folder; if it does not exist, save() returns false
                // and the expectation fails.
                EXPECT_TRUE(w.GetWidget()->grab().save(file));
            });
        }
    }
}

} // namespace
} // namespace glide::app::testing
