// The main window's popups: the message box, the close confirmation, the DPI popup and the
// tooltip window of the mouse pages. Each is a skin window of its own; their texts come from
// the language tables through the toolkit's text query. UI thread only.
#pragma once

#include <QString>

#include "toolkit/window_impl_base.h"

namespace glide::ui {

// Text variants of the message box in mode 2 (the no-device box).
enum class MsgTextVariant { None = 0, NoDevice = 1, WirelessHint = 2 };

// The message box, "MsgWnd": skin "msg.xml" (mode 1), "msg3.xml" (mode 2), "msg2.xml" (any
// other mode). Deletes itself after its last message.
class CMsgWnd final : public toolkit::WindowImplBase {
public:
    CMsgWnd(toolkit::Toolkit& toolkit, int mode, MsgTextVariant variant = MsgTextVariant::None,
            bool quitFlag = false);
    [[nodiscard]] QString GetWindowClassName() const override { return "MsgWnd"; }
    [[nodiscard]] QString GetSkinFile() const override;
    void InitWindow() override;
    void Notify(toolkit::TNotifyUI& msg) override;

    void SetTitle(const QString& title);
    // The text of the box ("MessageText", or in mode 2 the control of the text variant).
    void SetText(const QString& text);
    void SetButtonTexts(const QString& okText, const QString& cancelText);

protected:
    void OnFinalMessage() override;

private:
    int mode_;
    MsgTextVariant variant_;
    bool quit_;
};

// Modal message box owned by `parent`, centred; returns 1 after "confirm_btn", 0 after
// "cancel_btn" or the close button. Empty texts keep the skin's.
int ShowMessageBox(toolkit::WindowImplBase* parent, const QString& title, const QString& text,
                   int mode, const QString& okText = {}, const QString& cancelText = {});

// Non-modal message box (mode 0) owned by `parent`, centred and focused; returns at once.
// The box deletes itself when closed; the pointer is for the caller to close it earlier.
CMsgWnd* ShowInfoBox(toolkit::WindowImplBase* parent, const QString& title, const QString& text,
                     const QString& caption = {});

// The close confirmation, "CloseWnd" with "ClosePop.xml": run modally by the main window. On
// "OkButton" it sends WM_CloseConfig (option, -1), WM_CloseConfig (-1, remind) and
// WM_CloseAction (0, 0) to its owner; on WM_CLOSE it posts WM_CloseWndDone to its owner.
class CCloseWnd final : public toolkit::WindowImplBase {
public:
    CCloseWnd(toolkit::Toolkit& toolkit, int closeOption, int remind);
    [[nodiscard]] QString GetWindowClassName() const override { return "CloseWnd"; }
    [[nodiscard]] QString GetSkinFile() const override { return "ClosePop.xml"; }
    void InitWindow() override;
    void Notify(toolkit::TNotifyUI& msg) override;
    toolkit::LResult HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) override;

    [[nodiscard]] int closeOption() const { return closeOption_; }
    [[nodiscard]] int remind() const { return remind_; }

private:
    int closeOption_;
    int remind_;
};

// What the DPI popup shows.
struct DpiPopupContent {
    int level = 1;          // counted from 1
    QString dpiText;        // "1600"
    QString deviceName;
    int rawDpi = 0;         // slider position
    QString caption;        // "DPIText"
    QString profileText;    // "curmode"
};

// The DPI popup, "CPopPush" with "poppush.xml": in the bottom-right corner of the work area,
// shown with effect 7 and hidden with effect 8 two seconds after the last change (hovering
// keeps it). Created once, hidden, by the main window.
class CPopPush final : public toolkit::WindowImplBase {
public:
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

private:
    void collapse();
    bool visible_ = false;
    bool positioned_ = false;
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
