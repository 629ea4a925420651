// Menus built from menu skin files: a <Menu> (MenuUI, a vertical list) of <MenuElement>
// items (MenuElementUI, buttons), optionally inside a <Window> with fonts and defaults.
// A chosen item reaches the owner window as WM_MENUCLICK (0x403) with the item's name as text
// payload; the menu then closes. Other notifications of the menu's controls (an option in a
// menu, say) are passed to the owner's notification receivers. The menu sizes itself to its
// visible items, closes on a click outside or Escape, and deletes itself. UI thread only.
#pragma once

#include "toolkit/button.h"
#include "toolkit/container.h"
#include "toolkit/window_impl_base.h"

namespace glide::toolkit {

class MenuUI : public VerticalLayoutUI {
public:
    MenuUI();
    [[nodiscard]] QString GetClass() const override;
};

class MenuElementUI : public ButtonUI {
public:
    MenuElementUI();
    [[nodiscard]] QString GetClass() const override;
};

class MenuWnd final : public WindowImplBase {
public:
    // Builds the menu of `xmlFile` (below the owner's resource path, or `resourcePath`) and
    // shows it with its top-left corner at `screenPoint`, kept on the screen. The menu owns
    // itself; nullptr when the file cannot be built.
    static MenuWnd* CreateMenu(Toolkit& toolkit, WindowWnd* owner, const QString& xmlFile,
                               const QPoint& screenPoint, const QString& resourcePath = {});

    [[nodiscard]] QString GetWindowClassName() const override;
    [[nodiscard]] QString GetSkinFile() const override { return xmlFile_; }
    // The list of items (nullptr when the skin has no <Menu>).
    [[nodiscard]] MenuUI* GetMenuUI() const;
    // Sizes and places the menu for its visible items (done by itself after changes).
    void ResizeMenu();

protected:
    void Notify(TNotifyUI& msg) override;
    void OnLayout() override;
    void OnFinalMessage() override;
    [[nodiscard]] Qt::WindowFlags ExtraWindowFlags() const override { return Qt::Popup; }

private:
    MenuWnd(Toolkit& toolkit, QString xmlFile, QPoint at);

    QString xmlFile_;
    QPoint at_;
};

} // namespace glide::toolkit
