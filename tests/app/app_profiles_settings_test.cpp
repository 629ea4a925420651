// The settings window's page of applications on the in-process virtual mouse and a fake
// focus source: the table as Set.ini holds it, what its controls write there, the window in
// front added, what the mouse does once the table changes, and the page of a session that
// does not say which window is in front.
#include "app_rig.h"
#include "fake_focus_source.h"
#include "settings/app_profiles.h"
#include "settings/ini_file.h"
#include "toolkit/combo.h"
#include "ui/setting.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <tuple>

#include <QWidget>

namespace glide::app::testing {
namespace {

using settings::AppProfileRule;
using settings::kDefaultAppProfile;
using toolkit::ControlUI;
using Rules = std::vector<AppProfileRule>;

ControlUI* in(ui::Setting& w, const QString& name) {
    return w.GetPaintManager().FindControl(name);
}

void clickIn(ui::Setting& w, const QString& name) {
    ControlUI* c = in(w, name);
    ASSERT_NE(c, nullptr) << name.toStdString();
    toolkit::testing::click(w, *c);
    toolkit::testing::pump();
}

bool withSettings(AppRig& rig, const std::function<void(ui::Setting&)>& inside) {
    return rig.answerModal(
        "setting", "setting", [&] { toolkit::testing::click(rig.window(), *rig.find("btn_set")); },
        [&](toolkit::WindowWnd& w) {
            inside(dynamic_cast<ui::Setting&>(w));
            clickIn(dynamic_cast<ui::Setting&>(w), QStringLiteral("btn_close"));
        });
}

// The window classes of the rows, as the page shows them.
std::vector<std::string> shownRows(ui::Setting& w) {
    std::vector<std::string> out;
    for (int i = 0; auto* row = in(w, QStringLiteral("app_remove_%1").arg(i)); ++i) {
        ControlUI* label = row->GetParent()->FindSubControl(QStringLiteral("app_class"));
        out.push_back(label != nullptr ? label->GetText().toStdString() : "?");
    }
    return out;
}

int mouseProfile(AppRig& rig) {
    return nlohmann::json::parse(rig.mouse().stateJson())["currentProfile"].get<int>();
}

TEST(AppProfilesSettings, ThePageEditsTheTableInSetIni) {
    FakeFocusSource focus;
    AppRig rig(RigOptions().withFocus(focus).set("AppProfiles", "XTerm", "2").set(
        "AppProfiles", "Gimp", "default"));
    rig.start();
    settings::AppProfiles table(rig.setIni());
    withSettings(rig, [&](ui::Setting& w) {
        clickIn(w, QStringLiteral("opt_apps"));
        auto* page = in(w, QStringLiteral("setting_page_apps"));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsVisible());
        EXPECT_FALSE(in(w, QStringLiteral("apps_no_focus"))->IsVisible());
        EXPECT_FALSE(in(w, QStringLiteral("apps_empty"))->IsVisible());
        EXPECT_EQ(shownRows(w), (std::vector<std::string>{"XTerm", "Gimp"}));
        auto* gimp = toolkit::ControlCast<toolkit::ComboUI>(in(w, QStringLiteral("app_profile_1")));
        ASSERT_NE(gimp, nullptr);
        EXPECT_EQ(gimp->GetCurSel(), 3); // "default" is the item after the three profiles
        EXPECT_EQ(gimp->GetItemAt(3)->GetText(), QStringLiteral("Default"));

        gimp->SelectItem(0);
        toolkit::testing::pump();
        EXPECT_EQ(table.rules(), (Rules{{"XTerm", 1}, {"Gimp", 0}}));
        clickIn(w, QStringLiteral("app_remove_0"));
        EXPECT_EQ(table.rules(), (Rules{{"Gimp", 0}}));
        EXPECT_EQ(shownRows(w), std::vector<std::string>{"Gimp"});
        clickIn(w, QStringLiteral("app_remove_0"));
        EXPECT_TRUE(table.rules().empty());
        EXPECT_TRUE(in(w, QStringLiteral("apps_empty"))->IsVisible());
    });
    // What else the file holds is untouched.
    EXPECT_TRUE(settings::loadIni(rig.setIni()).hasSection("Set"));
}

TEST(AppProfilesSettings, TheWindowInFrontIsAddedAndTheMouseFollowsItsRule) {
    FakeFocusSource focus;
    AppRig rig(RigOptions().withFocus(focus));
    rig.start();
    settings::AppProfiles table(rig.setIni());
    withSettings(rig, [&](ui::Setting& w) {
        clickIn(w, QStringLiteral("opt_apps"));
        clickIn(w, QStringLiteral("btn_apps_add"));
        EXPECT_TRUE(in(w, QStringLiteral("apps_status"))->IsVisible());
        focus.focus("glide", true); // the settings window itself is no candidate
        focus.focus("XTerm");
        toolkit::testing::pump();
        // The new rule starts with the profile in use: nothing changes on the mouse yet.
        EXPECT_EQ(table.rules(), (Rules{{"XTerm", 0}}));
        EXPECT_EQ(shownRows(w), std::vector<std::string>{"XTerm"});
        EXPECT_EQ(in(w, QStringLiteral("apps_status"))->GetText(), QStringLiteral("XTerm added."));
        // XTerm stays in front; its rule becomes profile 3, and the mouse takes it.
        auto* list = toolkit::ControlCast<toolkit::ComboUI>(in(w, QStringLiteral("app_profile_0")));
        ASSERT_NE(list, nullptr);
        list->SelectItem(2);
        toolkit::testing::pump();
        rig.advance(300);
        rig.settle();
        EXPECT_EQ(mouseProfile(rig), 2);
        // A second capture of a class already there adds nothing.
        clickIn(w, QStringLiteral("btn_apps_add"));
        focus.focus("XTerm");
        toolkit::testing::pump();
        EXPECT_EQ(table.rules(), (Rules{{"XTerm", 2}}));
        // A class that cannot be a key of the file is refused, and the file keeps what it had.
        clickIn(w, QStringLiteral("btn_apps_add"));
        focus.focus("a=b");
        toolkit::testing::pump();
        EXPECT_EQ(table.rules(), (Rules{{"XTerm", 2}}));
        EXPECT_TRUE(in(w, QStringLiteral("apps_status"))->GetText().contains(u"a=b"));
    });
}

TEST(AppProfilesSettings, ASessionWithoutFocusNewsSaysSoAndKeepsTheTable) {
    FakeFocusSource focus(false);
    AppRig rig(RigOptions().withFocus(focus).set("AppProfiles", "XTerm", "3"));
    rig.start();
    withSettings(rig, [&](ui::Setting& w) {
        clickIn(w, QStringLiteral("opt_apps"));
        EXPECT_TRUE(in(w, QStringLiteral("apps_no_focus"))->IsVisible());
        EXPECT_FALSE(in(w, QStringLiteral("apps_add_row"))->IsVisible());
        EXPECT_EQ(shownRows(w), std::vector<std::string>{"XTerm"});
    });
    EXPECT_EQ(settings::AppProfiles(rig.setIni()).rules(), (Rules{{"XTerm", 2}}));
}

// With GLIDE_PAGE_SHOTS set to a folder, the page is saved there in both skins with a few
// rules (settings-apps-light.png, settings-apps-dark.png), and as a session without focus
// news shows it (settings-apps-nofocus-light.png).
TEST(AppProfilesSettings, ScreenshotsInBothSkins) {
    const QByteArray dir = qgetenv("GLIDE_PAGE_SHOTS");
    if (dir.isEmpty()) {
        GTEST_SKIP() << "GLIDE_PAGE_SHOTS names no folder";
    }
    for (const auto& [skin, name, available] :
         {std::tuple{"res", "settings-apps-light.png", true},
          std::tuple{"res_black", "settings-apps-dark.png", true},
          std::tuple{"res", "settings-apps-nofocus-light.png", false}}) {
        SCOPED_TRACE(name);
        FakeFocusSource focus(available);
        AppRig rig(RigOptions()
                       .withFocus(focus)
                       .set("AppProfiles", "XTerm", "2")
                       .set("AppProfiles", "Gimp", "3")
                       .set("AppProfiles", "firefox", "default")
                       .set("AppProfiles", "org.inkscape.Inkscape", "1"));
        settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                                 "Config", "ResPath", skin);
        rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
        rig.start();
        withSettings(rig, [&](ui::Setting& w) {
            clickIn(w, QStringLiteral("opt_apps"));
            if (available) {
                clickIn(w, QStringLiteral("btn_apps_add")); // waiting for the window
            }
            toolkit::testing::pump();
            EXPECT_TRUE(w.GetWidget()->grab().save(QString::fromUtf8(dir) + "/" + name));
        });
    }
}

} // namespace
} // namespace glide::app::testing
