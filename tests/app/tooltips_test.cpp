// Tooltips in both skins: every control of the main window that has a tooltip text shows it
// where the cursor rests on it (the event goes to whatever widget is under that point, as the
// window system's does), in the colours the skin names for tooltips.
#include "app_rig.h"
#include "settings/ini_file.h"
#include "toolkit/option.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

namespace glide::app::testing {
namespace {

// The skin the window is built from (before the rig starts).
void useSkin(AppRig& rig, const char* skin) {
    settings::iniWriteString(rig.folder() / "res/MouseDock/MouseA/Config/DeviceFeature.ini",
                             "Config", "ResPath", skin);
    rig.toolkit().SetResourcePath(QString::fromStdString((rig.folder() / skin).string()));
}

// What the tooltip says once the cursor rests on the middle of `control` ("" for nothing).
QString tipAt(QWidget& top, const toolkit::ControlUI& control) {
    QToolTip::hideText();
    const QPoint at = control.mapTo(&top, control.rect().center());
    QWidget* under = top.childAt(at);
    QWidget* target = under != nullptr ? under : &top;
    QHelpEvent help(QEvent::ToolTip, target->mapFrom(&top, at), top.mapToGlobal(at));
    QApplication::sendEvent(target, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(Tooltips, EveryControlWithATooltipShowsItInTheSkinsColours) {
    struct Skin {
        const char* folder;
        QRgb background;
        QRgb text;
    };
    for (const Skin skin : {Skin{"res", 0xFF1E2330, 0xFFFFFFFF}, Skin{"res_black", 0xFFE8ECF3, 0xFF141824}}) {
        SCOPED_TRACE(skin.folder);
        AppRig rig;
        useSkin(rig, skin.folder);
        rig.start();
        rig.settle();
        EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase).rgba(), skin.background);
        EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText).rgba(), skin.text);

        QWidget& top = *rig.window().GetWidget();
        int checked = 0;
        // The mouse page first, then the macro page.
        for (const char* page : {"opt_MousePage_Perf", "btn_Macro"}) {
            if (auto* tab = rig.find(page)) {
                toolkit::testing::click(rig.window(), *tab);
                rig.settle();
            }
            rig.window().GetPaintManager().ForEachControl([&](toolkit::ControlUI& c) {
                if (c.GetToolTip().isEmpty() || !c.isVisible() || c.width() <= 0) {
                    return;
                }
                ++checked;
                EXPECT_EQ(tipAt(top, c), c.GetToolTip()) << c.GetName().toStdString();
            });
        }
        EXPECT_GE(checked, 5);
        QToolTip::hideText();
    }
}

} // namespace
} // namespace glide::app::testing
