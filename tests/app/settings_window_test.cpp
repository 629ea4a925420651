// The settings window opened from the main window's "btn_set" on the in-process virtual mouse:
// what reaches the mouse from its sliders and edits, its charge count (and none asked while an
// apply runs), the close behaviour it sets, the language it chooses, the update request, and
// the device going away while it is open. Everything runs inside the window's modal run.
#include "app_rig.h"
#include "device/window_messages.h"
#include "toolkit/combo.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "toolkit/option.h"
#include "toolkit/slider.h"
#include "ui/setting.h"
#include "settings/ini_file.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <mutex>
#include <sstream>

namespace glide::app::testing {
namespace {

namespace msg = device::msg;
using emulator::Connections;
using toolkit::ControlUI;

// Each call parses a fresh snapshot, so a value kept from an earlier call does not follow later
// writes to the mouse.
nlohmann::json state(AppRig& rig) {
    return nlohmann::json::parse(rig.mouse().stateJson());
}

// Looks in the settings window's own paint manager, whereas rig.find is used for the main window's
// controls. Check the result for null before use where the control may be absent, as clickIn does.
ControlUI* in(ui::Setting& w, const char* name) {
    return w.GetPaintManager().FindControl(QLatin1String(name));
}

// A missing control is a fatal failure that returns from this helper only; the caller's next lines
// still run.
void clickIn(ui::Setting& w, const char* name) {
    ControlUI* c = in(w, name);
    ASSERT_NE(c, nullptr) << name;
    toolkit::testing::click(w, *c);
    toolkit::testing::pump();
}

// Opens the settings window with "btn_set" and runs `inside` in its modal run; `inside` ends
// it (clicking "btn_close" unless it says otherwise).
bool withSettings(AppRig& rig, const std::function<void(ui::Setting&)>& inside) {
    // The click on "btn_set" opens the modal run, and `inside` is called with the window found
    // there. The cast is to a reference, so a window of another type throws instead of giving
    // null. The result tells the caller whether the window was seen.
    return rig.answerModal(
        "setting", "setting", [&] { toolkit::testing::click(rig.window(), *rig.find("btn_set")); },
        [&](toolkit::WindowWnd& w) { inside(dynamic_cast<ui::Setting&>(w)); });
}

// Frames the mouse received whose command and value bytes are `command` and `value`.
class FrameCount {
public:
    // Counting begins here, so building this after rig.start() leaves out the frames sent during
    // the start. The sink keeps `this`, so the object must stay in place until its destructor
    // takes the sink away.
    explicit FrameCount(AppRig& rig) : rig_(rig) {
        rig.mouse().setTraceSink([this](std::string_view line) {
            // "<ms> SET <report as hex>": report byte 3 is the command, byte 5 the value.
            std::istringstream in{std::string(line)};
            std::string stamp;
            std::string direction;
            std::string report;
            in >> stamp >> direction >> report;
            // Two hex digits make a byte, so 12 digits are needed to reach byte 5. A report
            // "aabbcc02dd03" is kept as "0203": digits 6 and 7, then digits 10 and 11.
            if (direction == "SET" && report.size() >= 12) {
                std::lock_guard lock(mutex_);
                frames_.push_back(report.substr(6, 2) + report.substr(10, 2));
            }
        });
    }
    // Takes the sink away before frames_ and the mutex go, since the mouse, owned by the rig,
    // lives longer than this object.
    ~FrameCount() { rig_.mouse().setTraceSink({}); }
    [[nodiscard]] int count(const std::string& commandAndValue) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count(frames_.begin(), frames_.end(), commandAndValue));
    }

private:
    AppRig& rig_;
    // Guards frames_ between the sink that appends and count() that reads; mutable because count()
    // is const.
    mutable std::mutex mutex_;
    std::vector<std::string> frames_;
};
// Keys in the form FrameCount stores: the first two digits are the command byte, the last two the
// value byte.
const std::string kSleepWrite = "0203";
const std::string kChargeQuery = "8207";

// Holds the link worker (and so the next apply) until released.
class WorkerGate {
public:
    explicit WorkerGate(AppRig& rig) {
        rig.app().applySequence().worker().post([this](device::DeviceLink& /*link*/) {
            std::unique_lock lock(mutex_);
            // The predicate covers a release() that comes before the worker gets here, as well as
            // spurious wake-ups; in both cases released_ decides.
            open_.wait(lock, [this] { return released_; });
        });
    }
    // Opens the gate even when a failed assertion leaves the test early. Declared after the rig,
    // the gate is destroyed first, so the worker is not left blocked while the rig shuts down. A
    // second release() does no harm.
    ~WorkerGate() { release(); }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        open_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable open_;
    bool released_ = false;
};

TEST(SettingsWindow, ASleepDragWritesSetIniOnEveryMoveAndTheMouseGetsTheReleasedValue) {
    AppRig rig(RigOptions().set("Set", "SleepTime", "10"));
    rig.start();
    // Created after start(), so the counts below cover the drag alone.
    FrameCount frames(rig);
    int released = 0;
    std::vector<int> written;
    const bool seen = withSettings(rig, [&](ui::Setting& w) {
        clickIn(w, "opt_more");
        auto* slider = toolkit::ControlCast<toolkit::SliderUI>(in(w, "Slider_Sleep_Time"));
        ASSERT_NE(slider, nullptr);
        const auto at = [&](double f) {
            return toolkit::testing::windowPoint(
                *slider, QPoint(static_cast<int>(slider->width() * f), slider->height() / 2));
        };
        // The press lands on the thumb's centre, so what follows is a drag of the thumb.
        toolkit::testing::press(w, toolkit::testing::windowPoint(*slider, slider->GetThumbRect().center()));
        // The points move steadily to the right, which is why the three stored values must rise
        // strictly.
        for (const double f : {0.2, 0.4, 0.6}) {
            toolkit::testing::moveTo(w, at(f));
            toolkit::testing::pump();
            rig.settle();
            written.push_back(rig.app().settings().value(settings::SetKey::SleepTime));
        }
        EXPECT_EQ(frames.count(kSleepWrite), 0); // nothing is sent while dragging
        // Let go at the same point as the last move, so the released value must equal the last one
        // stored, written[2].
        toolkit::testing::release(w, at(0.6));
        toolkit::testing::pump();
        rig.settle();
        // Read while the window is open, because the slider belongs to it.
        released = slider->GetValue();
        clickIn(w, "btn_close");
    });
    ASSERT_TRUE(seen);
    rig.settle();
    // An assertion that fails inside the lambda leaves only the lambda, so the size is checked
    // again here before the three elements are read.
    ASSERT_EQ(written.size(), 3u);
    EXPECT_LT(written[0], written[1]);
    EXPECT_LT(written[1], written[2]);
    EXPECT_EQ(written[2], released);
    EXPECT_EQ(frames.count(kSleepWrite), 1); // one apply, after the release
    // The setting is in minutes and the mouse keeps seconds.
    EXPECT_EQ(state(rig)["sleepSeconds"], released * 60);
    EXPECT_EQ(rig.app().settings().value(settings::SetKey::SleepTime), released);
    // The window is the main window's again.
    EXPECT_EQ(rig.window().settingWindow(), nullptr);
    EXPECT_FALSE(rig.find("tranWnd_setting")->IsVisible());
}

TEST(SettingsWindow, ATypedSleepTimeReachesTheMouseClamped) {
    AppRig rig(RigOptions().set("Set", "SleepTime", "10"));
    rig.start();
    withSettings(rig, [&](ui::Setting& w) {
        clickIn(w, "opt_more");
        auto* edit = toolkit::ControlCast<toolkit::EditUI>(in(w, "Edit_Sleep_Time"));
        ASSERT_NE(edit, nullptr);
        // SetText only fills the field; the Return notification sent next stands for the Enter key
        // and makes the window take the value.
        edit->SetText(QStringLiteral("99"));
        w.GetPaintManager().SendNotify(edit, toolkit::notify::Return);
        rig.settle();
        clickIn(w, "btn_close");
    });
    rig.settle();
    // The typed 99 is cut to the highest value, 60 minutes, so the mouse holds 3600 seconds.
    EXPECT_EQ(state(rig)["sleepSeconds"], 60 * 60);
}

TEST(SettingsWindow, AChangeMadeDuringAnApplyReachesTheMouseAfterIt) {
    AppRig rig(RigOptions().set("Set", "SleepTime", "10"));
    rig.start();
    FrameCount frames(rig);
    // The gate must be in place before the apply is asked for; otherwise the lighting write could
    // finish before the edit is made.
    WorkerGate gate(rig);
    rig.window().SendMessage(msg::WM_ApplyRequest, 9, 0); // a lighting write, held
    ASSERT_TRUE(rig.app().flags().applyBusy.load());
    withSettings(rig, [&](ui::Setting& w) {
        clickIn(w, "opt_more");
        auto* edit = toolkit::ControlCast<toolkit::EditUI>(in(w, "Edit_Sleep_Time"));
        ASSERT_NE(edit, nullptr);
        edit->SetText(QStringLiteral("25"));
        w.GetPaintManager().SendNotify(edit, toolkit::notify::Return);
        toolkit::testing::pump();
        // The setting is stored at once although its write to the mouse has to wait.
        EXPECT_EQ(rig.app().settings().value(settings::SetKey::SleepTime), 25);
        EXPECT_EQ(frames.count(kSleepWrite), 0); // the apply still runs
        gate.release();
        // Settles until the held apply ends, at most 12 times, so an apply that never ends fails
        // the checks below instead of hanging the test. The extra settle after the loop gives the
        // kept change time to be written.
        for (int i = 0; i < 12 && rig.app().flags().applyBusy.load(); ++i) {
            rig.settle();
        }
        rig.settle();
        clickIn(w, "btn_close");
    });
    rig.settle();
    // Exactly one write: the change is neither lost nor sent twice.
    EXPECT_EQ(frames.count(kSleepWrite), 1);
    EXPECT_EQ(state(rig)["sleepSeconds"], 25 * 60);
}

TEST(SettingsWindow, TheChargeCountIsTheMousesAndNoneIsAskedDuringAnApply) {
    AppRig rig;
    rig.start();
    for (int i = 0; i < 3; ++i) { // each start of charging counts once
        rig.mouse().setBattery(60, true);
        rig.mouse().setBattery(60, false);
    }
    // Taken from the mouse instead of assuming 3, so charges counted before the loop do not
    // matter.
    const int count = state(rig)["chargeCount"];
    FrameCount frames(rig);
    QString shown;
    withSettings(rig, [&](ui::Setting& w) {
        // Gives the mouse's answer time to arrive before the label is read.
        rig.settle();
        shown = in(w, "ChargeCntLabel")->GetText();
        clickIn(w, "btn_close");
    });
    EXPECT_EQ(shown, QString::number(count));
    EXPECT_EQ(frames.count(kChargeQuery), 1);

    // The second half opens the window again on the same rig, now with an apply held, and goes on
    // counting with the same FrameCount.
    WorkerGate gate(rig);
    rig.window().SendMessage(msg::WM_ApplyRequest, 2, 0);
    ASSERT_TRUE(rig.app().flags().applyBusy.load());
    withSettings(rig, [&](ui::Setting& w) {
        toolkit::testing::pump();
        shown = in(w, "ChargeCntLabel")->GetText();
        gate.release();
        rig.settle();
        // The dash stays after the apply has ended, so the query was not merely put off until
        // later.
        EXPECT_EQ(in(w, "ChargeCntLabel")->GetText(), QStringLiteral("\u2013"));
        clickIn(w, "btn_close");
    });
    EXPECT_EQ(shown, QStringLiteral("\u2013"));
    EXPECT_EQ(frames.count(kChargeQuery), 1); // none asked beside the apply
}

TEST(SettingsWindow, RemindAgainEndingUncheckedMakesTheNextCloseActAtOnce) {
    // Starts with the reminder on, so the single click below turns it off.
    AppRig rig(RigOptions().set("CloseConfig", "Remind", "1").set("CloseConfig", "CloseOption", "0"));
    rig.start();
    withSettings(rig, [&](ui::Setting& w) {
        EXPECT_TRUE(toolkit::ControlCast<toolkit::OptionUI>(in(w, "RemindAgain"))->IsSelected());
        clickIn(w, "RemindAgain");
        rig.settle();
        clickIn(w, "btn_close");
    });
    rig.settle();
    // The stored setting and the main window's own value are checked apart, since both must have
    // changed.
    EXPECT_EQ(rig.app().settings().remind(), 0);
    EXPECT_EQ(rig.window().remind(), 0);
    toolkit::testing::click(rig.window(), *rig.find("btn_close"));
    rig.settle();
    EXPECT_TRUE(rig.window().isHidden()); // hidden to the tray, no close popup
    EXPECT_EQ(rig.toolkit().FindWindow({}, QStringLiteral("CloseWnd")), nullptr);
}

TEST(SettingsWindow, TheSameLanguageAgainWritesNothingAnotherIsWrittenAndShown) {
    AppRig rig(RigOptions().set("Set", "Language", "1"));
    rig.start();
    const auto pick = [&](ui::Setting& w, const QString& name) {
        auto* combo = toolkit::ControlCast<toolkit::ComboUI>(in(w, "btn_language"));
        ASSERT_NE(combo, nullptr);
        // Chooses by item name, so the test does not depend on the order of the list. A name that
        // is not in the list selects nothing.
        for (int i = 0; i < combo->GetCount(); ++i) {
            if (combo->GetItemAt(i)->GetName() == name) {
                combo->SelectItem(i);
            }
        }
        toolkit::testing::pump();
    };
    QString title;
    withSettings(rig, [&](ui::Setting& w) {
        // Goes to Chinese, back to English, then picks English again, so the stored index must end
        // at 1, where it began.
        pick(w, QStringLiteral("lan_cn"));
        pick(w, QStringLiteral("lan_en"));
        pick(w, QStringLiteral("lan_en"));
        clickIn(w, "btn_close");
    });
    EXPECT_EQ(rig.app().settings().value(settings::SetKey::Language), 1);
    withSettings(rig, [&](ui::Setting& w) {
        // The file time is taken after the window has opened, so anything written on opening is
        // not blamed on the pick. It must be compared before "lan_cn" is picked, because that
        // choice does write.
        const auto mid = std::filesystem::last_write_time(rig.setIni());
        pick(w, QStringLiteral("lan_en")); // the same again
        EXPECT_EQ(std::filesystem::last_write_time(rig.setIni()), mid);
        pick(w, QStringLiteral("lan_cn"));
        // Read with the window still open, right after the pick, so the title must change without
        // reopening.
        title = in(w, "setting_title")->GetText();
        clickIn(w, "btn_close");
    });
    EXPECT_EQ(rig.app().settings().value(settings::SetKey::Language), 0);
    EXPECT_EQ(rig.window().languageIndex(), 0);
    EXPECT_EQ(title, QStringLiteral("设置")); // the window's texts followed at once
    // Closed, the main window answers the text query again, in the new language.
    EXPECT_EQ(rig.app().toolkit().GetResourceManager().GetTextQueryInterface(),
              static_cast<toolkit::IQueryControlText*>(&rig.window()));
    // Compared with the main window's language table instead of a fixed text, which checks that
    // the control was given its text anew from the chosen language.
    EXPECT_EQ(rig.find("btn_Null")->GetText(),
              rig.window().language().othersUI.text(QStringLiteral("NavMouse")));
}

TEST(SettingsWindow, UpdateReachesTheMainWindowAndTheOverlayGoes) {
    AppRig rig;
    // An updater installed below the data folder: (1, 0) starts it at once.
    const auto updater = rig.folder() / "AutoUpdate" / "AutoUpdate";
    std::filesystem::create_directories(updater.parent_path());
    { std::ofstream(updater) << "#!/bin/sh\n"; }
    // Without the execute permission the file could not be run as a program. Like the file itself,
    // it is set up before start().
    std::filesystem::permissions(updater, std::filesystem::perms::owner_all);
    rig.start();
    bool overlayWhileOpen = false;
    withSettings(rig, [&](ui::Setting& w) {
        overlayWhileOpen = rig.find("tranWnd_setting")->IsVisible();
        clickIn(w, "opt_about");
        // This click is expected to end the modal run by itself, so "btn_close" is not clicked
        // here.
        clickIn(w, "btn_update");
        rig.settle();
    });
    rig.settle();
    EXPECT_TRUE(overlayWhileOpen);
    // Must hold before element 0 is read below; it also shows that the updater was started once
    // only.
    ASSERT_EQ(rig.startedPrograms().size(), 1u);
    EXPECT_EQ(rig.startedPrograms()[0].program, std::filesystem::absolute(updater));
    EXPECT_FALSE(rig.find("tranWnd_setting")->IsVisible());
    EXPECT_EQ(rig.window().settingWindow(), nullptr);
    EXPECT_EQ(rig.toolkit().FindWindow({}, QStringLiteral("setting")), nullptr);
}

TEST(SettingsWindow, UnpluggingWhileItIsOpenClosesItCleanly) {
    // The cable is the only connection and Bluetooth is off, so unplugging leaves no other way to
    // the mouse and the present count falls to 0.
    AppRig rig(RigOptions().on(Connections::Cable).bluetoothOff());
    rig.start();
    // The window closes while this callback runs, so its reference is left unused and "btn_close"
    // is not clicked.
    const bool seen = withSettings(rig, [&](ui::Setting& /*w*/) {
        rig.mouse().unplug();
        // The loss is noticed first in the device's `present` flag; only then is the clock moved
        // on.
        ASSERT_TRUE(rig.pumpUntil(
            [&] { return !rig.app().devices().record(kWiredEntry).present.load(); }));
        rig.advance(1000); // the device list is looked at a second after the change
    });
    ASSERT_TRUE(seen);
    rig.settle();
    EXPECT_EQ(rig.window().settingWindow(), nullptr);
    EXPECT_EQ(rig.toolkit().FindWindow({}, QStringLiteral("setting")), nullptr);
    EXPECT_FALSE(rig.find("tranWnd_setting")->IsVisible());
    EXPECT_EQ(rig.window().connection().presentCount, 0);
    EXPECT_NE(rig.window().messageBox(), nullptr); // the no-device box, answerable
    // The main window must answer the text queries again, or the toolkit would still point at the
    // closed window.
    EXPECT_EQ(rig.app().toolkit().GetResourceManager().GetTextQueryInterface(),
              static_cast<toolkit::IQueryControlText*>(&rig.window()));
}

TEST(SettingsWindow, NotOpenedWhileMacrosAreBeingSent) {
    AppRig rig;
    rig.start();
    rig.app().flags().keysOnly.store(true);
    // Clicked directly and not through withSettings, because no modal run is expected to begin.
    toolkit::testing::click(rig.window(), *rig.find("btn_set"));
    rig.settle();
    EXPECT_EQ(rig.window().settingWindow(), nullptr);
    // Cleared again so that the rig is torn down without the flag set.
    rig.app().flags().keysOnly.store(false);
}

// With GLIDE_PAGE_SHOTS set to a folder, each page of the window is saved there in both skins
// (settings-general-light.png, settings-mouse-dark.png, ...), as a new user meets them: the
// mouse's rows shown for its sensor, its charge count read, one address in Set.ini.
TEST(SettingsWindow, ScreenshotsOfEachPageInBothSkins) {
    const QByteArray dir = qgetenv("GLIDE_PAGE_SHOTS");
    // An unset variable and an empty one both skip the test, so an ordinary run writes no
    // pictures.
    if (dir.isEmpty()) {
        GTEST_SKIP() << "GLIDE_PAGE_SHOTS names no folder";
    }
    for (const char* skin : {"res", "res_black"}) {
        SCOPED_TRACE(skin);
        AppRig rig(RigOptions().set("Set", "link_home", "https://example.org/glide"));
        // As the ini entry and the resource path are set before start(), the window comes up in
        // the chosen skin.
        settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                                 "Config", "ResPath", skin);
        rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
        rig.start();
        const QString suffix = std::string_view(skin) == "res" ? "-light.png" : "-dark.png";
        withSettings(rig, [&](ui::Setting& w) {
            rig.settle();
            // Each pair holds the control that opens a page and the word used in its file name:
            // "opt_more" in "res_black" is saved as settings-mouse-dark.png.
            for (const auto& [page, name] : {std::pair{"opt_routine", "general"},
                                             std::pair{"opt_more", "mouse"},
                                             std::pair{"opt_apps", "apps"},
                                             std::pair{"opt_about", "about"}}) {
                clickIn(w, page);
                toolkit::testing::pump();
                // save() does not create the folder; it returns false when the file cannot be
                // written, and the test then fails.
                EXPECT_TRUE(w.GetWidget()->grab().save(QString::fromUtf8(dir) + "/settings-" +
                                                       name + suffix));
            }
            clickIn(w, "btn_close");
        });
    }
}

} // namespace
} // namespace glide::app::testing
