// The user guide button while no mouse is found: the doctor's findings in a box, beside the
// guide; with a mouse, the guide alone.
#include "app_rig.h"
#include "ui/popups/popups.h"

#include <gtest/gtest.h>

#include <QUrl>

namespace glide::app::testing {
namespace {

ui::CMsgWnd* openInfoBox(AppRig& rig) {
    for (toolkit::WindowWnd* w : rig.toolkit().GetWindows()) {
        auto* box = dynamic_cast<ui::CMsgWnd*>(w);
        if (box != nullptr && box->IsWindowVisible() && box->mode() == 0) {
            return box;
        }
    }
    return nullptr;
}

TEST(DoctorReport, TheGuideButtonShowsTheFindingsWhileNoMouseIsFound) {
    for (const bool plugged : {false, true}) {
        SCOPED_TRACE(plugged ? "a mouse" : "no mouse");
        AppRig rig(plugged ? RigOptions() : RigOptions().unplugged());
        int opened = 0;
        rig.app().setUrlOpener([&](const QUrl&) {
            ++opened;
            return true;
        });
        rig.start();
        // Without a mouse the window says so first; the user answers that box.
        if (ui::CMsgWnd* noDevice = rig.window().messageBox()) {
            toolkit::testing::click(*noDevice,
                                    *noDevice->GetPaintManager().FindControl("confirm_btn"));
            rig.settle();
        }
        ASSERT_EQ(rig.window().messageBox(), nullptr);
        toolkit::testing::click(rig.window(), *rig.find("guideButton"));
        rig.settle();
        EXPECT_EQ(opened, 1); // the guide opens either way
        ui::CMsgWnd* box = openInfoBox(rig);
        if (plugged) {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        ASSERT_NE(box, nullptr);
        const QString text = box->GetPaintManager().FindControl("MessageText")->GetText();
        // This machine's problems (no mouse on its USB, to begin with), each with its fix;
        // what is in order and Bluetooth are left to glidectl doctor.
        EXPECT_TRUE(text.contains(QStringLiteral("PROBLEM usb: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("fix: lsusb"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("OK "))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("bluetooth:"))) << text.toStdString();
    }
}

} // namespace
} // namespace glide::app::testing
