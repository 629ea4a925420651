// The macro page's notifications and what each of them does.
#include "macros/pages/macro_page.h"

#include "macros/macro_edit.h"
#include "macros/pages/loop_options.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "toolkit/menu_wnd.h"
#include "toolkit/option.h"
#include "toolkit/tree.h"

#include <array>
#include <utility>

namespace glide::macros::pages {

namespace {

namespace notify = toolkit::notify;
using config::pages::kAnySender;

// The names below serve two purposes: the tree and the two edits are sender names, the other four
// are notification types compared with `msg.type`.
constexpr QLatin1StringView kTree{"tre_Macro_GroupDisplay"};
constexpr QLatin1StringView kRepeatEdit{"Edit_Macro_Time"};
constexpr QLatin1StringView kRenameEdit{"EditGrpNodeAll"};
constexpr QLatin1StringView kMenuNotify{"MyMenuClick"};
constexpr QLatin1StringView kPopupClosed{"macsetclose"};
constexpr QLatin1StringView kMacroRefresh{"macrorefresh"};
constexpr QLatin1StringView kTreeMenu{"menu"};

} // namespace

MacroPage::MacroPage(MacroLibrary& library, MacroLibraryFiles files, const keys::KeyCatalogue& keys,
                     MacroPageHost& host)
    : library_(library), files_(std::move(files)), keys_(keys), host_(host) {
}

// Maps a notification's type and sender to a handler. Rows with `kAnySender` leave the sender name
// empty, and their handlers look at the sender or payload themselves. The array size is written
// out: a row too many does not compile, while a size larger than the list would leave empty routes
// at the end, so change both together.
std::span<const MacroPage::Route> MacroPage::routes() {
    static constexpr std::array<Route, 27> kRoutes{{
        {notify::SelectChanged, QLatin1StringView("btn_Macro_Record"), 0, &MacroPage::onRecord},
        {notify::Click, QLatin1StringView("opt_Macro_AddMacGroup"), 0, &MacroPage::onAddGroup},
        {notify::Click, QLatin1StringView("opt_Macro_AddNewMac"), 0, &MacroPage::onAddMacro},
        {notify::Click, QLatin1StringView("opt_Macro_importMacGroup"), 0, &MacroPage::onImport},
        {notify::Click, QLatin1StringView("opt_Macro_exportMacGroup"), 0, &MacroPage::onExport},
        {notify::Click, QLatin1StringView("ToSave"), 0, &MacroPage::onSend},
        {notify::Click, kLoopOptions[0].control, 0, &MacroPage::onLoopOption},
        {notify::Click, kLoopOptions[1].control, 0, &MacroPage::onLoopOption},
        {notify::Click, kLoopOptions[2].control, 0, &MacroPage::onLoopOption},
        {notify::Click, QLatin1StringView("btn_Macro_InsertKey"), 0, &MacroPage::onInsertMenu},
        {notify::Click, QLatin1StringView("opt_InsertBefor"), 0, &MacroPage::onInsertMode},
        {notify::Click, QLatin1StringView("opt_InsertAfter"), 0, &MacroPage::onInsertMode},
        {notify::Click, QLatin1StringView("btn_Macro_Delete"), 0, &MacroPage::onDeleteStep},
        {notify::Click, QLatin1StringView("modify"), 0, &MacroPage::onModifyStep},
        {notify::ItemRClick, {}, kAnySender, &MacroPage::onNodeMenu},
        {kTreeMenu, kTree, 0, &MacroPage::onTreeMenu},
        {kMenuNotify, {}, kAnySender, &MacroPage::onMenuItem},
        {notify::ItemSelect, kTree, 0, &MacroPage::onTreeSelect},
        {notify::TreeItemDbClick, {}, kAnySender, &MacroPage::onNodeDoubleClick},
        {notify::Return, kRenameEdit, 0, &MacroPage::onRenameDone},
        {notify::KillFocus, kRenameEdit, 0, &MacroPage::onRenameDone},
        {notify::TextChanged, kRepeatEdit, 0, &MacroPage::onRepeatTyped},
        {notify::Return, kRepeatEdit, 0, &MacroPage::onRepeatDone},
        {notify::KillFocus, kRepeatEdit, 0, &MacroPage::onRepeatDone},
        {kPopupClosed, {}, kAnySender, &MacroPage::onStepPopupClosed},
        {kMacroRefresh, {}, kAnySender, &MacroPage::onRefresh},
        {kRecordingKey, {}, kAnySender, &MacroPage::onRecordingKey},
    }};
    return kRoutes;
}

// Entry point for the page's notifications. The gates run before any handler, and a message they
// stop returns false as not handled. Handlers therefore need no test for a running recording, but
// those that change the library still ask `editable()`, since a library in use does not stop
// messages here.
bool MacroPage::Notify(toolkit::TNotifyUI& msg) {
    if (pm_ == nullptr || showing_) {
        return false;
    }
    // The refresh notification passes this gate, so it reaches its handler even while the macros
    // are blocked.
    if (host_.macrosBlocked() && msg.type != kMacroRefresh) {
        return false; // the macros are being downloaded: the page waits
    }
    if (recordSource_ && !isRecordingNote(msg)) {
        return false; // while recording only the keys and the record button count
    }
    const bool handled = config::pages::dispatchNotify<MacroPage>(*this, routes(), msg);
    // `accepted()` only sets the flag, so the tree is rebuilt here once the handler has finished
    // with its indices and entry pointers. Clearing it in the same step gives one rebuild however
    // many saves the handler made.
    if (std::exchange(tookOtherChanges_, false)) {
        // A save took in another program's changes: the library is shown as the file has it.
        buildTree();
        showSelection();
    }
    return handled;
}

bool MacroPage::editable() const {
    return !host_.libraryInUse() && !host_.macrosBlocked();
}

// Without a text lookup the key itself is returned, so a label is never empty for want of a
// language.
QString MacroPage::text(const char* key) const {
    const QString k = QLatin1String(key);
    return texts_ ? texts_(k) : k;
}

// The step list is left alone while a recording runs or before the page has its paint manager;
// `showRecording()` is called in either case.
void MacroPage::setTexts(MacroTexts texts) {
    texts_ = std::move(texts);
    if (pm_ != nullptr && !recordSource_) {
        showSteps(); // the scroll directions are texts of the language
    }
    showRecording();
}

// Takes the key of a text, not the text itself; `accepted()` shows ready-made messages through the
// host instead.
void MacroPage::tip(const QString& textKey) {
    host_.showInfo(text("Tip"), texts_ ? texts_(textKey) : textKey, text("MessageOK"));
}

// Reports the outcome of a library edit and tells the caller whether to go on. True means that the
// library holds the change, even if writing the file failed and the user was told so. False means
// that the edit was refused, with a message box only if the library gave a reason. The flag for
// foreign changes is joined with its old value, so a second edit in the same handler cannot clear
// it.
bool MacroPage::accepted(const EditResult& result) {
    tookOtherChanges_ = tookOtherChanges_ || result.save.tookOtherChanges;
    if (result.done()) {
        // The library keeps the change, and the next save that works writes it.
        if (!result.save.saved) {
            host_.showInfo(
                text("Tip"),
                text("NotSaved")
                    .replace(QStringLiteral("%1"), QString::fromStdString(result.save.error)),
                text("MessageOK"));
        }
        return true;
    }
    if (!result.message.empty()) {
        host_.showInfo(text("Tip"), QString::fromStdString(result.message), text("MessageOK"));
    }
    return false;
}

// --- groups and macros ------------------------------------------------------------------------

void MacroPage::onAddGroup(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    if (!editable()) {
        return;
    }
    const EditResult group = library_.AddGroup(text("New Group").toStdString());
    if (!accepted(group)) {
        return;
    }
    // A new group gets a first macro at once. If that macro is refused, the group stays and is
    // selected itself, with -1 standing for no macro.
    const EditResult macro = library_.AddMacro(group.index, text("New Macro").toStdString());
    buildTree();
    select(static_cast<int>(group.index), accepted(macro) ? static_cast<int>(macro.index) : -1);
}

void MacroPage::onAddMacro(toolkit::TNotifyUI& msg, int index) {
    if (!editable()) {
        return;
    }
    // With no group to put the macro in, the group handler does the whole job, since it creates a
    // macro too.
    if (library_.groups().empty()) {
        onAddGroup(msg, index);
        return;
    }
    if (group_ < 0) {
        tip(QStringLiteral("SelMacro"));
        return;
    }
    const auto group = static_cast<std::size_t>(group_);
    if (library_.groups()[group].forbidView) {
        return; // the button is disabled for a protected group
    }
    // The new macro goes right after the selected one: with macro 2 selected the position is 3.
    // With only a group selected no position is given and the library picks the place.
    const std::optional<std::size_t> at =
        macro_ >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(macro_) + 1)
                    : std::nullopt;
    const EditResult added = library_.AddMacro(group, text("New Macro").toStdString(), at);
    if (!accepted(added)) {
        return;
    }
    // The index comes from the library's answer, not from the requested position. The new macro
    // starts in the counted mode with one run.
    library_.SetLoopMode(group, added.index, kCycleTimes, 1);
    buildTree();
    select(group_, static_cast<int>(added.index));
}

void MacroPage::onImport(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    // With group 1 selected this passes 2, the place after it; with none selected it passes 0. The
    // import in the tree's menu differs there and passes the number of groups.
    importGroup(group_ >= 0 ? static_cast<std::size_t>(group_) + 1 : 0);
}

void MacroPage::onExport(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    exportGroup(group_);
}

void MacroPage::onTreeSelect(toolkit::TNotifyUI& msg, int /*index*/) {
    auto* tree = find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay");
    if (tree == nullptr) {
        return;
    }
    // `wParam` is the index of the tree item. An item that stands for neither a group nor a macro
    // has no place and leaves the selection as it is.
    const auto place = nodePlace(tree->GetItemAt(static_cast<int>(msg.wParam)));
    if (place) {
        select(place->first, place->second);
    }
}

void MacroPage::onNodeMenu(toolkit::TNotifyUI& msg, int /*index*/) {
    const auto place = nodePlace(msg.sender);
    if (!place) {
        return;
    }
    // Selecting the clicked node first matters, because `selectedEntry()` below must return this
    // macro. The target is also kept in `menuTarget_`, as the chosen item arrives later in a
    // notification of its own.
    select(place->first, place->second);
    menuTarget_ = *place;
    if (place->second < 0) {
        host_.openMenu(QStringLiteral("marco_group_menu.xml"), msg.point);
        return;
    }
    toolkit::MenuWnd* menu = host_.openMenu(QStringLiteral("marco_menu.xml"), msg.point);
    const MacroEntry* entry = selectedEntry();
    // A protected macro's menu loses its rename item, and the menu is then resized to close the
    // gap.
    if (menu != nullptr && entry != nullptr && entry->forbidView) {
        if (toolkit::ControlUI* rename =
                menu->GetPaintManager().FindControl(QStringLiteral("marco_rename"))) {
            rename->SetVisible(false);
            menu->ResizeMenu();
        }
    }
}

void MacroPage::onTreeMenu(toolkit::TNotifyUI& msg, int /*index*/) {
    // Empty space of the tree: only what needs no group.
    menuTarget_ = {-1, -1};
    toolkit::MenuWnd* menu = host_.openMenu(QStringLiteral("marco_group_menu.xml"), msg.point);
    if (menu == nullptr) {
        return;
    }
    for (const char* item : {"group_rename", "GroupDelete", "group_export"}) {
        if (toolkit::ControlUI* c = menu->GetPaintManager().FindControl(QLatin1String(item))) {
            c->SetEnabled(false);
        }
    }
}

// Handles the choices of the insert menu and of both tree menus, which share one notification
// type. The payload must hold a QString; with any other content the cast gives null and nothing
// happens.
void MacroPage::onMenuItem(toolkit::TNotifyUI& msg, int /*index*/) {
    const QString* item = std::any_cast<QString>(&msg.payload);
    if (item == nullptr) {
        return;
    }
    // Step presets are tried first. They act on the selected macro, whereas the tree commands
    // below act on `menuTarget_`. The popup only opens here; its step comes back through
    // `onStepPopupClosed`.
    if (std::optional<StepRecord> preset = presetStep(item->toStdString(), keys_)) {
        if (macro_ < 0) {
            tip(QStringLiteral("SelMacro"));
            return;
        }
        host_.openStepPopup(insertMode_, *preset);
        return;
    }
    // Each command checks the part of the target it needs: with {2, -1} the group commands run and
    // the macro commands do nothing. Import and reset also work without a group.
    const auto [group, macro] = menuTarget_;
    if (*item == u"group_rename" && group >= 0) {
        startRename(group, -1);
    } else if (*item == u"marco_rename" && macro >= 0) {
        startRename(group, macro);
    } else if (*item == u"GroupDelete" && group >= 0) {
        deleteGroup(group);
    } else if (*item == u"marco_delete" && macro >= 0) {
        deleteMacro(group, macro);
    } else if (*item == u"group_import") {
        importGroup(group >= 0 ? static_cast<std::size_t>(group) + 1 : library_.groups().size());
    } else if (*item == u"group_export" && group >= 0) {
        exportGroup(group);
    } else if (*item == u"group_reset") {
        resetLibrary();
    }
}

void MacroPage::onNodeDoubleClick(toolkit::TNotifyUI& msg, int /*index*/) {
    if (const auto place = nodePlace(msg.sender)) {
        startRename(place->first, place->second);
    }
}

// Runs for both Return and loss of focus. The target is taken and cleared before the edit is
// hidden, so if hiding it brings a focus notification, that second call finds group -1 and returns
// without renaming again.
void MacroPage::onRenameDone(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    auto* edit = find<toolkit::EditUI>("EditGrpNodeAll");
    const auto [group, macro] = renaming_;
    renaming_ = {-1, -1};
    if (edit == nullptr || group < 0) {
        return;
    }
    edit->SetVisible(false);
    const std::string name = edit->GetText().trimmed().toStdString();
    if (name.empty() || !editable()) {
        return; // an empty name keeps the old one
    }
    const auto g = static_cast<std::size_t>(group);
    if (macro < 0) {
        accepted(library_.RenameGroup(g, name));
    } else {
        accepted(library_.RenameMacro(g, static_cast<std::size_t>(macro), name));
    }
    // Rebuilt after a refusal as well, so the tree shows the names the library really has.
    buildTree();
    showSelection();
}

// --- loop mode and repeat count ---------------------------------------------------------------

void MacroPage::onLoopOption(toolkit::TNotifyUI& msg, int /*index*/) {
    const MacroEntry* entry = selectedEntry();
    if (entry == nullptr || !editable()) {
        // The click has already moved the option on screen, so the stored mode is shown again when
        // nothing may be changed. The call at the end does the same after a refusal.
        showLoopMode();
        return;
    }
    const QString sender = msg.senderName();
    for (const LoopOption& o : kLoopOptions) {
        if (sender != o.control) {
            continue;
        }
        // Only the counted mode reads the edit field; the other two modes store 1 whatever the
        // field shows.
        std::uint16_t count = 1;
        if (o.option == kCycleTimes) {
            const auto* edit = find<toolkit::EditUI>("Edit_Macro_Time");
            count = edit != nullptr ? repeatCountOf(edit->GetText().toStdString()) : 1;
        }
        const auto g = static_cast<std::size_t>(group_);
        const auto m = static_cast<std::size_t>(macro_);
        if (accepted(library_.SetLoopMode(g, m, o.option, count))) {
            changed(group_, macro_, true);
        }
    }
    showLoopMode();
}

// Corrects the field while the user types and stores nothing; storing waits for Return or loss of
// focus. The text is set only if it differs, so a notification raised by that change would find
// nothing more to correct.
void MacroPage::onRepeatTyped(toolkit::TNotifyUI& msg, int /*index*/) {
    auto* edit = toolkit::ControlCast<toolkit::EditUI>(msg.sender);
    if (edit == nullptr) {
        return;
    }
    const QString typed = edit->GetText();
    const QString shown = QString::fromStdString(repeatFieldText(typed.toStdString()));
    if (shown != typed) {
        edit->SetText(shown);
    }
}

void MacroPage::onRepeatDone(toolkit::TNotifyUI& msg, int /*index*/) {
    auto* edit = toolkit::ControlCast<toolkit::EditUI>(msg.sender);
    const MacroEntry* entry = selectedEntry();
    auto* times = find<toolkit::OptionUI>("opt_Macro_CycleTimes");
    // The count belongs to the counted mode. Leaving the field while another mode is selected must
    // not switch the macro to it.
    if (edit == nullptr || entry == nullptr || times == nullptr || !times->IsSelected()) {
        return;
    }
    const std::uint16_t count = repeatCountOf(edit->GetText().toStdString());
    edit->SetText(QString::number(count));
    // Moves the focus out of the field after Return. If that brings this handler in again through
    // the loss of focus, the comparison below keeps the same count from being stored twice.
    if (auto* temp = find("btn_Macro_Temp")) {
        temp->SetFocus();
    }
    // A macro already in counted mode with, say, 5 runs is not saved again when the field still
    // says 5.
    if (!editable() ||
        (entry->steps.loopMode() == LoopMode::Count && entry->steps.macRpt == count)) {
        return;
    }
    if (accepted(library_.SetLoopMode(static_cast<std::size_t>(group_),
                                      static_cast<std::size_t>(macro_), kCycleTimes, count))) {
        changed(group_, macro_, true);
    }
    showLoopMode();
}

// --- steps ------------------------------------------------------------------------------------

void MacroPage::onInsertMenu(toolkit::TNotifyUI& msg, int /*index*/) {
    if (macro_ < 0) {
        tip(QStringLiteral("SelMacro"));
        return;
    }
    toolkit::MenuWnd* menu = host_.openMenu(QStringLiteral("PopMacroInsert.xml"), msg.point);
    if (menu == nullptr) {
        return;
    }
    // The menu is opened afresh each time, so the current mode has to be marked in it: 0 inserts
    // before, 1 after.
    const char* current = insertMode_ == 0 ? "opt_InsertBefor" : "opt_InsertAfter";
    if (auto* option = toolkit::ControlCast<toolkit::OptionUI>(
            menu->GetPaintManager().FindControl(QLatin1String(current)))) {
        option->Selected(true, false);
    }
}

void MacroPage::onInsertMode(toolkit::TNotifyUI& msg, int /*index*/) {
    // The mode stays for later inserts, until the other option is clicked.
    insertMode_ = msg.senderName() == u"opt_InsertAfter" ? 1 : 0;
}

void MacroPage::onDeleteStep(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    const MacroEntry* entry = selectedEntry();
    if (entry == nullptr) {
        tip(QStringLiteral("SelMacro"));
        return;
    }
    // Rows and steps share their numbering, so the row goes to the library as the step index.
    const int row = selectedRow();
    if (row < 0) {
        tip(QStringLiteral("SelOne"));
        return;
    }
    if (!editable()) {
        return;
    }
    // Read before the deletion, because `entry` refers to the library's own data and the count
    // would be one lower afterwards.
    const std::size_t before = entry->steps.num;
    if (!accepted(library_.DeleteStep(static_cast<std::size_t>(group_),
                                      static_cast<std::size_t>(macro_),
                                      static_cast<std::size_t>(row)))) {
        return;
    }
    changed(group_, macro_);
    // The list is filled again before a row is selected, since the row numbers after the deleted
    // step have moved.
    showSteps();
    showLoopMode();
    selectRow(rowAfterDelete(row, before));
}

void MacroPage::onModifyStep(toolkit::TNotifyUI& msg, int /*index*/) {
    const MacroEntry* entry = selectedEntry();
    auto* list = find<toolkit::ListUI>("list_Macro_KeyDisplay");
    if (entry == nullptr || list == nullptr || msg.sender == nullptr) {
        return;
    }
    // The row that holds the button.
    for (toolkit::ControlUI* c = msg.sender; c != nullptr; c = c->GetParent()) {
        const int row = list->GetItemIndex(c);
        if (row >= 0) {
            list->SelectItem(row, false, false);
            // The popup answers in a later notification, so the row being edited is remembered
            // until then.
            editRow_ = row;
            host_.openStepPopup(kEditMode, recordOfStep(entry->steps, row, keys_));
            return;
        }
    }
}

void MacroPage::onStepPopupClosed(toolkit::TNotifyUI& msg, int /*index*/) {
    // A popup closed without a step carries no StepRecord, and the macro stays unchanged.
    if (const auto* step = std::any_cast<StepRecord>(&msg.payload)) {
        storeStep(static_cast<int>(msg.wParam), *step);
    }
}

void MacroPage::onSend(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    send();
}

void MacroPage::onRefresh(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    refresh();
}

} // namespace glide::macros::pages
