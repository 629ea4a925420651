// TrayIcon: an icon in the system tray that reports the mouse to its owner window as a
// message (WM_TRAYICON, 0x401, by default) with wParam = the icon's id and lParam = the mouse
// message: WM_RBUTTONUP (0x205) for a right click, WM_LBUTTONDBLCLK (0x203) for a double
// click, WM_LBUTTONUP for a click, WM_MBUTTONUP for a middle click. Where the desktop has no
// tray the icon exists but is not shown. UI thread only.
#pragma once

#include "toolkit/ui_types.h"
#include "toolkit/window_link.h"

#include <memory>

#include <QIcon>
#include <QSystemTrayIcon>

namespace glide::toolkit {

class WindowWnd;

class TrayIcon {
public:
    TrayIcon();
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Replaces any previous icon.
    bool CreateTrayIcon(const WindowWnd& owner, const QIcon& icon, const QString& toolTip,
                        int id = 1, MessageId message = WM_TRAYICON);
    void DeleteTrayIcon();
    [[nodiscard]] bool IsCreated() const { return icon_ != nullptr; }
    void SetToolTipText(const QString& toolTip);
    [[nodiscard]] QString ToolTipText() const;
    // A message by the icon, where the tray can show one; the last one is kept either way.
    void ShowMessage(const QString& title, const QString& text);
    [[nodiscard]] const QString& LastMessage() const { return lastMessage_; } // "title\ntext"
    void SetIcon(const QIcon& icon);
    [[nodiscard]] static bool IsSystemTrayAvailable();

    // What a tray activation reports (the system tray's events come this way too).
    void Activate(QSystemTrayIcon::ActivationReason reason);
    // The mouse message of an activation.
    [[nodiscard]] static LParam MouseMessageFor(QSystemTrayIcon::ActivationReason reason);

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    WindowHandle owner_;
    int id_ = 1;
    MessageId message_ = WM_TRAYICON;
    QString lastMessage_;
};

} // namespace glide::toolkit
