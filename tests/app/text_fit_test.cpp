// Every text fits its control: on every window and page the user meets, in both skins, no
// shown English text is wider than its control (or, where it wraps, taller). The other
// languages are measured the same way and the texts that do not fit are listed as
// "language window/control: text (needed in given)", for a language file's width corrections
// or a shorter translation to take in; the list is a report, not yet a failure. With GLIDE_PAGE_SHOTS
// set to a folder, the popups in English are saved there (run under a virtual X server with
// QT_QPA_PLATFORM=xcb for the documentation's pictures).
#include "app_rig.h"
#include "device/window_messages.h"
#include "every_window.h"
#include "settings/ini_file.h"
#include "toolkit/label.h"
#include "ui/language.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace glide::app::testing {
namespace {

namespace msg = device::msg;
using emulator::Connections;

// The shown texts of `window` that need more room than their control gives them.
void collectMisfits(toolkit::WindowImplBase& window, const QString& language,
                    std::set<std::string>& out) {
    window.GetPaintManager().ForEachControl([&](toolkit::ControlUI& c) {
        auto* label = dynamic_cast<toolkit::LabelUI*>(&c);
        if (label == nullptr || label->GetText().trimmed().isEmpty() || !label->isVisible() ||
            label->width() <= 0) {
            return;
        }
        const QSize need = label->EstimateSize(label->size());
        if (need.width() > label->width() || need.height() > label->height()) {
            const bool main = window.GetPaintManager().FindControl(QStringLiteral("tab_main"));
            out.insert(language.toStdString() + ' ' +
                       (main ? std::string("main") : window.GetWindowClassName().toStdString()) +
                       '/' + c.GetName().toStdString() + ": " + label->GetText().toStdString() +
                       " (" + std::to_string(need.width()) + 'x' + std::to_string(need.height()) +
                       " in " + std::to_string(label->width()) + 'x' +
                       std::to_string(label->height()) + ')');
        }
    });
}

// With GLIDE_PAGE_SHOTS set, the popups in English are saved there as NAME-light.png or
// NAME-dark.png (the main and the settings window have pictures of their own pages).
void savePopupShot(toolkit::WindowImplBase& window, const char* skin) {
    static const std::map<QString, const char*> kNames = {
        {"CPopPush", "dpi-popup"}, {"MenuWnd", "tray-menu"}, {"CloseWnd", "close"},
        {"MsgWnd", "wireless-hint"}};
    const QByteArray dir = qgetenv("GLIDE_PAGE_SHOTS");
    const auto name = kNames.find(window.GetWindowClassName());
    if (dir.isEmpty() || name == kNames.end() || window.GetWidget() == nullptr) {
        return;
    }
    const QString file = QStringLiteral("%1/%2-%3.png")
                             .arg(QString::fromUtf8(dir), QLatin1String(name->second),
                                  QLatin1String(std::string_view(skin) == "res" ? "light" : "dark"));
    EXPECT_TRUE(window.GetWidget()->grab().save(file)) << file.toStdString();
}

class TextFitTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TextFitTest, EveryTextFitsItsControlInEveryLanguage) {
    const char* skin = GetParam();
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
    std::set<std::string> english;
    for (int i = 0; i < ui::kLanguageCount; ++i) {
        const QString language = ui::languageName(i);
        rig.window().SendMessage(msg::WM_LanguageSelected, 0, 0, language);
        rig.settle();
        visitEveryWindow(
            rig,
            [&](toolkit::WindowImplBase& w) {
                if (language == u"lan_en") {
                    collectMisfits(w, language, english);
                    savePopupShot(w, skin);
                } else {
                    collectMisfits(w, language, misfits);
                }
            },
            true);
        rig.mouse().setLink(true); // the wireless hint goes
        rig.pumpUntil([&] { return rig.window().messageBox() == nullptr; });
        rig.settle();
    }
    const auto listed = [](const std::set<std::string>& texts) {
        std::string list;
        for (const std::string& t : texts) {
            list += t + '\n';
        }
        return list;
    };
    EXPECT_TRUE(english.empty()) << english.size() << " English texts do not fit:\n"
                                 << listed(english);
    std::printf("%zu texts of the other languages do not fit in %s:\n%s", misfits.size(), skin,
                listed(misfits).c_str());
}

INSTANTIATE_TEST_SUITE_P(BothSkins, TextFitTest, ::testing::Values("res", "res_black"));

} // namespace
} // namespace glide::app::testing
