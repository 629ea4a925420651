// The button page: a row per button of the model ("btn_MouseKey_Click<n>" for n = 1..KeyNum
// in the row "MouseKey_Row<n>") and the wheel's two rows ("btn_Mouse_Scr_Up" is button 16,
// "btn_Mouse_Scr_Dn" 17), each showing its assignment in the shown profile; and the
// assignment panel "ver_mousekeysel" that a row opens beside them (in its place, while it is
// closed, the hint "ver_mousehid").
//
// The panel's categories are the options of the group "PopMouseKey" over the pages of
// "MouseKey_switch". A list item ("ItemValue<code>_<label>") assigns its code; the macro page
// binds a macro of the library through the drop-downs "btn_MouseKey_MacroGroupVal" and
// "btn_MouseKey_MacroVal", or records a keyboard key in "SetRecordKey" (the main window
// captures the keys meanwhile) that "BtnRecordConfirm" assigns; "PopSoftKB" starts the
// on-screen keyboard of Set/SoftKeyboard. A choice goes into the document at once
// (config/button_rules.h), the main window is told with WM_PopSetValue, and its routed
// "PopSetValue" asks for the button's write group (4, or 5 for buttons 16..19).
//
// UI thread only. While an apply runs a choice is refused and the panel shows the document.
#pragma once

#include "config/button_rules.h"
#include "config/pages/notify_table.h"
#include "config/pages/page_context.h"

#include <cstdint>
#include <optional>

#include <QString>

namespace glide::config::pages {

class ButtonPage {
public:
    explicit ButtonPage(PageContext& context) : ctx_(context) {}
    ButtonPage(const ButtonPage&) = delete;
    ButtonPage& operator=(const ButtonPage&) = delete;

    // Handles the notification when it belongs to the page; returns whether it did.
    bool Notify(toolkit::TNotifyUI& msg);

    // The texts of the function codes (a language was applied): rows, lists and panel again.
    void setFunctionTexts(FunctionTexts texts);
    [[nodiscard]] const FunctionTexts& functionTexts() const { return texts_; }

    // The rows from the shown profile: every entry's text made again (buttons bound to a
    // macro the library lost fall back to their second code first, unless an apply runs),
    // the model's rows shown. After a profile switch an open panel opens again for its button.
    void refresh();

    // Opens the panel for `button` (0..19) of the shown profile.
    void open(int button);
    // Closes the panel: key capture ends, no row stays selected.
    void close();
    [[nodiscard]] bool panelOpen() const { return panelButton_ >= 0; }
    // The button the panel edits, -1 when it is closed.
    [[nodiscard]] int panelButton() const { return panelButton_; }
    [[nodiscard]] bool capturingKeys() const { return capturing_; }

    // A left press in the window landed on `hit`: a press on a static control outside the
    // panel closes it.
    void pressedOn(const toolkit::ControlUI* hit);

private:
    static std::span<const NotifyRoute<ButtonPage>> routes();

    void onRowClick(toolkit::TNotifyUI& msg, int button);
    void onWheelRowClick(toolkit::TNotifyUI& msg, int index);
    // A mark of the mouse picture: its button's row (16 and 17 the wheel's two directions).
    void onMarkClick(toolkit::TNotifyUI& msg, int button);
    void onCategorySelected(toolkit::TNotifyUI& msg, int index);
    void onItemClick(toolkit::TNotifyUI& msg, int index);
    void onGroupDropDown(toolkit::TNotifyUI& msg, int index);
    void onMacroDropDown(toolkit::TNotifyUI& msg, int index);
    void onGroupSelected(toolkit::TNotifyUI& msg, int index);
    void onMacroSelected(toolkit::TNotifyUI& msg, int index);
    void onRecordToggled(toolkit::TNotifyUI& msg, int index);
    void onRecordConfirm(toolkit::TNotifyUI& msg, int index);
    void onSoftKeyboard(toolkit::TNotifyUI& msg, int index);
    void onPanelDone(toolkit::TNotifyUI& msg, int index);
    void onPopSetValue(toolkit::TNotifyUI& msg, int index);
    void onRecordKey(toolkit::TNotifyUI& msg, int index);

    // Stores the choice for the panel's button and tells the main window; refused (the panel
    // showing the document again) while an apply runs or when a rule says no.
    void commit(const ButtonChoice& choice);
    void showRows();
    void showItemTexts();
    void showCategories(int button);
    void selectCategory(KeyCategory category);
    void selectEntry(const ButtonAssignment& entry, KeyCategory category);
    void fillGroups();
    void fillMacros();
    void setCapture(bool on);
    void showRecordedKey(const QString& text);

    [[nodiscard]] TextSources sources();
    [[nodiscard]] QString rowName(int button) const;

    PageContext& ctx_;
    FunctionTexts texts_;
    int panelButton_ = -1;
    int panelProfile_ = 0;
    int committedButton_ = -1; // the button whose choice waits for its PopSetValue
    int selectedGroup_ = -1;   // indices into the library, -1 when none
    int selectedMacro_ = -1;
    bool capturing_ = false;
    std::optional<std::uint32_t> recordedScan_;
};

} // namespace glide::config::pages
