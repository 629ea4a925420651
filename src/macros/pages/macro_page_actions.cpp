// What the macro page's buttons and menus do to the library: deleting, importing, exporting
// and resetting groups, renaming, storing a step from the popup, and sending the changes of
// bound macros to the mouse.
#include "macros/pages/macro_page.h"

#include "macros/macro_edit.h"
#include "toolkit/edit.h"
#include "toolkit/tree.h"
#include "util/log.h"

namespace glide::macros::pages {

namespace {

// Lets deleteGroup() ask only when a macro in use would go too; an empty group gives false and is
// deleted without a question.
bool groupHasBoundMacro(const MacroGroup& group) {
    for (const MacroEntry& entry : group.macros) {
        if (isBound(entry)) {
            return true;
        }
    }
    return false;
}

} // namespace

void MacroPage::deleteGroup(int group) {
    if (!editable() || group < 0 || static_cast<std::size_t>(group) >= library_.groups().size()) {
        return;
    }
    const auto g = static_cast<std::size_t>(group);
    if (groupHasBoundMacro(library_.groups()[g]) &&
        !host_.askMessage(text("Tip"), text("DelMacro"), text("MessageOK"),
                          text("MessageCancel"))) {
        return;
    }
    if (!accepted(library_.DeleteGroup(g))) {
        return;
    }
    // The nodes must match the library again before select(), because showSelection() picks the
    // node by the group's place.
    buildTree();
    const int count = static_cast<int>(library_.groups().size());
    // Selects the group that moved into the freed place, or else the new last one: deleting place
    // 2 of 3 groups leaves 2, and min(2, 1) gives 1. With no group left, -1 clears the selection.
    select(count == 0 ? -1 : std::min(group, count - 1), -1);
}

void MacroPage::deleteMacro(int group, int macro) {
    if (!editable() || group < 0 || static_cast<std::size_t>(group) >= library_.groups().size()) {
        return;
    }
    const auto g = static_cast<std::size_t>(group);
    const auto& macros = library_.groups()[g].macros;
    if (macro < 0 || static_cast<std::size_t>(macro) >= macros.size()) {
        return;
    }
    if (isBound(macros[static_cast<std::size_t>(macro)]) &&
        !host_.askMessage(text("Tip"), text("DelMacro"), text("MessageOK"),
                          text("MessageCancel"))) {
        return;
    }
    // Counted before the delete, because `macros` refers to the library's own list. That reference
    // is not used after DeleteMacro().
    const std::size_t before = macros.size();
    if (!accepted(library_.DeleteMacro(g, static_cast<std::size_t>(macro)))) {
        return;
    }
    buildTree();
    select(group, rowAfterDelete(macro, before));
}

void MacroPage::importGroup(std::size_t position) {
    if (!editable()) {
        return;
    }
    const auto file = host_.chooseGroupFile(GroupFileDialog::Import, {});
    if (!file) {
        return;
    }
    const FileResult result = ImportGroup(library_, position, *file);
    if (!result.ok()) {
        util::debugLog("import of %s: %s\n", file->string().c_str(), result.message.c_str());
        host_.showInfo(text("Error"), text("ImportErr"), text("MessageOK"));
        return;
    }
    buildTree();
    // A position past the end is brought back to the last group: with 4 groups after the import, 9
    // gives 3, while 1 stays 1.
    const int at = static_cast<int>(std::min(position, library_.groups().size() - 1));
    // groupNodes_ can be shorter than the library's groups: buildTree() leaves it empty without a
    // tree control and stops at a group node it cannot build.
    if (static_cast<std::size_t>(at) < groupNodes_.size()) {
        groupNodes_[static_cast<std::size_t>(at)]->SetExpanded(true);
    }
    select(at, -1);
}

// Has no editable() check, unlike the actions that change the library. A cancelled dialog and a
// finished export both end silently; a failure shows a box.
void MacroPage::exportGroup(int group) {
    if (group < 0 || static_cast<std::size_t>(group) >= library_.groups().size()) {
        return; // no group, nothing to export
    }
    const MacroGroup& g = library_.groups()[static_cast<std::size_t>(group)];
    const auto file = host_.chooseGroupFile(GroupFileDialog::Export,
                                            QString::fromStdString(exportFileName(g.name)));
    if (!file) {
        return;
    }
    const std::filesystem::path target = withGroupFileExtension(file->string());
    const FileResult result = ExportGroup(library_, static_cast<std::size_t>(group), target);
    if (!result.ok()) {
        util::debugLog("export to %s: %s\n", target.string().c_str(), result.message.c_str());
        host_.showInfo(text("Error"), text("ExportErr"), text("MessageOK"));
    }
}

void MacroPage::resetLibrary() {
    if (!editable() || !host_.askMessage(text("Tip"), text("ResetAsk"), text("MessageOK"),
                                         text("MessageCancel"))) {
        return;
    }
    const FileResult result = ResetLibrary(library_, files_.factory, files_.backup);
    if (!result.ok()) {
        util::debugLog("macro library reset: %s\n", result.message.c_str());
        host_.showInfo(text("Error"), text("ResetErr"), text("MessageOK"));
    }
    marks_.clear();
    downloadDue_ = false;
    // Recounted before select(), whose showBindings() reads the entries' bindings. The marks are
    // already empty when buildTree() shows them.
    host_.recountMacroBindings();
    buildTree();
    select(library_.groups().empty() ? -1 : 0, -1);
}

// Lays the page's one rename edit over the node's text and leaves it open; the new name is not
// stored here. A `macro` below 0 renames the group itself.
void MacroPage::startRename(int group, int macro) {
    toolkit::TreeNodeUI* node = macro < 0
                                    ? (group >= 0 && static_cast<std::size_t>(group) <
                                                         groupNodes_.size()
                                           ? groupNodes_[static_cast<std::size_t>(group)]
                                           : nullptr)
                                    : macroNode(group, macro);
    auto* edit = find<toolkit::EditUI>("EditGrpNodeAll");
    if (node == nullptr || edit == nullptr || !editable()) {
        return;
    }
    // The places are used without a check of their own: the node found above vouches for them as
    // long as the node lists were built from the library as it stands.
    const auto& g = library_.groups()[static_cast<std::size_t>(group)];
    if (macro >= 0 && g.macros[static_cast<std::size_t>(macro)].forbidView) {
        return; // a protected macro keeps its name
    }
    const std::string& name =
        macro < 0 ? g.name : g.macros[static_cast<std::size_t>(macro)].name;
    renaming_ = {group, macro};
    // Over the node's text, in the coordinates of the edit's parent.
    QWidget* parent = edit->parentWidget();
    const QWidget* label = node->GetItemButton() != nullptr
                               ? static_cast<const QWidget*>(node->GetItemButton())
                               : static_cast<const QWidget*>(node);
    // Label and edit may have different parents, so the label's corner goes through the window
    // they share: up to window coordinates, then down into the parent's.
    const QPoint at = parent != nullptr ? label->mapTo(parent->window(), QPoint()) : QPoint();
    const QPoint local = parent != nullptr ? parent->mapFrom(parent->window(), at) : at;
    edit->SetFloat(true);
    // A short name still gets room to type: a label 80 wide gives an edit of 120, one 200 wide
    // keeps 200.
    edit->SetPos(QRect(local, QSize(std::max(label->width(), 120), node->height())));
    edit->SetText(QString::fromStdString(name));
    edit->SetVisible(true);
    edit->SetFocus();
    edit->SetSelAll();
}

// Tries the edit on a copy of the steps and asks the library for the same edit only when the copy
// stays within the limits. `mode` decides between inserting a step, placed by the selected row,
// and replacing the one at editRow_.
void MacroPage::storeStep(int mode, const StepRecord& step) {
    const MacroEntry* entry = selectedEntry();
    if (entry == nullptr || !editable()) {
        return;
    }
    const auto g = static_cast<std::size_t>(group_);
    const auto m = static_cast<std::size_t>(macro_);
    const StepInsert values = insertOf(step, host_.dpiStepValue());
    MacroSteps after = entry->steps;
    std::size_t row = 0;
    bool fits = false;
    if (isInsertMode(mode)) {
        row = insertPosition(selectedRow(), after.num, mode);
        fits = insertStep(after, row, values);
        if (!fits && after.num >= kMaxMacroSteps) {
            host_.showInfo(text("Tip"), QString::fromStdString(std::string(kStepLimitMessage)),
                           text("MessageOK"));
            return;
        }
    } else {
        row = static_cast<std::size_t>(std::max(editRow_, 0));
        fits = replaceStep(after, row, values);
    }
    if (!fits) {
        return;
    }
    // TooLarge stops before the library is touched, while NearFull is stored and warned about at
    // the end, once the page shows the step.
    const ImageFit fit = imageFit(after);
    if (fit == ImageFit::TooLarge) {
        tip(QStringLiteral("Exceed")); // the mouse could not hold it: nothing changes
        return;
    }
    const EditResult stored = isInsertMode(mode) ? library_.InsertStep(g, m, row, values)
                                                 : library_.ReplaceStep(g, m, row, values);
    if (!accepted(stored)) {
        return;
    }
    changed(group_, macro_);
    showSteps();
    showLoopMode(); // a DPI step may have changed the loop mode
    selectRow(static_cast<int>(row));
    if (fit == ImageFit::NearFull) {
        tip(QStringLiteral("Exceed"));
    }
}

void MacroPage::changed(int group, int macro, bool sendNow) {
    if (group < 0 || macro < 0 || static_cast<std::size_t>(group) >= library_.groups().size()) {
        return;
    }
    const MacroGroup& g = library_.groups()[static_cast<std::size_t>(group)];
    if (static_cast<std::size_t>(macro) >= g.macros.size()) {
        return;
    }
    const MacroEntry& entry = g.macros[static_cast<std::size_t>(macro)];
    if (!isBound(entry)) {
        return; // no button plays it: nothing to send
    }
    // Kept by GUIDs, so the mark outlives a rebuilt tree and a moved group. A second change adds
    // nothing to the set, and entries that share both GUIDs share the mark.
    marks_.insert({g.guid, entry.guid});
    downloadDue_ = true;
    // A send() that started has cleared the marks and shown that already; in the other cases the
    // new mark still has to appear.
    if (!sendNow || !send()) {
        showMarks();
    }
}

bool MacroPage::send() {
    if (!host_.downloadMacros()) {
        return false; // nothing was sent: the marks stay
    }
    marks_.clear();
    downloadDue_ = false;
    showMarks();
    return true;
}

void MacroPage::refresh() {
    if (pm_ == nullptr) {
        return;
    }
    // A recording that waited for the library goes in first, so that the tree and steps shown
    // below can include it.
    storeRecording();
    // The recount writes bindings into the library, which the apply thread reads while it runs.
    if (!host_.libraryInUse()) {
        host_.recountMacroBindings();
    }
    buildTree();
    showSelection();
}

void MacroPage::redrawKeyNames() {
    if (pm_ != nullptr) {
        const int row = selectedRow();
        showSteps();
        selectRow(row);
    }
}

bool MacroPage::isMarked(std::size_t group, std::size_t macro) const {
    if (group >= library_.groups().size() || macro >= library_.groups()[group].macros.size()) {
        return false;
    }
    const MacroGroup& g = library_.groups()[group];
    return marks_.count({g.guid, g.macros[macro].guid}) != 0;
}

} // namespace glide::macros::pages
