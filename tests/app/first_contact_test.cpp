// The window meets a mouse that another data folder set up: its first full apply writes
// nothing and asks. Keeping leaves the mouse's memory as it was (its signatures aside) and the
// pages show what it holds; replacing writes Glide's settings; closing the box writes nothing.
#include "app/application.h"
#include "app/main_window.h"
#include "app_rig.h"
#include "config/apply_sequence.h"
#include "device/button_function.h"
#include "device/pacer.h"
#include "device/window_messages.h"
#include "settings/ini_file.h"
#include "support/temp_dir.h"
#include "toolkit/combo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QFontMetrics>
#include <QImage>
#include <QWidget>

namespace glide::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::AppRig;
using testing::RigOptions;

constexpr const char* kTitle = "A mouse set up elsewhere";
constexpr const char* kMacroGroup = "907A70C3-1012-4037-B64C-E4228C38FB29";
constexpr const char* kMacro = "C7A2EA20-B2F1-4C94-AE05-319ACB5C7427"; // eight key steps
constexpr std::uint32_t kUnknownWord = 0x0002010CU;

// Another Glide with a data folder of its own writes its documents to all three profiles of
// the rig's mouse: button 1 a right click in profile 1, button 4 a macro both libraries hold,
// DPI level 1 at gear 12 in profiles 1 and 2, lighting mode 3 in profiles 1 and 3, and more
// below.
void setUpElsewhere(AppRig& rig) {
    glide::testing::TempDir other;
    fs::copy(glide::testing::sourceResDir(), other / "res", fs::copy_options::recursive);
    const fs::path folder = other / "res/MouseDock/MouseA";
    device::VirtualPacer clock;
    device::DeviceLink link(clock, nullptr);
    const std::unique_ptr<device::HidHandle> handle =
        rig.app().backend().open("virtual:wired", device::HidAccess::Write);
    ASSERT_TRUE(handle);
    link.setWriteHandle(handle.get());
    config::ApplyFlags flags;
    config::QuietApplyObserver observer;
    settings::AppSettings settings(other / "res/Set.ini");
    macros::MacroLibrary library(other / "res/MacroDock/MacroData/macroConfig.json");
    ASSERT_TRUE(library.Load().loaded());
    keys::KeyCatalogue keys;
    keys.loadKeySequenceLists(other.path());
    catalogue::FeatureProfile feature = catalogue::FeatureProfile::load(folder, 7);
    config::MouseConfig config;
    ASSERT_TRUE(config.load(folder).loaded());
    config.buttonTables[0][1].code = 3;
    config.buttonTables[0][4] = {0, 120, "", kMacro, kMacroGroup};
    config.profiles[1].dpiLevels[0].dpi = 12;
    config.lighting[2][0].selectedMode = 3;
    // Profile 1, the one the window shows: DPI level 1 at gear 12 and lighting mode 3; on
    // button 5 a macro of the other library's own, on button 2 a word no code makes (kept from
    // yet another mouse).
    config.profiles[0].dpiLevels[0].dpi = 12;
    config.lighting[0][0].selectedMode = 3;
    const macros::EditResult group = library.AddGroup("Mine");
    ASSERT_TRUE(group.done());
    const macros::EditResult macro = library.AddMacro(group.index, "Two keys");
    ASSERT_TRUE(macro.done());
    ASSERT_TRUE(library.InsertStep(group.index, macro.index, 0, {0x05, 1, 20}).done());
    ASSERT_TRUE(library.InsertStep(group.index, macro.index, 1, {0x05, 2, 30}).done());
    const macros::MacroGroup& mine = library.groups()[group.index];
    config.buttonTables[0][5] = {0, 120, "", mine.macros[macro.index].guid, mine.guid};
    config.buttonTables[0][2] = {};
    config.buttonTables[0][2].code = config::kDeviceWordCode;
    config.buttonTables[0][2].deviceWord = kUnknownWord;
    config::ApplySequence sequence(link, flags, observer, settings, library, keys,
                                   config::SignatureDrawer(5));
    const config::ApplyDevice device{folder, "GM-1", config::Connection::Cable, &feature, &config};
    for (int p = 0; p < config::kProfileCount; ++p) {
        flags.setRequest(config::kFullApplyBit | 2, p);
        flags.profileSelected = true;
        ASSERT_EQ(sequence.run(device).path, config::ApplyPath::FullWrite);
    }
}

json stateOf(AppRig& rig) {
    return json::parse(rig.mouse().stateJson());
}

json withoutSignatures(json state) {
    state.erase("signatures");
    return state;
}

// Starts the window on the mouse set up elsewhere and answers the choice box by `button`
// ("confirm_btn" keeps, "other_btn" replaces, "closebtn" decides nothing).
bool startAndAnswer(AppRig& rig, const char* button) {
    const bool asked = rig.answerModal(
        "MsgWnd", kTitle, [&] { rig.start(); },
        [&](toolkit::WindowWnd& w) {
            auto& box = dynamic_cast<toolkit::WindowImplBase&>(w);
            toolkit::ControlUI* b = box.GetPaintManager().FindControl(QString::fromLatin1(button));
            ASSERT_NE(b, nullptr);
            toolkit::testing::click(w, *b);
        });
    rig.pumpUntil([&] {
        rig.settle();
        return !rig.app().flags().applyBusy.load() && rig.app().applySequence().worker().idle();
    });
    rig.settle();
    return asked;
}

config::MouseConfig& documents(AppRig& rig) {
    return rig.app().documents(rig.app().devices().record(0)).config;
}

TEST(FirstContact, KeepLeavesTheMouseAsItWasAndThePagesShowWhatItHolds) {
    AppRig rig(RigOptions().set("Set", "AdoptAsk", "1"));
    setUpElsewhere(rig);
    const json before = stateOf(rig);
    ASSERT_TRUE(startAndAnswer(rig, "confirm_btn"));

    const json after = stateOf(rig);
    EXPECT_EQ(withoutSignatures(after), withoutSignatures(before));
    EXPECT_NE(after["signatures"], before["signatures"]); // now the window's own
    const config::MouseConfig& docs = documents(rig);
    EXPECT_EQ(docs.buttonTables[0][1].code, 3);
    EXPECT_EQ(docs.buttonTables[0][4].code, 120);
    EXPECT_EQ(docs.buttonTables[0][4].macroGuid, kMacro); // the library's own macro
    EXPECT_EQ(docs.profiles[1].dpiLevels[0].dpi, 12);
    EXPECT_EQ(docs.lighting[2][0].selectedMode, 3);
    // The page shows profile 1's buttons as the mouse holds them.
    toolkit::ControlUI* button1 = rig.find("btn_MouseKey_Click1");
    ASSERT_NE(button1, nullptr);
    EXPECT_EQ(button1->GetText(), "Right click");
    toolkit::ControlUI* button4 = rig.find("btn_MouseKey_Click4");
    ASSERT_NE(button4, nullptr);
    EXPECT_TRUE(button4->GetText().startsWith(QStringLiteral("M:")))
        << button4->GetText().toStdString();
    // The word no code makes is kept as it is and shows as "Unknown Key".
    EXPECT_EQ(docs.buttonTables[0][2].code, config::kDeviceWordCode);
    EXPECT_EQ(docs.buttonTables[0][2].deviceWord, kUnknownWord);
    EXPECT_EQ(rig.find("btn_MouseKey_Click2")->GetText(), "Unknown Key");
    // The DPI and lighting pages show profile 1's level and mode.
    const catalogue::FeatureProfile& feature =
        rig.app().documents(rig.app().devices().record(0)).feature;
    EXPECT_EQ(rig.find("chk_MouseAdv_SelDPI0")->GetText().toStdString(), feature.gearText(12));
    auto* modes = rig.find<toolkit::ComboUI>("btn_MouseLed_LedMode");
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->GetCurSel(), 3);
    // The macro this library lacked comes in the new group "From the mouse", which the macro
    // page lists.
    const config::ButtonAssignment& b5 = docs.buttonTables[0][5];
    EXPECT_EQ(b5.code, 120);
    const macros::MacroEntry* made = rig.app().macros().FindMacro(b5.groupGuid, b5.macroGuid);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->steps.num, 2);
    toolkit::testing::click(rig.window(), *rig.find("btn_Mac"));
    rig.settle();
    toolkit::ControlUI* node = rig.find(b5.groupGuid.c_str());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetText(), "From the mouse");

    // The next full apply finds the mouse holding the documents and writes nothing.
    rig.app().flags().fullApply.store(true);
    rig.window().SendMessage(device::msg::WM_ApplyAll, 0, 0);
    rig.settle();
    EXPECT_EQ(rig.app().applySequence().lastReport().path, config::ApplyPath::AlreadyHeld);
    EXPECT_EQ(withoutSignatures(stateOf(rig)), withoutSignatures(before));
}

TEST(FirstContact, ReplaceWritesGlidesSettings) {
    AppRig rig(RigOptions().set("Set", "AdoptAsk", "1"));
    setUpElsewhere(rig);
    ASSERT_TRUE(startAndAnswer(rig, "other_btn"));
    const config::MouseConfig& docs = documents(rig);
    EXPECT_NE(docs.buttonTables[0][1].code, 3); // the shipped documents stay
    const json s = stateOf(rig);
    const auto word = device::buttonFunction(docs.buttonTables[0][1].code, 0, false, {}).word;
    EXPECT_EQ(s["profiles"][0]["keys"][0], (std::vector<int>(word.begin(), word.end())));
    EXPECT_EQ(rig.app().applySequence().lastReport().path, config::ApplyPath::FullWrite);
}

TEST(FirstContact, ClosingTheBoxWritesNothing) {
    AppRig rig(RigOptions().set("Set", "AdoptAsk", "1"));
    setUpElsewhere(rig);
    const json before = stateOf(rig);
    ASSERT_TRUE(startAndAnswer(rig, "closebtn"));
    EXPECT_EQ(stateOf(rig), before);
    EXPECT_NE(documents(rig).buttonTables[0][1].code, 3);
}

// The keyboard alone answers, in both skins: Tab goes round the close button and both
// answers, each marked where the eye finds it (the main answer is filled with the focus colour
// itself), and Enter presses the answer Tab chose, whichever it is.
TEST(FirstContact, TheKeyboardAloneAnswers) {
    struct Case {
        const char* skin;
        const char* answer;
        bool keeps;
    };
    for (const Case& c : {Case{"res", "confirm_btn", true}, Case{"res_black", "other_btn", false},
                          Case{"res", "other_btn", false}}) {
        SCOPED_TRACE(std::string(c.skin) + " " + c.answer);
        AppRig rig(RigOptions().set("Set", "AdoptAsk", "1"));
        settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                                 "Config", "ResPath", c.skin);
        rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / c.skin).string()));
        setUpElsewhere(rig);
        const json before = stateOf(rig);
        std::vector<std::string> stops;
        const bool asked = rig.answerModal(
            "MsgWnd", kTitle, [&] { rig.start(); },
            [&](toolkit::WindowWnd& w) {
                toolkit::PaintManagerUI& pm =
                    dynamic_cast<toolkit::WindowImplBase&>(w).GetPaintManager();
                for (int i = 0; i < 6 && (stops.size() < 3 || stops.back() != c.answer); ++i) {
                    toolkit::testing::key(w, Qt::Key_Tab);
                    toolkit::ControlUI* focus = pm.GetFocus();
                    ASSERT_NE(focus, nullptr);
                    stops.push_back(focus->GetName().toStdString());
                    // Down the middle of its upper edge the mark stands out from what is
                    // under it further in.
                    const QImage image = focus->grab().toImage();
                    const QColor under(image.pixel(image.width() / 2, 7));
                    int contrast = 0;
                    for (int y = 1; y <= 4; ++y) {
                        const QColor p(image.pixel(image.width() / 2, y));
                        contrast = std::max(contrast, std::abs(p.red() - under.red()) +
                                                          std::abs(p.green() - under.green()) +
                                                          std::abs(p.blue() - under.blue()));
                    }
                    EXPECT_GE(contrast, 200) << stops.back();
                }
                toolkit::testing::key(w, Qt::Key_Return);
            });
        ASSERT_TRUE(asked);
        ASSERT_GE(stops.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(stops.begin(), stops.begin() + 3),
                  (std::vector<std::string>{"closebtn", "other_btn", "confirm_btn"}));
        EXPECT_EQ(stops.back(), c.answer);
        rig.pumpUntil([&] {
            rig.settle();
            return !rig.app().flags().applyBusy.load() && rig.app().applySequence().worker().idle();
        });
        rig.settle();
        const json after = stateOf(rig);
        EXPECT_NE(after["signatures"], before["signatures"]);
        const config::MouseConfig& docs = documents(rig);
        if (c.keeps) {
            EXPECT_EQ(withoutSignatures(after), withoutSignatures(before));
            EXPECT_EQ(docs.buttonTables[0][1].code, 3);
        } else {
            EXPECT_NE(docs.buttonTables[0][1].code, 3);
            const auto word =
                device::buttonFunction(docs.buttonTables[0][1].code, 0, false, {}).word;
            EXPECT_EQ(after["profiles"][0]["keys"][0],
                      (std::vector<int>(word.begin(), word.end())));
        }
    }
}

// Both skins show the question with its two answers whole. With GLIDE_PAGE_SHOTS set to a
// folder the box is saved there as adopt-light.png and adopt-dark.png.
TEST(FirstContact, TheChoiceBoxInBothSkins) {
    for (const char* skin : {"res", "res_black"}) {
        SCOPED_TRACE(skin);
        AppRig rig(RigOptions().set("Set", "AdoptAsk", "1"));
        settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                                 "Config", "ResPath", skin);
        rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
        setUpElsewhere(rig);
        const bool asked = rig.answerModal(
            "MsgWnd", kTitle, [&] { rig.start(); },
            [&](toolkit::WindowWnd& w) {
                auto& box = dynamic_cast<toolkit::WindowImplBase&>(w);
                toolkit::PaintManagerUI& pm = box.GetPaintManager();
                for (const auto& [name, key] : {std::pair{"confirm_btn", "Adopt_Keep"},
                                                std::pair{"other_btn", "Adopt_Replace"}}) {
                    toolkit::ControlUI* b = pm.FindControl(QString::fromLatin1(name));
                    ASSERT_NE(b, nullptr) << name;
                    EXPECT_TRUE(b->IsVisible()) << name;
                    // The answer fits its button in every language.
                    for (const auto& lan : fs::directory_iterator(rig.folder() / "res/Language")) {
                        if (lan.path().extension() != ".ini") {
                            continue;
                        }
                        const QString text = QString::fromStdString(
                            settings::iniReadString(lan.path(), "OthersUI", key));
                        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(text), b->width() - 8)
                            << lan.path().filename() << " " << text.toStdString();
                    }
                }
                EXPECT_EQ(pm.FindControl(QStringLiteral("confirm_btn"))->GetText(),
                          "Keep what the mouse holds");
                EXPECT_EQ(pm.FindControl(QStringLiteral("other_btn"))->GetText(),
                          "Use Glide's settings");
                if (const QByteArray dir = qgetenv("GLIDE_PAGE_SHOTS"); !dir.isEmpty()) {
                    const QString name =
                        std::string_view(skin) == "res" ? "adopt-light" : "adopt-dark";
                    EXPECT_TRUE(
                        box.GetWidget()->grab().save(QString::fromUtf8(dir) + '/' + name + ".png"));
                }
                toolkit::testing::click(w, *pm.FindControl(QStringLiteral("closebtn")));
            });
        EXPECT_TRUE(asked);
    }
}

} // namespace
} // namespace glide::app
