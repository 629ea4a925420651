// The settings window on its own, offscreen, over a host the test plays: every control from
// a prepared Set.ini, the sensor rows, the edits and sliders of the two times, log-on start
// against a temporary autostart folder, the links, the languages it offers, and what it tells
// its owner. The window on the virtual mouse with the main window is tests/app.
#include "device/window_messages.h"
#include "platform/autostart.h"
#include "popup_fixture.h"
#include "settings/ini_file.h"
#include "toolkit/combo.h"
#include "toolkit/container.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "toolkit/option.h"
#include "toolkit/slider.h"
#include "ui/popups/popups.h"
#include "ui/setting.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace glide::ui {
namespace {

namespace msg = device::msg;
namespace fs = std::filesystem;
using settings::SetKey;
using testing::Sent;
using toolkit::MessageId;
using toolkit::WParam;
using toolkit::CheckBoxUI;
using toolkit::ControlUI;
using toolkit::OptionUI;

// Drives a real Setting window with clicks, drags and posted messages, then compares what its
// controls show, what Set.ini holds and which messages its owner got. FakeHost answers the
// window's questions from plain fields and a temporary folder, so a test sets sensor or flags
// there before open(). The usual order is prepare(), open(), page(), then click() or
// typeAndLeave(), since the controls are filled at opening and click() refuses a control that is
// not visible. Posted messages arrive in pump(), so results are read after it. Tests that loop
// over cases close the window and pump before the next one.
class FakeHost final : public SettingHost {
public:
    // The members get only paths here; the body then builds the tree they point to. The Russian
    // file holds a single text, which is enough for it to be listed and for the window title to
    // change.
    explicit FakeHost(const glide::testing::TempDir& dir)
        : settings_(dir / "res" / "Set.ini"), folder_(dir.path()) {
        fs::create_directories(dir / "res" / "Language");
        fs::copy_file(glide::testing::sourceResDir() / "Set.ini", dir / "res" / "Set.ini");
        for (const char* lang : {"lan_en.ini", "lan_cn.ini"}) {
            fs::copy_file(glide::testing::sourceResDir() / "Language" / lang,
                          dir / "res" / "Language" / lang);
        }
        dir.write("res/Language/lan_ru.ini", "[OthersUI]\nSetting_Title=Настройки\n");
        texts = LanguageTables::load(dir / "res" / "Language" / "lan_en.ini").othersUI;
    }

    [[nodiscard]] const TextTable& othersUI() const override { return texts; }
    [[nodiscard]] QString productName() const override { return QStringLiteral("Glide"); }
    [[nodiscard]] QString fontName() const override { return {}; }
    [[nodiscard]] int sensorCode() const override { return sensor; }
    [[nodiscard]] const config::ApplyFlags& applyFlags() const override { return flags; }
    [[nodiscard]] settings::AppSettings& appSettings() override { return settings_; }
    [[nodiscard]] fs::path programFolder() const override { return folder_; }
    [[nodiscard]] fs::path autostartFolder() const override { return folder_ / "autostart"; }
    // Runs the real platform code against the temporary folder. The program path is fixed, so the
    // tests can expect the exact line Exec=/opt/glide/glide, with or without the silent switch.
    int setLogonStart(bool enable, bool startHidden) override {
        return platform::setLogonStart(enable, settings_.softName(),
                                       platform::LogonCommand{"/opt/glide/glide", {}, startHidden},
                                       autostartFolder());
    }
    // The answer is posted, not sent, so the window gets it on a later pump, after this call has
    // returned. wParam 1 goes with a usable count in lParam; the last test posts 0 to stand for no
    // count.
    bool askChargeCount(const toolkit::WindowHandle& replyTo) override {
        ++chargeAsked;
        toolkit::PostMessage(replyTo, WM_ChargeCount, 1, chargeCount);
        return true;
    }
    // Records the address and starts no browser, so a test can compare the exact list of what was
    // opened.
    bool openUrl(const QUrl& url) override {
        opened.push_back(url.toString());
        return true;
    }

    TextTable texts;
    int sensor = 4;
    int chargeCount = 7;
    // Counts the questions, so a test can prove that none was asked, which the label alone would
    // not show.
    int chargeAsked = 0;
    config::ApplyFlags flags;
    std::vector<QString> opened;

private:
    settings::AppSettings settings_;
    fs::path folder_;
};

class SettingTest : public testing::PopupTest {
protected:
    SettingTest() : host_(dir_) {}
    // A test may end with no window, or with one already closed, so both are checked first. The
    // pump lets queued messages run while the window object and the host still exist.
    ~SettingTest() override {
        if (window_ && window_->IsWindow()) {
            window_->CloseNow();
        }
        toolkit::testing::pump();
    }

    // Writes (key, value) into section Set before the window opens.
    void prepare(const std::map<std::string, std::string>& values) {
        // Goes straight to the file, not through the window, so any text can be stored, including
        // values such as abc or -4 that the controls would never write.
        for (const auto& [key, value] : values) {
            settings::iniWriteString(host_.appSettings().file(), "Set", key, value);
        }
    }

    // closeOption 1 selects Exit and 0 selects Minimize; remind 1 checks RemindAgain. A second
    // call builds the new window before the old object is destroyed, so close the old one and pump
    // first.
    Setting& open(int closeOption = 0, int remind = 1) {
        window_ = std::make_unique<Setting>(*toolkit_, host_, closeOption, remind);
        EXPECT_TRUE(window_->Create(owner_.get(), QStringLiteral("setting")))
            << window_->GetSkinError().toStdString();
        showNow(*window_);
        return *window_;
    }

    template <class T = ControlUI> T* control(const char* name) {
        return find<T>(*window_, QLatin1String(name));
    }
    // The control must be on the page now shown, so call page() before clicking one on another
    // page. A failed ASSERT leaves only this helper; the test itself goes on.
    void click(const char* name) {
        ControlUI* c = control(name);
        ASSERT_NE(c, nullptr) << name;
        ASSERT_TRUE(c->IsVisible()) << name;
        toolkit::testing::click(*window_, *c);
        toolkit::testing::pump();
    }
    void page(const char* name) { click(name); }
    // A missing control reads as not selected, the same as an unchecked one.
    [[nodiscard]] bool checked(const char* name) {
        const auto* o = control<OptionUI>(name);
        return o != nullptr && o->IsSelected();
    }
    [[nodiscard]] int stored(SetKey key) { return host_.appSettings().value(key); }
    // Types `text` into the edit and leaves it (the edit's killfocus).
    void typeAndLeave(const char* edit, const QString& text) {
        auto* e = control<toolkit::EditUI>(edit);
        ASSERT_NE(e, nullptr);
        e->SetText(text);
        window_->GetPaintManager().SendNotify(e, toolkit::notify::KillFocus);
        toolkit::testing::pump();
    }
    // Keeps the order of arrival, so comparing with a one-element vector proves both the content
    // and that the message was sent once.
    [[nodiscard]] std::vector<Sent> sentOf(MessageId id) const {
        std::vector<Sent> out;
        for (const Sent& s : sent_) {
            if (s.id == id) {
                out.push_back(s);
            }
        }
        return out;
    }
    [[nodiscard]] QString shownText(const char* name) {
        const ControlUI* c = control(name);
        return c != nullptr ? c->GetText() : QString();
    }

    // Declared before window_, so it is destroyed after the window that was given a reference to
    // it.
    FakeHost host_;
    std::unique_ptr<Setting> window_;
};

// Reads the same window state for four pairs of stored times, with the other keys fixed. Sleep
// time ends in 1 to 60 and PD time in 1 to 120.
TEST_F(SettingTest, EveryFieldShowsThePreparedSetIniAndOutOfRangeTimesAreWrittenBackClamped) {
    struct Case {
        std::string sleep;
        std::string pd;
        int sleepShown;
        int pdShown;
    };
    // Each row is the stored sleep and PD text, then the numbers expected. 99 and 500 fall to the
    // upper limits 60 and 120, 0 and -4 rise to 1, abc also ends as 1, and 10 and 30 pass
    // unchanged.
    const Case cases[] = {{"0", "0", 1, 1}, {"99", "500", 60, 120}, {"10", "30", 10, 30},
                          {"abc", "-4", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sleep + " " + c.pd);
        prepare({{"SleepTime", c.sleep},
                 {"PDTime", c.pd},
                 {"DpiPopEn", "1"},
                 {"AutomaticallyOpenEn", "0"},
                 {"AutomaticallyHideEn", "1"},
                 {"SavePowerSelect", "1"},
                 {"OverallLightControlEn", "0"},
                 {"StraightLineCorrectEn", "1"},
                 {"RippleCtrlEn", "0"},
                 {"LODHeight", "1"},
                 {"Language", "0"}});
        // Exit selected and no reminder, the reverse of the defaults of open(), so the checks on
        // Exit, Minimize and RemindAgain below cannot pass by default.
        open(1, 0);
        EXPECT_EQ(shownText("Edit_Sleep_Time"), QString::number(c.sleepShown));
        EXPECT_EQ(shownText("Value_Sleep_Time"), QString::number(c.sleepShown));
        EXPECT_EQ(control<toolkit::SliderUI>("Slider_Sleep_Time")->GetValue(), c.sleepShown);
        EXPECT_EQ(shownText("Edit_PD_Time"), QString::number(c.pdShown));
        EXPECT_EQ(control<toolkit::SliderUI>("Slider_PD_Time")->GetValue(), c.pdShown);
        // Read from the settings, not from a control: for the stored 99 this must now be 60, so
        // the correction has reached the settings as well as the screen.
        EXPECT_EQ(stored(SetKey::SleepTime), c.sleepShown);
        EXPECT_EQ(stored(SetKey::PDTime), c.pdShown);
        EXPECT_TRUE(checked("opt_dpipopck"));
        EXPECT_FALSE(checked("opt_automaticallyOpen"));
        EXPECT_FALSE(control("opt_automaticallyHide")->IsEnabled()); // log-on start is off
        EXPECT_TRUE(checked("intell_save_power"));
        EXPECT_FALSE(checked("opt_lightmode"));
        EXPECT_TRUE(checked("StraightLineCorrection"));
        EXPECT_FALSE(checked("RippleControlEn"));
        // The stored number counts from 0 and the control names from 1, so LODHeight 1 selects
        // LODHeight2.
        EXPECT_TRUE(checked("LODHeight2"));
        EXPECT_TRUE(checked("Exit"));
        EXPECT_FALSE(checked("Minimize"));
        EXPECT_FALSE(checked("RemindAgain"));
        EXPECT_FALSE(control("setting_red_point")->IsVisible());
        EXPECT_EQ(control<toolkit::ComboUI>("btn_language")->GetText(), QStringLiteral("简体中文"));
        // The 7 is the chargeCount of FakeHost, which came back as a posted message after the
        // window asked for it.
        EXPECT_EQ(shownText("ChargeCntLabel"), QStringLiteral("7"));
        // Showing what Set.ini holds sends nothing.
        EXPECT_TRUE(sent_.empty());
        window_->CloseNow();
        toolkit::testing::pump();
    }
}

// Shows which of the three rows a sensor code makes visible and how the two lift-off heights are
// labelled.
TEST_F(SettingTest, SensorRowsFollowTheSensorCode) {
    struct Case {
        int code;
        bool straight;
        bool ripple;
        bool liftOff;
        QString low;
        QString high;
    };
    // Code 3 has only the straight-line row, 8 lacks only lift-off, and 4, 6 and 7 have all three.
    // Codes 6 and 7 name the heights in millimetres. 0, 12 and the unlisted 99 show no row.
    const Case cases[] = {
        {0, false, false, false, "Low", "High"},  {3, true, false, false, "Low", "High"},
        {4, true, true, true, "Low", "High"},     {6, true, true, true, "1mm", "2mm"},
        {7, true, true, true, "2mm", "3mm"},      {8, true, true, false, "Low", "High"},
        {12, false, false, false, "Low", "High"}, {99, false, false, false, "Low", "High"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        host_.sensor = c.code;
        open();
        EXPECT_EQ(control("StraightLine_Ver")->IsVisible(), c.straight);
        EXPECT_EQ(control("RippleCtrl_Ver")->IsVisible(), c.ripple);
        EXPECT_EQ(control("LODHeight_Ver")->IsVisible(), c.liftOff);
        // The labels are compared even where the row is hidden, so codes without lift-off must
        // still carry the Low and High texts.
        EXPECT_EQ(shownText("LODHeight1"), c.low);
        EXPECT_EQ(shownText("LODHeight2"), c.high);
        window_->CloseNow();
        toolkit::testing::pump();
    }
}

// Unlike abc in Set.ini, which becomes 1, abc typed into the edit brings back the former time.
TEST_F(SettingTest, TypedTimesAreClampedAndWhatIsNoNumberChangesNothing) {
    struct Case {
        const char* edit;
        QString typed;
        int shown;
        bool sends;
    };
    // Start values are 10 and 30. Typing 99 stores and sends 60; spaces around 25 are ignored; abc
    // and the empty text put 10 back and send nothing. Typing 10 is valid but changes nothing, so
    // it sends nothing either.
    const Case cases[] = {
        {"Edit_Sleep_Time", "0", 1, true},   {"Edit_Sleep_Time", "99", 60, true},
        {"Edit_Sleep_Time", "abc", 10, false}, {"Edit_Sleep_Time", "", 10, false},
        {"Edit_Sleep_Time", " 25 ", 25, true}, {"Edit_Sleep_Time", "10", 10, false},
        {"Edit_PD_Time", "0", 1, true},      {"Edit_PD_Time", "999", 120, true},
        {"Edit_PD_Time", "abc", 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " '" + c.typed.toStdString() + "'");
        prepare({{"SleepTime", "10"}, {"PDTime", "30"}});
        open();
        page("opt_more");
        // Drops whatever opening and changing the page may have sent, so the checks below see only
        // the effect of the edit.
        sent_.clear();
        typeAndLeave(c.edit, c.typed);
        const bool sleep = std::string_view(c.edit) == "Edit_Sleep_Time";
        EXPECT_EQ(shownText(c.edit), QString::number(c.shown));
        EXPECT_EQ(shownText(sleep ? "Value_Sleep_Time" : "Value_PD_Time"), QString::number(c.shown));
        EXPECT_EQ(stored(sleep ? SetKey::SleepTime : SetKey::PDTime), c.shown);
        const MessageId id = sleep ? msg::WM_SetSleepTime : msg::WM_SetPdTime;
        if (c.sends) {
            // The message carries the clamped time, not the typed one: 999 in the PD edit must
            // arrive as 120.
            EXPECT_EQ(sentOf(id), (std::vector<Sent>{{id, static_cast<WParam>(c.shown), 0}}));
        } else {
            EXPECT_TRUE(sentOf(id).empty());
        }
        window_->CloseNow();
        toolkit::testing::pump();
    }
}

// The stored value follows the thumb while the button is down, but the owner hears of the final
// value once.
TEST_F(SettingTest, ADragWritesEveryMoveAndSendsOnlyOnRelease) {
    prepare({{"SleepTime", "10"}});
    open();
    page("opt_more");
    auto* slider = control<toolkit::SliderUI>("Slider_Sleep_Time");
    ASSERT_NE(slider, nullptr);
    const QRect track(QPoint(0, 0), slider->size());
    // Turns a share of the slider's width into a window point at half its height: on a slider 200
    // wide, 0.3 gives x 60.
    const auto at = [&](double fraction) {
        return toolkit::testing::windowPoint(
            *slider, QPoint(static_cast<int>(track.width() * fraction), track.height() / 2));
    };
    // The press lands on the middle of the thumb, wherever 10 has put it, so the moves that follow
    // drag it.
    toolkit::testing::press(*window_, toolkit::testing::windowPoint(*slider, slider->GetThumbRect().center()));
    std::vector<int> written;
    for (const double f : {0.3, 0.5, 0.8}) {
        toolkit::testing::moveTo(*window_, at(f));
        toolkit::testing::pump();
        // Read after every single move; a window that stored only on release would leave three
        // equal values and fail the comparisons below.
        written.push_back(stored(SetKey::SleepTime));
        EXPECT_EQ(shownText("Value_Sleep_Time"), QString::number(slider->GetValue()));
    }
    EXPECT_TRUE(sentOf(msg::WM_SetSleepTime).empty()); // nothing reaches the mouse while dragging
    // Released where the last move ended, so the release itself does not change the value and
    // written.back() can equal the final one.
    toolkit::testing::release(*window_, at(0.8));
    toolkit::testing::pump();
    EXPECT_LT(written[0], written[1]);
    EXPECT_LT(written[1], written[2]);
    const int final = slider->GetValue();
    EXPECT_EQ(written.back(), final);
    EXPECT_EQ(sentOf(msg::WM_SetSleepTime),
              (std::vector<Sent>{{msg::WM_SetSleepTime, static_cast<WParam>(final), 0}}));
}

// All keys start at 0, so each first click is a real change with a message to expect.
TEST_F(SettingTest, OptionsWriteTheirKeysAndTellTheOwner) {
    prepare({{"SavePowerSelect", "0"}, {"StraightLineCorrectEn", "0"}, {"RippleCtrlEn", "0"},
             {"LODHeight", "0"}});
    // Sensor 4 shows both the ripple and the lift-off rows; with those hidden, click() would fail
    // on them.
    host_.sensor = 4;
    open();
    page("opt_more");
    click("intell_save_power");
    click("RippleControlEn");
    click("LODHeight2");
    click("LODHeight2"); // selected already: nothing new
    EXPECT_EQ(stored(SetKey::SavePowerSelect), 1);
    EXPECT_EQ(stored(SetKey::RippleCtrlEn), 1);
    EXPECT_EQ(stored(SetKey::StraightLineCorrectEn), 0);
    EXPECT_EQ(stored(SetKey::LODHeight), 1);
    // Compares the whole list, so it also proves the order, that changing the page sends nothing,
    // and that the second click on LODHeight2 adds no message.
    EXPECT_EQ(sent_, (std::vector<Sent>{{msg::WM_SetSavePower, 1, 0},
                                        {msg::WM_SetRippleCtrl, 0, 1},
                                        {msg::WM_SetLodHeight, 1, 0}}));
    sent_.clear();
    page("opt_routine");
    click("Exit");
    click("Minimize");
    click("RemindAgain"); // checked before: ends unchecked
    toolkit::testing::pump();
    // -1 marks the half of WM_CloseConfig that did not change: Exit sends 1 with -1, while
    // clearing RemindAgain sends -1 with 0.
    const auto unset = static_cast<WParam>(-1);
    EXPECT_EQ(sent_, (std::vector<Sent>{{msg::WM_CloseConfig, 1, -1},
                                        {msg::WM_CloseConfig, 0, -1},
                                        {msg::WM_CloseConfig, unset, 0}}));
    EXPECT_EQ(window_->remind(), 0);
    click("opt_dpipopck");
    // The start value was not prepared, so the click may go either way; the stored key must simply
    // agree with the box.
    EXPECT_EQ(stored(SetKey::DpiPopEn), checked("opt_dpipopck") ? 1 : 0);
}

// Follows one autostart entry through three clicks: written, rewritten with the silent switch,
// then deleted together with both settings.
TEST_F(SettingTest, LogonStartIsWrittenRewrittenWithSilentAndRemoved) {
    prepare({{"AutomaticallyOpenEn", "0"}, {"AutomaticallyHideEn", "0"}, {"SoftName", "Glide"}});
    open();
    // The entry is named after SoftName, which is why that key is prepared along with the two
    // switches.
    const fs::path entry = host_.autostartFolder() / "Glide.desktop";
    // Start hidden is offered only with log-on start: the entry does not exist before.
    EXPECT_FALSE(control("opt_automaticallyHide")->IsEnabled());
    click("opt_automaticallyOpen");
    EXPECT_EQ(stored(SetKey::AutomaticallyOpenEn), 1);
    // The line breaks on both sides make this a match of the whole line, so an entry that already
    // had -silent would fail.
    EXPECT_NE(glide::testing::readFile(entry).find("\nExec=/opt/glide/glide\n"), std::string::npos);
    EXPECT_TRUE(control("opt_automaticallyHide")->IsEnabled());
    click("opt_automaticallyHide");
    EXPECT_EQ(stored(SetKey::AutomaticallyHideEn), 1);
    EXPECT_NE(glide::testing::readFile(entry).find("\nExec=/opt/glide/glide -silent\n"),
              std::string::npos);
    // Switching log-on start off also clears start hidden, although that box was not clicked:
    // without an entry there is nothing to hide.
    click("opt_automaticallyOpen");
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(stored(SetKey::AutomaticallyOpenEn), 0);
    EXPECT_EQ(stored(SetKey::AutomaticallyHideEn), 0);
    EXPECT_FALSE(checked("opt_automaticallyHide"));
    EXPECT_FALSE(control("opt_automaticallyHide")->IsEnabled());
}

// When the entry cannot be written, the box falls back to unchecked, the settings file stays the
// same and a message box gives the reason.
TEST_F(SettingTest, AFailedLogonEntryLeavesBoxesAndSetIniAndSaysWhy) {
    struct Case {
        std::string softName;
        bool unwritableFolder;
        const char* says;
    };
    // The first three names are refused for what they are, the last one fails only because of the
    // folder. In the second, the hex escape ends before the letter x, which is no hex digit, so
    // the name holds the byte 1 and then x.
    const Case cases[] = {
        {"../x", false, "not a plain file name"},
        {"Glide\x01x", false, "not a plain file name"}, // a control character
        {"", false, "needs the name"},
        {"Glide", true, "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.softName);
        prepare({{"AutomaticallyOpenEn", "0"}, {"AutomaticallyHideEn", "0"},
                 {"SoftName", c.softName}});
        std::error_code ec;
        // The error code keeps a folder that is not there from throwing.
        fs::remove_all(host_.autostartFolder(), ec);
        if (c.unwritableFolder) {
            if (::geteuid() == 0) {
                dir_.write("autostart", "a file where the folder would be"); // root writes anywhere
            } else {
                fs::create_directories(host_.autostartFolder());
                // 0500 leaves read and search but no write, so the folder can be looked into while
                // creating a file in it fails.
                ASSERT_EQ(::chmod(host_.autostartFolder().c_str(), 0500), 0);
            }
        }
        // Taken after prepare() and before open(), so the later comparison covers the opening as
        // well as the failed click, byte for byte.
        const std::string before = glide::testing::readFile(host_.appSettings().file());
        open();
        click("opt_automaticallyOpen");
        EXPECT_FALSE(checked("opt_automaticallyOpen"));
        EXPECT_FALSE(control("opt_automaticallyHide")->IsEnabled());
        EXPECT_EQ(glide::testing::readFile(host_.appSettings().file()), before);
        EXPECT_FALSE(fs::exists(host_.autostartFolder() / "Glide.desktop"));
        CMsgWnd* box = nullptr;
        // The message box is a window of its own that the test holds no pointer to, so it is
        // searched for among the toolkit's windows by type and visibility.
        for (toolkit::WindowWnd* w : toolkit_->GetWindows()) {
            if (auto* b = dynamic_cast<CMsgWnd*>(w); b != nullptr && b->IsWindowVisible()) {
                box = b;
            }
        }
        ASSERT_NE(box, nullptr);
        const ControlUI* text = find(*box, QStringLiteral("MessageText"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->GetText().contains(QLatin1String(c.says))) << text->GetText().toStdString();
        box->Close(0);
        window_->CloseNow();
        toolkit::testing::pump();
        // Gives the write right back, or an ordinary user could not delete what is in the folder.
        // Errors are ignored, as the path may not exist in the cases with a bad name.
        fs::permissions(host_.autostartFolder(), fs::perms::owner_all, ec);
        fs::remove_all(host_.autostartFolder(), ec);
    }
}

// Checks addresses twice: when the window opens, by hiding the link, and again at the click.
TEST_F(SettingTest, LinksOpenOnlyWebAddressesAndTheOthersAreHidden) {
    prepare({{"link_home", "https://example.org/glide"},
             {"link_support", "file:///etc/passwd"},
             {"link_privacy", "javascript:alert(1)"}});
    open();
    page("opt_about");
    EXPECT_TRUE(control("link_home")->IsVisible());
    EXPECT_FALSE(control("link_support")->IsVisible());
    EXPECT_FALSE(control("link_privacy")->IsVisible());
    click("link_home");
    // A refused address that reaches the window anyway (changed while it is open) is not opened.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "docs/index.html",
                            "ftp://example.org/x", "/usr/bin/xterm", "xterm", "http://"}) {
        SCOPED_TRACE(bad);
        // The window stays open while the file changes, so the click has to read the address anew.
        // The list covers other schemes, relative and local paths, a bare word and an http address
        // with no host.
        settings::iniWriteString(host_.appSettings().file(), "Set", "link_home", bad);
        click("link_home");
    }
    // A good address after the refused ones shows that the link still works and that plain http is
    // accepted as well as https.
    settings::iniWriteString(host_.appSettings().file(), "Set", "link_home", "http://example.org");
    click("link_home");
    EXPECT_EQ(host_.opened, (std::vector<QString>{"https://example.org/glide", "http://example.org"}));
}

TEST_F(SettingTest, TheLanguageListOffersThePresentFilesInTheirOwnNames) {
    prepare({{"Language", "1"}});
    open();
    auto* combo = control<toolkit::ComboUI>("btn_language");
    ASSERT_NE(combo, nullptr);
    // Pairs of item name, which is the file name without its extension, and the text shown. The
    // written lan_ru.ini contains no language name, so Русский cannot come from that file.
    std::vector<std::pair<QString, QString>> rows;
    for (int i = 0; i < combo->GetCount(); ++i) {
        rows.emplace_back(combo->GetItemAt(i)->GetName(), combo->GetItemAt(i)->GetText());
    }
    EXPECT_EQ(rows, (std::vector<std::pair<QString, QString>>{{"lan_cn", "简体中文"},
                                                              {"lan_en", "English"},
                                                              {"lan_ru", "Русский"}}));
    // Language 1 is the place in this sorted list, where lan_cn is 0 and lan_en is 1.
    EXPECT_EQ(combo->GetCurSel(), 1);
    // Choosing one tells the owner, and the window takes the new texts at once.
    host_.texts = LanguageTables::load(host_.programFolder() / "res/Language/lan_ru.ini").othersUI;
    // The new texts were put into the host beforehand, playing the owner's part, because the
    // window takes its texts from othersUI().
    combo->SelectItem(2);
    toolkit::testing::pump();
    EXPECT_EQ(sentOf(msg::WM_LanguageSelected).size(), 1u);
    EXPECT_EQ(shownText("setting_title"), QStringLiteral("Настройки"));
}

TEST_F(SettingTest, UpdateAsksTheOwnerThenClosesAsTheCloseButtonDoes) {
    open();
    page("opt_about");
    click("btn_update");
    // The order matters: the request for the update comes first, then the notice of closing.
    EXPECT_EQ(sent_, (std::vector<Sent>{{msg::WM_StartUpdate, 1, 0}, {msg::WM_SettingClosed, 0, 0}}));
    // Escape and the window system's close go the same way; the window stays until the owner
    // closes it.
    sent_.clear();
    window_->PostMessage(toolkit::WM_CLOSE);
    toolkit::testing::pump();
    // The window reports a wish to close and does not destroy itself, so it must still exist after
    // the message was handled.
    EXPECT_TRUE(window_->IsWindow());
}

TEST_F(SettingTest, NoChargeCountIsAskedDuringAnApply) {
    // Must be set before open(), since the window asks for the count while opening.
    host_.flags.applyBusy.store(true);
    open();
    EXPECT_EQ(host_.chargeAsked, 0);
    EXPECT_EQ(shownText("ChargeCntLabel"), QStringLiteral("\u2013"));
    // A reply with wParam 0 carries no valid count, so the dash must stay and not turn into 0.
    window_->PostMessage(WM_ChargeCount, 0, 0);
    toolkit::testing::pump();
    EXPECT_EQ(shownText("ChargeCntLabel"), QStringLiteral("\u2013"));
}

} // namespace
} // namespace glide::ui
