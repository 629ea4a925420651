// Every text fits its control: on every window and page the user meets, in both skins and in
// every language, no shown text is wider than its control, and no line of it is cut off
// below (a wrapped text needs no more lines than its control holds; the last line's descent
// may overhang). A text that does not fit is listed as "language window/control: text
// (needed in given)", for a language file's width corrections or a shorter translation. The
// languages are taken in groups, one application each, so that the groups can run side by
// side (ctest runs this test in shards). With GLIDE_PAGE_SHOTS set to a folder, the popups in
// English are saved there (run under a virtual X server with QT_QPA_PLATFORM=xcb for the
// documentation's pictures).
#include "app_rig.h"
#include "device/window_messages.h"
#include "every_window.h"
#include "settings/ini_file.h"
#include "toolkit/label.h"
#include "ui/language.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include <QFontMetrics>

namespace glide::app::testing {
namespace {

namespace msg = device::msg;
using emulator::Connections;

constexpr int kLanguageGroups = 4;

// The control's name, or for an unnamed one its class within the nearest named container.
std::string controlPath(toolkit::ControlUI& c) {
    if (!c.GetName().isEmpty()) {
        return c.GetName().toStdString();
    }
    for (toolkit::ControlUI* p = c.GetParent(); p != nullptr; p = p->GetParent()) {
        if (!p->GetName().isEmpty()) {
            return p->GetName().toStdString() + '>' + c.GetClass().toStdString();
        }
    }
    return c.GetClass().toStdString();
}

// The window's name in the list: the main window by its part, the others by their class.
std::string windowName(toolkit::WindowImplBase& window) {
    return window.GetPaintManager().FindControl(QStringLiteral("tab_main")) != nullptr
               ? std::string("main")
               : window.GetWindowClassName().toStdString();
}

// The shown texts of `window` that need more room than their control gives them.
void collectMisfits(toolkit::WindowImplBase& window, const QString& language,
                    std::set<std::string>& out) {
    window.GetPaintManager().ForEachControl([&](toolkit::ControlUI& c) {
        auto* label = dynamic_cast<toolkit::LabelUI*>(&c);
        if (label == nullptr || label->GetText().trimmed().isEmpty() || !label->isVisible() ||
            label->width() <= 0 || label->GetManager() == nullptr) {
            return;
        }
        const QFontMetrics fm(label->GetManager()->GetFont(label->GetFont()));
        const QSize need = label->EstimateSize(label->size());
        if (need.width() > label->width() || need.height() - fm.descent() > label->height()) {
            out.insert(language.toStdString() + ' ' + windowName(window) + '/' + controlPath(c) +
                       ": " + label->GetText().toStdString() + " (" + std::to_string(need.width()) +
                       'x' + std::to_string(need.height()) + " in " +
                       std::to_string(label->width()) + 'x' + std::to_string(label->height()) +
                       ')');
        }
    });
}

// With GLIDE_PAGE_SHOTS set, the popups in English are saved there as NAME-light.png or
// NAME-dark.png (the main and the settings window have pictures of their own pages).
void savePopupShot(toolkit::WindowImplBase& window, const char* skin) {
    static const std::map<QString, const char*> kNames = {
        {"CPopPush", "dpi-popup"}, {"CloseWnd", "close"}, {"MsgWnd", "wireless-hint"}};
    const QByteArray dir = qgetenv("GLIDE_PAGE_SHOTS");
    QString name = kNames.count(window.GetWindowClassName()) != 0
                       ? QLatin1String(kNames.at(window.GetWindowClassName()))
                       : QString();
    if (window.GetWindowClassName() == u"MenuWnd") {
        // The tray menu and the configuration menu, by what they offer.
        name = window.GetPaintManager().FindControl(QStringLiteral("Import")) != nullptr
                   ? QStringLiteral("config-menu")
                   : QStringLiteral("tray-menu");
    }
    if (dir.isEmpty() || name.isEmpty() || window.GetWidget() == nullptr) {
        return;
    }
    const QString file =
        QStringLiteral("%1/%2-%3.png")
            .arg(QString::fromUtf8(dir), name,
                 QLatin1String(std::string_view(skin) == "res" ? "light" : "dark"));
    EXPECT_TRUE(window.GetWidget()->grab().save(file)) << file.toStdString();
}

class TextFitTest : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(TextFitTest, EveryTextFitsItsControl) {
    const auto [skin, group] = GetParam();
    AppRig rig(RigOptions()
                   .on(Connections::Dongle)
                   .bluetoothOff()
                   .set("Set", "DpiPopEn", "1")
                   .set("CloseConfig", "Remind", "1"));
    settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                             "Config", "ResPath", skin);
    rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
    rig.start();
    std::set<std::string> misfits;
    std::map<QString, std::set<std::string>> visited; // per language, the windows measured
    for (int i = group; i < ui::kLanguageCount; i += kLanguageGroups) {
        const QString language = ui::languageName(i);
        rig.window().SendMessage(msg::WM_LanguageSelected, 0, 0, language);
        rig.settle();
        visitEveryWindow(
            rig,
            [&](toolkit::WindowImplBase& w) {
                visited[language].insert(windowName(w));
                collectMisfits(w, language, misfits);
                if (language == u"lan_en") {
                    savePopupShot(w, skin);
                }
            },
            true);
        rig.mouse().setLink(true); // the wireless hint goes
        rig.pumpUntil([&] { return rig.window().messageBox() == nullptr; });
        rig.settle();
    }
    const std::set<std::string> every = {"main",        "CPopPush",    "MenuWnd",
                                         "CloseWnd",    "setting",     "MsgWnd",
                                         "SoftVersion", "PopColorWnd", "CPopMacroSetWnd"};
    for (const auto& [language, windows] : visited) {
        EXPECT_EQ(windows, every) << language.toStdString();
    }
    std::string list;
    for (const std::string& t : misfits) {
        list += t + '\n';
    }
    EXPECT_TRUE(misfits.empty()) << misfits.size() << " texts do not fit:\n" << list;
}

INSTANTIATE_TEST_SUITE_P(BothSkins, TextFitTest,
                         ::testing::Combine(::testing::Values("res", "res_black"),
                                            ::testing::Range(0, kLanguageGroups)));

} // namespace
} // namespace glide::app::testing
