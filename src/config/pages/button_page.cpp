/*
 * Lets the user pick what each mouse button does. A click on a row opens the panel on the stored
 * assignment, and an item, a macro or a confirmed key goes through commit() into the device's
 * configuration. commit() then posts a message to the main window, and the PopSetValue
 * notification brings the rows up to date and requests the apply. panelButton_ and panelProfile_
 * tell which assignment the panel shows, and close() sets the button back to -1. Edits are made
 * only while the context is editable, because a running apply owns the configuration.
 */
#include "config/pages/button_page.h"

#include "device/window_messages.h"
#include "toolkit/combo.h"
#include "toolkit/container.h"
#include "toolkit/label.h"
#include "toolkit/list.h"
#include "toolkit/option.h"
#include "util/log.h"

#include <array>

namespace glide::config::pages {

namespace {

namespace notify = toolkit::notify;

constexpr QLatin1StringView kRow{"MouseKey_Row"};             // + n: the row of button n
constexpr QLatin1StringView kRowOption{"btn_MouseKey_Click"}; // + n
constexpr QLatin1StringView kRowMark{"btn_MouseKey_Mark"};    // + n, read as the option
constexpr QLatin1StringView kRowLabel{"lab_MouseKey_Name"};   // + n
constexpr QLatin1StringView kWheelUp{"btn_Mouse_Scr_Up"};
constexpr QLatin1StringView kWheelDown{"btn_Mouse_Scr_Dn"};
constexpr QLatin1StringView kWheelUpLabel{"lab_Mouse_Scr_Up"};
constexpr QLatin1StringView kWheelDownLabel{"lab_Mouse_Scr_Dn"};
constexpr QLatin1StringView kPanel{"ver_mousekeysel"};
constexpr QLatin1StringView kPanelHint{"ver_mousehid"};
constexpr QLatin1StringView kPanelTitle{"lab_MouseKey_Edited"};
constexpr QLatin1StringView kSwitch{"MouseKey_switch"};
constexpr QLatin1StringView kItemPrefix{"ItemValue"};
constexpr QLatin1StringView kReportRateItem{"ItemValue10_ReportRate"};
constexpr QLatin1StringView kGroupCombo{"btn_MouseKey_MacroGroupVal"};
constexpr QLatin1StringView kMacroCombo{"btn_MouseKey_MacroVal"};
constexpr QLatin1StringView kGroupRow{"mac_grp_list_items"};
constexpr QLatin1StringView kMacroRow{"mac_list_items"};
constexpr QLatin1StringView kRecordKey{"SetRecordKey"};
constexpr QLatin1StringView kRecordConfirm{"BtnRecordConfirm"};
constexpr QLatin1StringView kSoftKeyboard{"PopSoftKB"};
constexpr QLatin1StringView kPanelApply{"btn_MouseKey_Apply"};
constexpr QLatin1StringView kPanelCancel{"btn_MouseKey_Cancel"};
// This name and the next are notification types, not controls: routes() lists them in the type
// column and accepts them from any sender.
constexpr QLatin1StringView kPopSetValue{"PopSetValue"};
constexpr QLatin1StringView kRecordKeyNotify{"WM_RecordKey"};
constexpr QLatin1StringView kOnlyOneKey{"OnlyOneKey"};

// The highest numbered row. onRowClick() refuses buttons above it even when the model reports more
// keys.
constexpr int kMaxRows = 15;

// The category options and the lists of their pages, in tab order.
struct Category {
    QLatin1StringView option;
    QLatin1StringView list; // "" for the macro page
};
// The order must match KeyCategory: the enum value indexes this table and is also the page number
// selected in kSwitch. Moving an entry would open the wrong page.
constexpr std::array<Category, kKeyCategoryCount> kCategories{{
    {QLatin1StringView("opt_MouseKey_Mouse"), QLatin1StringView("list_MouseKey_Mouse")},
    {QLatin1StringView("opt_MouseKey_ShortCut"), QLatin1StringView("list_MouseKey_ShortCut")},
    {QLatin1StringView("opt_KBSet_Macro"), QLatin1StringView()},
    {QLatin1StringView("opt_MouseKey_Media"), QLatin1StringView("list_MouseKey_Media")},
    {QLatin1StringView("opt_MouseKey_DPI"), QLatin1StringView("list_MouseKey_DPI")},
    {QLatin1StringView("opt_MouseKey_Mode"), QLatin1StringView("list_MouseKey_Mode")},
    {QLatin1StringView("opt_MouseKey_Led"), QLatin1StringView("list_MouseKey_Led")},
    {QLatin1StringView("opt_ScrollKey_Base"), QLatin1StringView("list_ScrollKey_Base")},
}};

bool isWheel(int button) {
    return button == kWheelUpButton || button == kWheelDownButton;
}

bool modelWithoutLighting(const std::string& model) {
    return model == "R210" || model == "R260";
}

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

std::span<const NotifyRoute<ButtonPage>> ButtonPage::routes() {
    // Handlers of numbered rows take the button number as their index. The wheel rows and category
    // options carry no number, so their handlers compare the sender's name instead.
    static constexpr std::array<NotifyRoute<ButtonPage>, 24> kRoutes{{
        {notify::Click, kRowOption, kButtonCount, &ButtonPage::onRowClick},
        {notify::Click, kRowMark, kButtonCount, &ButtonPage::onMarkClick},
        {notify::Click, kWheelUp, 0, &ButtonPage::onWheelRowClick},
        {notify::Click, kWheelDown, 0, &ButtonPage::onWheelRowClick},
        {notify::SelectChanged, kCategories[0].option, 0, &ButtonPage::onCategorySelected},
        {notify::SelectChanged, kCategories[1].option, 0, &ButtonPage::onCategorySelected},
        {notify::SelectChanged, kCategories[2].option, 0, &ButtonPage::onCategorySelected},
        {notify::SelectChanged, kCategories[3].option, 0, &ButtonPage::onCategorySelected},
        {notify::SelectChanged, kCategories[4].option, 0, &ButtonPage::onCategorySelected},
        {notify::SelectChanged, kCategories[5].option, 0, &ButtonPage::onCategorySelected},
        {notify::SelectChanged, kCategories[6].option, 0, &ButtonPage::onCategorySelected},
        {notify::SelectChanged, kCategories[7].option, 0, &ButtonPage::onCategorySelected},
        {notify::ItemClick, kItemPrefix, kNamePrefix, &ButtonPage::onItemClick},
        {notify::PreDropDown, kGroupCombo, 0, &ButtonPage::onGroupDropDown},
        {notify::PreDropDown, kMacroCombo, 0, &ButtonPage::onMacroDropDown},
        {notify::ItemSelect, kGroupCombo, 0, &ButtonPage::onGroupSelected},
        {notify::ItemSelect, kMacroCombo, 0, &ButtonPage::onMacroSelected},
        {notify::SelectChanged, kRecordKey, 0, &ButtonPage::onRecordToggled},
        {notify::Click, kRecordConfirm, 0, &ButtonPage::onRecordConfirm},
        {notify::Click, kSoftKeyboard, 0, &ButtonPage::onSoftKeyboard},
        {notify::Click, kPanelApply, 0, &ButtonPage::onPanelDone},
        {notify::Click, kPanelCancel, 0, &ButtonPage::onPanelDone},
        {kPopSetValue, {}, kAnySender, &ButtonPage::onPopSetValue},
        {kRecordKeyNotify, {}, kAnySender, &ButtonPage::onRecordKey},
    }};
    return kRoutes;
}

bool ButtonPage::Notify(toolkit::TNotifyUI& msg) {
    // The lists are filled on PreDropDown, so DropDown itself is only logged and reported as
    // handled.
    if (msg.type == notify::DropDown &&
        (msg.senderName() == kGroupCombo || msg.senderName() == kMacroCombo)) {
        util::debugLog("dropdown\n");
        return true;
    }
    return dispatchNotify<ButtonPage>(*this, routes(), msg);
}

TextSources ButtonPage::sources() {
    return {texts_, ctx_.host.macroLibrary(), ctx_.host.keyCatalogue()};
}

// Hides that the two wheel directions have control names of their own, so that showRows(), open()
// and close() can treat every button alike.
QString ButtonPage::rowName(int button) const {
    if (button == kWheelUpButton) {
        return kWheelUp;
    }
    if (button == kWheelDownButton) {
        return kWheelDown;
    }
    return member(kRowOption, button);
}

// --- texts and rows ----------------------------------------------------------------------

void ButtonPage::setFunctionTexts(FunctionTexts texts) {
    // The texts must be replaced first: showItemTexts() reads them directly and refresh() reads
    // them through sources().
    texts_ = std::move(texts);
    showItemTexts();
    refresh();
}

void ButtonPage::showItemTexts() {
    for (const Category& c : kCategories) {
        auto* list = ctx_.find<toolkit::ListUI>(c.list);
        // The null test is part of the loop condition, so a category without a list is passed over
        // before GetCount() is called.
        for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
            toolkit::ControlUI* item = list->GetItemAt(i);
            // An item whose name yields no code keeps the text it has.
            if (const auto code = itemCode(item->GetName().toStdString())) {
                item->SetText(qt(texts_.text(*code)));
            }
        }
    }
}

void ButtonPage::refresh() {
    if (!ctx_.hasDevice()) {
        return;
    }
    const TextSources src = sources();
    // Comes before the texts and rows are refreshed, so that they show the assignments as this
    // step leaves them. It is skipped while an apply owns the configuration, just as commit()
    // stores nothing then.
    if (ctx_.editable()) {
        releaseMissingMacros(*ctx_.device.config, src);
    }
    refreshTexts(*ctx_.device.config, ctx_.profile(), src);
    showRows();
    if (panelOpen() && panelProfile_ != ctx_.profile()) {
        open(panelButton_); // the panel follows the profile switch
    }
}

// Needs a device: the configuration and the feature data are used unchecked here, and both callers
// test hasDevice() first.
void ButtonPage::showRows() {
    const ButtonTable& table =
        ctx_.device.config->buttonTables[static_cast<std::size_t>(ctx_.profile())];
    const int keys = ctx_.device.feature->keyCount;
    // Visibility follows the key count. With 8 keys, rows 1 to 8 are shown and 9 to 15 hidden; the
    // wheel rows are not touched.
    for (int n = 1; n <= kMaxRows; ++n) {
        if (auto* row = ctx_.find(member(kRow, n))) {
            row->SetVisible(n <= keys);
        }
    }
    for (int n = 1; n < kButtonCount; ++n) {
        // The wheel directions are not counted among the keys, so their numbers are exempt from
        // this limit. Without the exception their texts would not be updated when they lie above
        // it.
        if (n > keys && !isWheel(n)) {
            continue;
        }
        if (auto* option = ctx_.find<toolkit::OptionUI>(rowName(n))) {
            option->SetText(qt(table[static_cast<std::size_t>(n)].text));
            option->SetToolTip(option->GetText());
        }
    }
}

// --- the panel -----------------------------------------------------------------------------

void ButtonPage::open(int button) {
    // The lower bound also rejects the -1 that panelButton_ holds while the panel is closed.
    if (!ctx_.hasDevice() || button < 0 || button >= kButtonCount) {
        return;
    }
    // Ends a recording begun for the previous button and drops its scan code, so that a later
    // confirm cannot assign that key to this button.
    setCapture(false);
    panelButton_ = button;
    panelProfile_ = ctx_.profile();
    if (auto* hint = ctx_.find(kPanelHint)) {
        hint->SetVisible(false);
    }
    if (auto* panel = ctx_.find(kPanel)) {
        panel->SetVisible(true);
    }
    if (auto* row = ctx_.find<toolkit::OptionUI>(rowName(button))) {
        row->Selected(true, false);
    }
    if (auto* title = ctx_.find<toolkit::LabelUI>(kPanelTitle)) {
        const QString label = button == kWheelUpButton     ? QString(kWheelUpLabel)
                              : button == kWheelDownButton ? QString(kWheelDownLabel)
                                                           : member(kRowLabel, button);
        const auto* name = ctx_.find<toolkit::LabelUI>(label);
        // A missing label empties the title, since the name of the previously opened button would
        // otherwise stay.
        title->SetText(name != nullptr ? name->GetText() : QString());
    }

    // Over Bluetooth the report rate item is hidden and the macro drop-downs are disabled. The
    // drop-downs are emptied on every connection, so that the last button's macro does not remain
    // in them.
    const bool bluetooth = ctx_.device.connection == Connection::Bluetooth;
    if (auto* rate = ctx_.find(kReportRateItem)) {
        rate->SetVisible(!bluetooth);
    }
    for (const QLatin1StringView combo : {kGroupCombo, kMacroCombo}) {
        if (auto* c = ctx_.find<toolkit::ComboUI>(combo)) {
            c->SetEnabled(!bluetooth);
            c->RemoveAll();
            c->SetText({});
        }
    }
    // Must be reset before selectEntry(), which sets the two indexes only when it finds the bound
    // macro in the library.
    selectedGroup_ = -1;
    selectedMacro_ = -1;
    if (auto* soft = ctx_.find(kSoftKeyboard)) {
        // The button appears only when the configured on-screen keyboard yields a program to call.
        soft->SetVisible(util::programCall(ctx_.host.appSettings().softKeyboard()).has_value());
    }
    showCategories(button);

    const ButtonAssignment& entry =
        ctx_.device.config->buttonTables[static_cast<std::size_t>(panelProfile_)]
                                        [static_cast<std::size_t>(button)];
    // The stored code decides which category the panel opens on. selectEntry() needs the same
    // category to know which list to search, or whether to look up a macro.
    const KeyCategory category = openingCategory(button, entry.code);
    selectCategory(category);
    selectEntry(entry, category);
}

// A wheel direction gets just the macro and wheel categories. Other buttons get every category
// except the wheel's, and lighting only if the feature data allows it and the model is not one of
// those without lighting.
void ButtonPage::showCategories(int button) {
    const bool wheel = isWheel(button);
    const bool lighting =
        ctx_.device.feature->keySelLedVisible && !modelWithoutLighting(ctx_.device.model);
    for (int i = 0; i < kKeyCategoryCount; ++i) {
        const auto category = static_cast<KeyCategory>(i);
        bool shown = !wheel;
        if (category == KeyCategory::Macro) {
            shown = true;
        } else if (category == KeyCategory::Wheel) {
            shown = wheel;
        } else if (category == KeyCategory::Lighting) {
            shown = !wheel && lighting;
        }
        if (auto* option = ctx_.find(kCategories[static_cast<std::size_t>(i)].option)) {
            option->SetVisible(shown);
        }
    }
}

// Sets both the option and the page, so that the two agree without waiting for
// onCategorySelected().
void ButtonPage::selectCategory(KeyCategory category) {
    const auto index = static_cast<int>(category);
    if (auto* option =
            ctx_.find<toolkit::OptionUI>(kCategories[static_cast<std::size_t>(index)].option)) {
        option->Selected(true, false);
    }
    if (auto* pages = ctx_.find<toolkit::TabLayoutUI>(kSwitch)) {
        pages->SelectItem(index, false);
    }
}

// Clears every list and the record field first, then marks the one place that holds the
// assignment: the record field, the macro drop-downs or a list. If nothing matches, nothing stays
// marked.
void ButtonPage::selectEntry(const ButtonAssignment& entry, KeyCategory category) {
    for (const Category& c : kCategories) {
        if (auto* list = ctx_.find<toolkit::ListUI>(c.list)) {
            list->SelectItem(-1, false, false);
        }
    }
    showRecordedKey({});
    // Codes from kKeyCodeFirst up have no list entry, so they appear as text in the record field
    // whatever the category.
    if (entry.code >= kKeyCodeFirst) {
        showRecordedKey(qt(assignmentText(entry, sources())));
        return;
    }
    if (category == KeyCategory::Macro) {
        // The bound macro's group and macro in the drop-downs, when the library has them.
        const auto& groups = ctx_.host.macroLibrary().groups();
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (groups[g].guid != entry.groupGuid) {
                continue;
            }
            for (std::size_t m = 0; m < groups[g].macros.size(); ++m) {
                // The test for an empty guid keeps an entry without a macro from matching a
                // library macro that has none either. If several macros match, the last one is
                // taken.
                if (groups[g].macros[m].guid == entry.macroGuid && !entry.macroGuid.empty()) {
                    selectedGroup_ = static_cast<int>(g);
                    selectedMacro_ = static_cast<int>(m);
                }
            }
        }
        // The group and macro indexes are set together above, so a valid group implies a valid
        // macro. Only the texts are set here; the lists are filled, and the indexes selected in
        // them, when a drop-down opens.
        if (selectedGroup_ >= 0) {
            const macros::MacroGroup& group = groups[static_cast<std::size_t>(selectedGroup_)];
            if (auto* c = ctx_.find<toolkit::ComboUI>(kGroupCombo)) {
                c->SetText(qt(group.name));
            }
            if (auto* c = ctx_.find<toolkit::ComboUI>(kMacroCombo)) {
                c->SetText(qt(group.macros[static_cast<std::size_t>(selectedMacro_)].name));
            }
        }
        return;
    }
    auto* list = ctx_.find<toolkit::ListUI>(kCategories[static_cast<std::size_t>(category)].list);
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        // Compares an optional with a plain code, so an item without a code never matches.
        if (itemCode(list->GetItemAt(i)->GetName().toStdString()) == entry.code) {
            list->SelectItem(i, false, false);
            return;
        }
    }
}

void ButtonPage::close() {
    setCapture(false);
    panelButton_ = -1;
    if (auto* panel = ctx_.find(kPanel)) {
        panel->SetVisible(false);
    }
    if (auto* hint = ctx_.find(kPanelHint)) {
        hint->SetVisible(true);
    }
    // Clears all rows and marks, not just those of the button that was open. Button 0 has no part
    // in this, as in showRows().
    for (int n = 1; n < kButtonCount; ++n) {
        for (const QString& name : {rowName(n), member(kRowMark, n)}) {
            if (auto* option = ctx_.find<toolkit::OptionUI>(name)) {
                option->Selected(false, false);
            }
        }
    }
}

// Closes the panel when a static control outside it is pressed. Presses on other controls are left
// to their own handlers, which may open the panel for another button.
void ButtonPage::pressedOn(const toolkit::ControlUI* hit) {
    if (!panelOpen() || !toolkit::PaintManagerUI::IsInStaticControl(hit)) {
        return;
    }
    const toolkit::ControlUI* panel = ctx_.find(kPanel);
    // Walks from the pressed control up through its parents; meeting the panel means that the
    // press was inside it.
    for (const toolkit::ControlUI* c = hit; c != nullptr; c = c->GetParent()) {
        if (c == panel) {
            return;
        }
    }
    close();
}

// --- choosing ------------------------------------------------------------------------------

void ButtonPage::commit(const ButtonChoice& choice) {
    if (!panelOpen()) {
        return;
    }
    if (!ctx_.editable()) {
        open(panelButton_); // the apply thread owns the document: show what it holds
        return;
    }
    // Only the Stored status goes on to an apply. With any other status the panel is opened again,
    // which puts the selection back to the assignment still stored.
    const AssignResult result =
        assignButton(*ctx_.device.config, ctx_.profile(), panelButton_, choice,
                     ctx_.host.macroLibrary(), *ctx_.device.feature, sources());
    if (result.status == AssignStatus::LeftClick) {
        open(panelButton_);
        ctx_.host.showMouseText(kOnlyOneKey);
        return;
    }
    if (result.status != AssignStatus::Stored) {
        open(panelButton_);
        return;
    }
    // Kept apart from panelButton_, because the panel may be closed or moved to another button
    // before the notification arrives.
    committedButton_ = panelButton_;
    ctx_.host.postToMainWindow(device::msg::WM_PopSetValue, 1, 1);
}

void ButtonPage::onPopSetValue(toolkit::TNotifyUI& msg, int /*index*/) {
    // Taken and cleared before the checks, so that a repeated or refused notification cannot
    // request the same apply again.
    const int button = committedButton_;
    committedButton_ = -1;
    if (msg.wParam != 1 || button < 0 || !ctx_.hasDevice()) {
        return;
    }
    // The rows are updated even when an apply has begun; only the request below is held back.
    showRows();
    if (!ctx_.editable()) {
        return; // an apply began meanwhile: it owns the request
    }
    // Stored before the request, so that the edited button is already known when the apply starts.
    ctx_.flags.editedButton.store(button);
    ctx_.requestApply(buttonWriteGroup(button));
}

void ButtonPage::onRowClick(toolkit::TNotifyUI& /*msg*/, int button) {
    // Without feature data the limit is 0 and no row opens. With 8 keys a click on row 9 is
    // ignored, and with 20 keys the limit is 15.
    if (button >= 1 &&
        button <= std::min(ctx_.device.feature ? ctx_.device.feature->keyCount : 0, kMaxRows)) {
        open(button);
    }
}

void ButtonPage::onMarkClick(toolkit::TNotifyUI& msg, int button) {
    // Wheel directions skip the key count test in onRowClick(), which could refuse their numbers.
    if (isWheel(button)) {
        open(button);
    } else {
        onRowClick(msg, button);
    }
}

void ButtonPage::onWheelRowClick(toolkit::TNotifyUI& msg, int /*index*/) {
    open(msg.senderName() == kWheelUp ? kWheelUpButton : kWheelDownButton);
}

void ButtonPage::onCategorySelected(toolkit::TNotifyUI& msg, int /*index*/) {
    auto* option = toolkit::ControlCast<toolkit::OptionUI>(msg.sender);
    // A change that leaves the option unselected is ignored; only the newly selected category may
    // switch the page.
    if (option == nullptr || !option->IsSelected()) {
        return;
    }
    // Changing the category abandons a recording in progress, along with a key not yet confirmed.
    setCapture(false);
    for (int i = 0; i < kKeyCategoryCount; ++i) {
        if (msg.senderName() == kCategories[static_cast<std::size_t>(i)].option) {
            if (auto* pages = ctx_.find<toolkit::TabLayoutUI>(kSwitch)) {
                pages->SelectItem(i, false);
            }
        }
    }
}

void ButtonPage::onItemClick(toolkit::TNotifyUI& msg, int /*index*/) {
    // The two guids stay empty because a list item stands for a plain function, not a macro.
    if (const auto code = itemCode(msg.senderName().toStdString())) {
        commit({*code, {}, {}});
    }
}

// --- the macro drop-downs -----------------------------------------------------------------

void ButtonPage::fillGroups() {
    auto* combo = ctx_.find<toolkit::ComboUI>(kGroupCombo);
    if (combo == nullptr) {
        return;
    }
    // Rebuilt at each opening, so that the list follows the current macro library; the selection
    // is then restored from selectedGroup_.
    combo->RemoveAll();
    for (const macros::MacroGroup& group : ctx_.host.macroLibrary().groups()) {
        auto* row = new toolkit::ListLabelElementUI;
        row->SetName(kGroupRow);
        row->SetText(qt(group.name));
        combo->Add(row);
    }
    if (selectedGroup_ >= 0) {
        combo->SelectItem(selectedGroup_, false, false);
    }
}

void ButtonPage::fillMacros() {
    auto* combo = ctx_.find<toolkit::ComboUI>(kMacroCombo);
    if (combo == nullptr) {
        return;
    }
    combo->RemoveAll();
    const auto& groups = ctx_.host.macroLibrary().groups();
    // The index may be -1 or may have outlived its group if the library has changed, so it is
    // checked against the current size. The list then stays empty.
    if (selectedGroup_ < 0 || selectedGroup_ >= static_cast<int>(groups.size())) {
        return;
    }
    for (const macros::MacroEntry& macro :
         groups[static_cast<std::size_t>(selectedGroup_)].macros) {
        auto* row = new toolkit::ListLabelElementUI;
        row->SetName(kMacroRow);
        row->SetText(qt(macro.name));
        combo->Add(row);
    }
    if (selectedMacro_ >= 0) {
        combo->SelectItem(selectedMacro_, false, false);
    }
}

void ButtonPage::onGroupDropDown(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    fillGroups();
}

void ButtonPage::onMacroDropDown(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    fillMacros();
}

void ButtonPage::onGroupSelected(toolkit::TNotifyUI& msg, int /*index*/) {
    const auto group = static_cast<int>(msg.wParam);
    // Choosing the same group again keeps the macro. A new group clears it, because the macro
    // index counts within the old group. Nothing is stored until a macro is picked.
    if (group == selectedGroup_) {
        return;
    }
    selectedGroup_ = group;
    selectedMacro_ = -1;
    if (auto* combo = ctx_.find<toolkit::ComboUI>(kMacroCombo)) {
        combo->RemoveAll();
        combo->SetText({});
    }
}

void ButtonPage::onMacroSelected(toolkit::TNotifyUI& msg, int /*index*/) {
    const auto& groups = ctx_.host.macroLibrary().groups();
    const auto macro = static_cast<int>(msg.wParam);
    if (selectedGroup_ < 0 || selectedGroup_ >= static_cast<int>(groups.size())) {
        return;
    }
    const macros::MacroGroup& group = groups[static_cast<std::size_t>(selectedGroup_)];
    if (macro < 0 || macro >= static_cast<int>(group.macros.size())) {
        return; // no macro chosen: nothing is assigned
    }
    selectedMacro_ = macro;
    // The guids are stored rather than the list positions, so selectEntry() can find the macro
    // again after the library's order changes.
    commit(ButtonChoice::macro(group.guid, group.macros[static_cast<std::size_t>(macro)].guid));
}

// --- key recording and the on-screen keyboard ---------------------------------------------

void ButtonPage::setCapture(bool on) {
    // Makes repeated calls harmless, so open(), close() and the category change can switch capture
    // off without asking whether it is on.
    if (capturing_ == on) {
        return;
    }
    // Set before the field is cleared: should that lead back through onRecordToggled(), the nested
    // call finds no change and returns.
    capturing_ = on;
    recordedScan_.reset();
    if (!on) {
        if (auto* field = ctx_.find<toolkit::OptionUI>(kRecordKey)) {
            field->Selected(false, false);
        }
    }
    ctx_.host.setKeyCapture(on);
}

void ButtonPage::showRecordedKey(const QString& text) {
    if (auto* field = ctx_.find(kRecordKey)) {
        field->SetText(text);
    }
}

void ButtonPage::onRecordToggled(toolkit::TNotifyUI& msg, int /*index*/) {
    auto* field = toolkit::ControlCast<toolkit::OptionUI>(msg.sender);
    // Capture needs an open panel, since a recorded key would otherwise have no button to go to.
    setCapture(field != nullptr && field->IsSelected() && panelOpen());
}

void ButtonPage::onRecordKey(toolkit::TNotifyUI& msg, int /*index*/) {
    if (!capturing_) {
        return;
    }
    const auto scan = static_cast<std::uint32_t>(msg.wParam);
    // Each new key replaces the last one, and nothing is assigned before the confirm. A scan code
    // without a key code is kept too; onRecordConfirm() tests it again.
    recordedScan_ = scan;
    showRecordedKey(keyCodeForScan(scan) ? qt(ctx_.host.keyCatalogue().KeyName(scan))
                                         : qt(std::string(kUnknownKeyText)));
}

void ButtonPage::onRecordConfirm(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    // Copied first, because setCapture(false) resets recordedScan_.
    const std::optional<std::uint32_t> scan = recordedScan_;
    setCapture(false);
    if (!scan) {
        return;
    }
    if (const auto code = keyCodeForScan(*scan)) {
        commit({*code, {}, {}});
        showRecordedKey(qt(ctx_.host.keyCatalogue().KeyName(*scan)));
    } else {
        showRecordedKey(qt(std::string(kUnknownKeyText))); // no usage: nothing to assign
    }
}

void ButtonPage::onSoftKeyboard(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    if (const auto call = util::programCall(ctx_.host.appSettings().softKeyboard())) {
        // A failed start is only logged; the panel and the assignment stay as they are.
        if (!ctx_.host.startProgram(*call)) {
            util::debugLog("the on-screen keyboard %s did not start\n", call->program.c_str());
        }
    }
}

// Apply and Cancel both just close the panel: commit() has stored each choice at the moment it was
// made, so neither has anything left to save or undo.
void ButtonPage::onPanelDone(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    close();
}

} // namespace glide::config::pages
