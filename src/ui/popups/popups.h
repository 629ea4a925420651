// The main window's popups: the message box, the close confirmation, the DPI popup and the
// tooltip window of the mouse pages. Each is a skin window of its own; their texts come from
// the language tables through the toolkit's text query. UI thread only.
#pragma once

#include "toolkit/window_impl_base.h"

#include <functional>
#include <memory>

#include <QSize>
#include <QString>

namespace glide::toolkit {
class AnimLayout;
class CheckBoxUI;
class OptionUI;
} // namespace glide::toolkit

namespace glide::ui {

// Text variants of the message box in mode 2 (the no-device box).
enum class MsgTextVariant { None = 0, NoDevice = 1, WirelessHint = 2 };

// The message box, "MsgWnd": skin "msg.xml" (mode 1), "msg3.xml" (mode 2), "msg_choice.xml"
// (mode 3, the choice box: "other_btn" closes with result 2), "msg2.xml" (any
// other mode). Deletes itself after its last message.
//
// "closebtn" closes with result 0, except in mode 2, where it sends WM_NoDeviceBoxClose to
// the owner (which closes the box and hides to the tray). "confirm_btn" closes with result 1
// and, with the no-device variant or the quit flag, asks the owner to end the application
// by posting WM_CLOSE to it (the main window's WM_CLOSE runs the exit sequence, which saves);
// without an owner it ends the message loop. "cancel_btn" closes with result 0.
class CMsgWnd final : public toolkit::WindowImplBase {
public:
    CMsgWnd(toolkit::Toolkit& toolkit, int mode, MsgTextVariant variant = MsgTextVariant::None,
            bool quitFlag = false);
    [[nodiscard]] QString GetWindowClassName() const override { return "MsgWnd"; }
    [[nodiscard]] QString GetSkinFile() const override;
    void InitWindow() override;
    void Notify(toolkit::TNotifyUI& msg) override;
    // Enter presses "confirm_btn" (or "cancel_btn" where it is the only button); Escape
    // presses "cancel_btn", or closes the box with result 0 where there is none.
    toolkit::LResult HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) override;

    // Called once, as the box goes (closed by its buttons, its keys or its owner).
    void SetOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

    void SetTitle(const QString& title);
    // The text of the box ("MessageText", or in mode 2 the control of the text variant).
    void SetText(const QString& text);
    void SetButtonTexts(const QString& okText, const QString& cancelText);

    [[nodiscard]] int mode() const { return mode_; }
    [[nodiscard]] MsgTextVariant variant() const { return variant_; }
    // Expires when the box has deleted itself: owners that keep a pointer to an open box
    // check this before they touch it.
    [[nodiscard]] std::weak_ptr<void> Lifetime() const { return AliveToken(); }

protected:
    void OnFinalMessage() override;

private:
    void requestExit();

    int mode_;
    MsgTextVariant variant_;
    bool quit_;
    std::function<void()> onClosed_;
};

// Modal message box owned by `parent`, centred; returns 1 after "confirm_btn", 0 after
// "cancel_btn" or the close button (and 0 when the box cannot be built). Empty texts keep
// the skin's.
int ShowMessageBox(toolkit::WindowImplBase* parent, const QString& title, const QString& text,
                   int mode, const QString& okText = {}, const QString& cancelText = {});

// Modal choice box (mode 3, "msg_choice.xml") owned by `parent`, centred: returns 1 after
// "confirm_btn" (captioned `first`, also Enter), 2 after "other_btn" (`second`), 0 when it was
// closed without a choice (its close button, Escape) or cannot be built.
int ShowChoiceBox(toolkit::WindowImplBase* parent, const QString& title, const QString& text,
                  const QString& first, const QString& second);

// Non-modal message box (mode 0) owned by `parent`, centred and focused, with one button
// ("cancel_btn", captioned `caption` when given); returns at once.
// The box deletes itself when closed; the pointer is for the caller to close it earlier
// (check CMsgWnd::Lifetime first). nullptr when the box cannot be built.
CMsgWnd* ShowInfoBox(toolkit::WindowImplBase* parent, const QString& title, const QString& text,
                     const QString& caption = {});

// The close confirmation, "CloseWnd" with "ClosePop.xml": run modally by the main window. On
// "OkButton" it sends WM_CloseConfig (option, -1), WM_CloseConfig (-1, remind) and
// WM_CloseAction (0, 0) to its owner (-1 in wParam arrives as WParam(-1): compare it as an
// int); on WM_CLOSE it posts WM_CloseWndDone to its owner, which then deletes the object.
class CCloseWnd final : public toolkit::WindowImplBase {
public:
    CCloseWnd(toolkit::Toolkit& toolkit, int closeOption, int remind);
    [[nodiscard]] QString GetWindowClassName() const override { return "CloseWnd"; }
    [[nodiscard]] QString GetSkinFile() const override { return "ClosePop.xml"; }
    void InitWindow() override;
    void Notify(toolkit::TNotifyUI& msg) override;
    // WM_CLOSE tells the owner; Enter presses "OkButton", Escape "CancelButton".
    toolkit::LResult HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) override;

    // The choice as it stands: 0 = hide to the tray, 1 = exit; remind 0 = do not ask again.
    [[nodiscard]] int closeOption() const { return closeOption_; }
    [[nodiscard]] int remind() const { return remind_; }

private:
    void showChoice();
    void choose(int option);
    void confirm();

    int closeOption_;
    int remind_;
    toolkit::OptionUI* minimize_ = nullptr;
    toolkit::OptionUI* exit_ = nullptr;
    toolkit::CheckBoxUI* notRemind_ = nullptr;
};

// What the DPI popup shows.
struct DpiPopupContent {
    int level = 1;   // counted from 1
    QString dpiText; // "1600"
    QString deviceName;
    int rawDpi = 0;      // slider position
    QString caption;     // "DPIText"
    QString profileText; // "curmode"
};

// The DPI popup, "CPopPush" with "poppush.xml": in the bottom-right corner of the primary
// screen's work area (a little inside it), shown with effect 7 and hidden with effect 8 two seconds
// after the last change; while the cursor rests on it, it stays. Once the hide effect has played
// the window is collapsed to (0, 0, 0 x 0) and hidden. It never takes the keyboard focus. Created
// once, hidden, by the main window.
class CPopPush final : public toolkit::WindowImplBase {
public:
    // Timer 1 hides the popup; timer 2 watches the hide effect until it has played.
    static constexpr int kHideTimer = 1;
    static constexpr int kHideAfterMs = 2000;
    static constexpr int kEffectTimer = 2;
    static constexpr int kShowEffect = 7;
    static constexpr int kHideEffect = 8;
    // The gap between the popup and the corner of the screen's work area.
    static constexpr int kCornerMargin = 16;

    explicit CPopPush(toolkit::Toolkit& toolkit);
    [[nodiscard]] QString GetWindowClassName() const override { return "CPopPush"; }
    [[nodiscard]] QString GetSkinFile() const override { return "poppush.xml"; }
    toolkit::ControlUI* CreateControl(const QString& className) override;
    void InitWindow() override;
    void Notify(toolkit::TNotifyUI& msg) override;
    toolkit::LResult HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) override;

    void Show(const DpiPopupContent& content);
    // The maximum of "slider_dpi" (the device's highest DPI gear).
    void SetSliderMaximum(int maximum);
    [[nodiscard]] bool IsShown() const { return visible_; }
    // The rectangle the popup takes when shown: the bottom-right corner of the primary
    // screen's available geometry, kCornerMargin inside it, in the skin's size.
    [[nodiscard]] QRect CornerRect() const;

protected:
    [[nodiscard]] Qt::WindowFlags ExtraWindowFlags() const override;

private:
    void collapse();
    void placeInCorner();
    void restartHideTimer();
    void effectTick();
    void fill(const DpiPopupContent& content);

    toolkit::AnimLayout* anim_ = nullptr;
    QSize size_;
    bool visible_ = false;
    bool positioned_ = false;
    bool hovered_ = false;
};

// The tooltip window of the mouse pages, "PopTipWnd" with "poptip.xml": hides itself when the
// cursor moves over it.
class CPopTipWnd final : public toolkit::WindowImplBase {
public:
    explicit CPopTipWnd(toolkit::Toolkit& toolkit);
    [[nodiscard]] QString GetWindowClassName() const override { return "PopTipWnd"; }
    [[nodiscard]] QString GetSkinFile() const override { return "poptip.xml"; }
    toolkit::LResult HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) override;
};

} // namespace glide::ui
