// The window's message boxes and its close request on the in-process virtual mouse: one box
// at a time, each answered by Enter and by Escape, a box raised while a modal popup runs
// above it and answerable, the window usable after every answer, and the window system's
// close going through the close popup.
#include "app_rig.h"
#include "device/ble_component.h"
#include "device/window_messages.h"
#include "toolkit/option.h"
#include "ui/popups/popups.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>

namespace glide::app::testing {
namespace {

namespace msg = device::msg;
using emulator::Connections;

bool visible(AppRig& rig, const char* name) {
    const toolkit::ControlUI* c = rig.find(name);
    return c != nullptr && c->IsVisible();
}

// The Bluetooth failure box: the sixth failed attempt in a row.
void raiseBluetoothFailure(AppRig& rig) {
    for (int i = 0; i < 6; ++i) {
        rig.window().SendMessage(msg::WM_BleEvent, 0, device::kBleConnectFailed);
    }
    rig.settle();
}

// The wireless hint: the dongle's mouse goes out of reach.
void raiseWirelessHint(AppRig& rig) {
    rig.mouse().setLink(false);
    ASSERT_TRUE(rig.pumpUntil([&] {
        const ui::CMsgWnd* box = rig.window().messageBox();
        return box != nullptr && box->mode() == 2;
    }));
    rig.settle();
}

enum class Box { BluetoothFailure, WirelessHint };

void raise(AppRig& rig, Box box) {
    if (box == Box::BluetoothFailure) {
        raiseBluetoothFailure(rig);
    } else {
        raiseWirelessHint(rig);
    }
}

// The window takes input: no modal window, no overlay, and a click on the page selects.
void expectUsable(AppRig& rig, const char* level) {
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    EXPECT_FALSE(visible(rig, "tranWnd"));
    EXPECT_FALSE(rig.toolkit().IsQuitting());
    EXPECT_FALSE(rig.window().isHidden());
    auto* option = rig.find<toolkit::OptionUI>(level);
    ASSERT_NE(option, nullptr);
    toolkit::testing::click(rig.window(), *option);
    rig.settle();
    EXPECT_TRUE(option->IsSelected());
}

TEST(MessageBoxes, TwoBoxesInTurnAreOneAtATimeAndEachKeyAnswersThem) {
    struct Case {
        Box first;
        Box second;
        Qt::Key key;
    };
    const Case cases[] = {
        {Box::BluetoothFailure, Box::WirelessHint, Qt::Key_Return},
        {Box::BluetoothFailure, Box::WirelessHint, Qt::Key_Escape},
        {Box::WirelessHint, Box::BluetoothFailure, Qt::Key_Escape},
        {Box::WirelessHint, Box::BluetoothFailure, Qt::Key_Enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.first) * 10 + static_cast<int>(c.second));
        SCOPED_TRACE(c.key);
        AppRig rig(RigOptions().on(Connections::Dongle).bluetoothOff());
        rig.start();
        raise(rig, c.first);
        ui::CMsgWnd* first = rig.window().messageBox();
        ASSERT_NE(first, nullptr);
        const std::weak_ptr<void> firstAlive = first->Lifetime();
        raise(rig, c.second);
        // The newer box replaces the older one.
        ui::CMsgWnd* second = rig.window().messageBox();
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(firstAlive.expired());
        EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
        const bool quits = c.second == Box::BluetoothFailure && c.key != Qt::Key_Escape;
        toolkit::testing::key(*second, c.key);
        rig.settle();
        EXPECT_EQ(rig.window().messageBox(), nullptr);
        if (quits) {
            // Confirming the Bluetooth failure ends the application, as its text says.
            EXPECT_TRUE(rig.toolkit().IsQuitting());
            continue;
        }
        expectUsable(rig, "chk_MouseAdv_SelDPI4");
    }
}

TEST(MessageBoxes, TheWirelessHintConfirmedLeavesTheWindowUsableAndGoesWithItsCause) {
    AppRig rig(RigOptions().on(Connections::Dongle).bluetoothOff());
    rig.start();
    raiseWirelessHint(rig);
    EXPECT_TRUE(visible(rig, "tranWnd"));
    toolkit::testing::click(*rig.window().messageBox(),
                            *rig.window().messageBox()->GetPaintManager().FindControl(
                                QStringLiteral("confirm_btn")));
    rig.settle();
    EXPECT_EQ(rig.window().messageBox(), nullptr);
    expectUsable(rig, "chk_MouseAdv_SelDPI1");

    // Raised again and left open, it closes by itself when the mouse is back.
    rig.mouse().setLink(true);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.window().connection().presentCount == 1; }));
    rig.settle();
    raiseWirelessHint(rig);
    rig.mouse().setLink(true);
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.window().messageBox() == nullptr; }));
    rig.settle();
    expectUsable(rig, "chk_MouseAdv_SelDPI3");
}

bool answerClosePopup(AppRig& rig, const std::function<void()>& open,
                      const std::function<void(ui::CCloseWnd&)>& answer) {
    return rig.answerModal("CloseWnd", "CloseWnd", open, [&](toolkit::WindowWnd& w) {
        answer(dynamic_cast<ui::CCloseWnd&>(w));
    });
}

TEST(MessageBoxes, ABoxRaisedWhileTheClosePopupRunsIsAboveItAndBothAnswerTheirKeys) {
    AppRig rig(RigOptions()
                   .on(Connections::Dongle)
                   .bluetoothOff()
                   .set("CloseConfig", "CloseOption", "1")
                   .set("CloseConfig", "Remind", "1"));
    rig.start();
    bool hintAnswered = false;
    QString minimiseText;
    const bool seen = answerClosePopup(
        rig, [&] { toolkit::testing::click(rig.window(), *rig.find("btn_close")); },
        [&](ui::CCloseWnd& close) {
            minimiseText =
                close.GetPaintManager().FindControl(QStringLiteral("Minimize"))->GetText();
            raiseWirelessHint(rig);
            ui::CMsgWnd* hint = rig.window().messageBox();
            ASSERT_NE(hint, nullptr);
            // The hint is not blocked by the modal popup under it: Enter reaches it.
            toolkit::testing::key(*hint, Qt::Key_Return);
            rig.settle();
            hintAnswered = rig.window().messageBox() == nullptr;
            toolkit::testing::key(close, Qt::Key_Escape);
        });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(hintAnswered);
    EXPECT_EQ(rig.toolkit().FindWindow("CloseWnd", "CloseWnd"), nullptr);
    EXPECT_FALSE(rig.toolkit().IsQuitting()); // Escape cancelled the close
    // No tray here: the popup offers to minimise the window, not to keep it in a tray.
    EXPECT_EQ(minimiseText, rig.window().language().othersUI.text("Close_MinimizeWindow"));
    expectUsable(rig, "chk_MouseAdv_SelDPI2");
}

TEST(MessageBoxes, TheWindowSystemsCloseOpensTheClosePopupAndEnterConfirmsIt) {
    AppRig rig(
        RigOptions().set("CloseConfig", "CloseOption", "0").set("CloseConfig", "Remind", "1"));
    rig.start();
    const bool seen = answerClosePopup(
        rig, [&] { rig.window().GetWidget()->close(); },
        [&](ui::CCloseWnd& close) { toolkit::testing::key(close, Qt::Key_Return); });
    ASSERT_TRUE(seen);
    EXPECT_FALSE(rig.toolkit().IsQuitting());
    // "Keep running" (here: minimise, without a tray) was the choice Enter confirmed.
    EXPECT_TRUE(rig.window().isHidden());
    EXPECT_TRUE(rig.window().GetWidget()->isMinimized() || !rig.window().IsWindowVisible());
}

} // namespace
} // namespace glide::app::testing
