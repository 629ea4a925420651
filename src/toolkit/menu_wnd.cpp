/*
 * Shows a popup menu built from a skin file and reports the user's choice to the window that
 * opened it. CreateMenu settles the resource path, creates the window, places it and then shows
 * it. ResizeMenu works out the frame from the visible items and the anchor point, and runs again
 * on layout. Notify turns a click on a menu element into a posted message, hands other
 * notifications on to the owner, and closes the menu after a click.
 */
#include "toolkit/menu_wnd.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace glide::toolkit {

namespace {

// Floor for a measured width; a width set by the skin may be smaller.
constexpr int kMinMenuWidth = 120;

// The menu list of a tree: the root itself, or the first MenuUI below it.
MenuUI* findMenu(ControlUI* root) {
    if (root == nullptr) {
        return nullptr;
    }
    if (auto* menu = dynamic_cast<MenuUI*>(root)) {
        return menu;
    }
    // The search goes depth first, so a menu nested in the first child is found before one that is
    // the second child.
    if (IContainerUI* c = root->GetContainer()) {
        for (int i = 0; i < c->GetCount(); ++i) {
            if (MenuUI* menu = findMenu(c->GetItemAt(i))) {
                return menu;
            }
        }
    }
    return nullptr;
}

} // namespace

MenuUI::MenuUI() {
    SetBkColor(0xFFFFFFFF);
    SetBorderColor(0xFFB0B0B0);
    SetBorderSize(1);
    SetInset({1, 3, 1, 3});
}

QString MenuUI::GetClass() const {
    return QStringLiteral("MenuUI");
}

MenuElementUI::MenuElementUI() {
    SetFixedHeight(28);
    SetAlign(HAlign::Left);
    SetTextPadding({24, 0, 12, 0});
    SetHotBkColor(0xFFE5F1FB);
    setFocusPolicy(Qt::NoFocus);
}

QString MenuElementUI::GetClass() const {
    return QStringLiteral("MenuElementUI");
}

MenuWnd::MenuWnd(Toolkit& toolkit, QString xmlFile, QPoint at)
    : WindowImplBase(toolkit), xmlFile_(std::move(xmlFile)), at_(at) {
}

MenuWnd* MenuWnd::CreateMenu(Toolkit& toolkit, WindowWnd* owner, const QString& xmlFile,
                             const QPoint& screenPoint, const QString& resourcePath) {
    auto* menu = new MenuWnd(toolkit, xmlFile, screenPoint);
    QString path = resourcePath;
    // With no path given and an owner that is not a WindowImplBase, the path stays empty and the
    // menu's manager falls back on the toolkit's resource path.
    if (path.isEmpty()) {
        if (auto* impl = dynamic_cast<WindowImplBase*>(owner)) {
            path = impl->GetPaintManager().GetResourcePath();
        }
    }
    if (!path.isEmpty()) {
        menu->GetPaintManager().SetResourcePath(path);
    }
    if (!menu->Create(owner, QStringLiteral("menu"), 0, WS_EX_TOOLWINDOW)) {
        delete menu;
        return nullptr;
    }
    menu->ResizeMenu();
    menu->ShowWindow(true);
    return menu;
}

QString MenuWnd::GetWindowClassName() const {
    return QStringLiteral("MenuWnd");
}

MenuUI* MenuWnd::GetMenuUI() const {
    return findMenu(GetPaintManager().GetRoot());
}

void MenuWnd::ResizeMenu() {
    QWidget* host = GetWidget();
    ControlUI* root = GetPaintManager().GetRoot();
    if (host == nullptr || root == nullptr) {
        return;
    }
    const WindowAttributes& a = GetPaintManager().GetWindowAttributes();
    // The window's own width wins, then the root's fixed width; items are measured when neither is
    // above 0.
    int width = a.size.width() > 0 ? a.size.width() : root->GetFixedWidth();
    if (width <= 0) {
        width = kMinMenuWidth;
        if (MenuUI* menu = GetMenuUI()) {
            for (int i = 0; i < menu->GetCount(); ++i) {
                const ControlUI* item = menu->GetItemAt(i);
                if (item->IsVisible()) {
                    const QMargins inset = menu->GetInset();
                    // The border inset comes on top of the item: with the insets of 1 set in
                    // MenuUI, an item 150 wide makes the menu 152 wide.
                    width = std::max(width, item->EstimateSize(QSize(9999, 28)).width() +
                                                inset.left() + inset.right());
                }
            }
        }
    }
    int height = root->GetFixedHeight();
    if (height <= 0) {
        // The width has to be settled first, as the content height is taken for that width.
        MenuUI* menu = GetMenuUI();
        height = menu != nullptr ? menu->ContentSize(LayoutKind::Vertical, width).height() : 100;
    }
    QRect frame(at_, QSize(width, std::max(1, height)));
    if (QGuiApplication::layoutDirection() == Qt::RightToLeft) {
        frame.moveRight(at_.x()); // right to left a menu opens to the left of the point
    }
    if (const QScreen* screen = QGuiApplication::screenAt(at_)) {
        // Keep the menu on the screen: open to the left or upwards where there is no room.
        const QRect area = screen->availableGeometry();
        if (frame.left() < area.left()) {
            frame.moveLeft(area.left());
        }
        if (frame.right() > area.right()) {
            frame.moveRight(area.right());
        }
        if (frame.bottom() > area.bottom()) {
            frame.moveBottom(area.bottom());
        }
        // The top-left corner wins when the menu is larger than the screen. On an area from 0 to
        // 1079, a height of 1200 first moves the top to -120, and this brings it back to 0.
        frame.moveTopLeft(
            QPoint(std::max(frame.left(), area.left()), std::max(frame.top(), area.top())));
    }
    // OnLayout comes through here too, so a pass that changes nothing leaves the window alone.
    if (host->geometry() != frame) {
        host->setGeometry(frame);
    }
}

void MenuWnd::Notify(TNotifyUI& msg) {
    if (msg.type == notify::WindowInit || msg.type == notify::MouseEnter ||
        msg.type == notify::MouseLeave) {
        return;
    }
    const bool chosen = msg.type == notify::Click;
    WindowWnd* owner = GetOwner();
    // A click on another control, such as an option, takes the second branch and reaches the owner
    // as an ordinary notification.
    if (chosen && dynamic_cast<MenuElementUI*>(msg.sender) != nullptr) {
        if (owner != nullptr) {
            owner->PostMessage(WM_MENUCLICK, 0, 0, msg.sender->GetName());
        }
    } else if (auto* impl = dynamic_cast<WindowImplBase*>(owner)) {
        impl->GetPaintManager().SendNotify(msg);
    }
    if (chosen) {
        Close();
    }
}

void MenuWnd::OnLayout() {
    ResizeMenu();
    WindowImplBase::OnLayout();
}

void MenuWnd::OnFinalMessage() {
    delete this;
}

} // namespace glide::toolkit
