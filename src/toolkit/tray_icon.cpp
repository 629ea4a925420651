#include "toolkit/tray_icon.h"

#include "toolkit/window_wnd.h"

namespace glide::toolkit {

TrayIcon::TrayIcon() = default;

TrayIcon::~TrayIcon() {
    DeleteTrayIcon();
}

bool TrayIcon::CreateTrayIcon(const WindowWnd& owner, const QIcon& icon, const QString& toolTip,
                              int id, MessageId message) {
    DeleteTrayIcon();
    owner_ = owner.GetHWND();
    id_ = id;
    message_ = message;
    icon_ = std::make_unique<QSystemTrayIcon>(icon);
    icon_->setToolTip(toolTip);
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) { Activate(reason); });
    if (IsSystemTrayAvailable()) {
        icon_->show();
    }
    return true;
}

void TrayIcon::DeleteTrayIcon() {
    if (icon_ != nullptr) {
        icon_->hide();
        icon_.reset();
    }
    owner_.reset();
}

void TrayIcon::SetToolTipText(const QString& toolTip) {
    if (icon_ != nullptr) {
        icon_->setToolTip(toolTip);
    }
}

QString TrayIcon::ToolTipText() const {
    return icon_ != nullptr ? icon_->toolTip() : QString();
}

void TrayIcon::ShowMessage(const QString& title, const QString& text) {
    lastMessage_ = title + QLatin1Char('\n') + text;
    if (icon_ != nullptr && IsSystemTrayAvailable()) {
        icon_->showMessage(title, text);
    }
}

void TrayIcon::SetIcon(const QIcon& icon) {
    if (icon_ != nullptr) {
        icon_->setIcon(icon);
    }
}

bool TrayIcon::IsSystemTrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

LParam TrayIcon::MouseMessageFor(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Context:
        return WM_RBUTTONUP;
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::MiddleClick:
        return WM_MBUTTONUP;
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::Unknown:
    default:
        return WM_LBUTTONUP;
    }
}

void TrayIcon::Activate(QSystemTrayIcon::ActivationReason reason) {
    if (icon_ != nullptr) {
        PostMessage(owner_, message_, static_cast<WParam>(id_), MouseMessageFor(reason));
    }
}

} // namespace glide::toolkit
