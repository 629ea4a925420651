// What the macro page's controls show: the tree of groups and macros, the selected macro's
// steps, loop mode, repeat count and bindings, and the marks of macros waiting to be sent.
#include "macros/pages/macro_page.h"

#include "macros/macro_edit.h"
#include "macros/step_text.h"
#include "toolkit/dialog_builder.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "toolkit/option.h"
#include "toolkit/tree.h"
#include "util/log.h"

#include <QFile>

namespace glide::macros::pages {

namespace {

constexpr int kGroupTag = 1;
constexpr int kMacroTag = 2;

void setText(toolkit::ControlUI* row, const char* name, const QString& text) {
    if (toolkit::ControlUI* c = row->FindSubControl(QLatin1String(name))) {
        c->SetText(text);
    }
}

// An empty image name hides the control, so a step without an option icon shows no picture there.
void setImage(toolkit::ControlUI* row, const char* name, const std::string& image) {
    if (toolkit::ControlUI* c = row->FindSubControl(QLatin1String(name))) {
        c->SetBkImage(QString::fromStdString(image));
        c->SetVisible(!image.empty());
    }
}

void show(toolkit::ControlUI* c, bool visible) {
    if (c != nullptr) {
        c->SetVisible(visible);
    }
}

void enable(toolkit::ControlUI* c, bool enabled) {
    if (c != nullptr) {
        c->SetEnabled(enabled);
    }
}

} // namespace

// Runs again after a skin switch, and the order matters: pm_ comes first, because find() and
// buildPiece() work through it, and the cached XML is emptied before buildTree(), which would
// otherwise build nodes of the old skin. The selection is kept and shown again; a rename under way
// loses its target.
void MacroPage::attach(toolkit::PaintManagerUI& pm, const QString& skinFolder) {
    pm_ = &pm;
    skinFolder_ = skinFolder;
    // The row pieces of this skin, read again after a skin switch.
    nodeXml_.clear();
    macroNodeXml_.clear();
    rowXml_.clear();
    bindRowXml_.clear();
    renaming_ = {-1, -1};
    show(find("EditGrpNodeAll"), false);
    buildTree();
    showSelection();
}

// Builds a new control on each call but keeps the file's text in `cache`, so a skin's file need
// not be read for every row. Returns null when the file cannot be opened or the builder makes
// nothing of it. pm_ is used unchecked: the callers have already got a control from find(), which
// needs it.
toolkit::ControlUI* MacroPage::buildPiece(const QString& file, QString& cache) {
    if (cache.isEmpty()) {
        QFile f(pm_->GetResourcePath() + '/' + file);
        if (!f.open(QIODevice::ReadOnly)) {
            util::debugLog("macro page: %s cannot be read\n", file.toUtf8().constData());
            return nullptr;
        }
        cache = QString::fromUtf8(f.readAll());
    }
    toolkit::DialogBuilder builder;
    toolkit::ControlUI* piece = builder.CreateFromString(cache, nullptr, pm_);
    if (piece != nullptr) {
        // Done before the caller fills the piece, so the names and numbers set later are not
        // overwritten by the texts of text ids.
        host_.translate(*piece);
    }
    return piece;
}

void MacroPage::buildTree() {
    auto* tree = find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay");
    // Emptied even when the tree is missing, so no pointer to a node of an earlier build or skin
    // stays behind.
    groupNodes_.clear();
    macroNodes_.clear();
    if (tree == nullptr) {
        return;
    }
    showing_ = true;
    tree->RemoveAll();
    const auto& groups = library_.groups();
    for (const MacroGroup& group : groups) {
        auto* node = toolkit::ControlCast<toolkit::TreeNodeUI>(
            buildPiece(QStringLiteral("node.xml"), nodeXml_));
        // Stopping instead of skipping keeps a node's index equal to its group's place: if the
        // third group fails, places 0 and 1 are still right. A macro node that fails below cuts
        // short its own group alone.
        if (node == nullptr) {
            util::debugLog("添加节点错误 -1\n");
            break;
        }
        node->SetName(QString::fromStdString(group.guid));
        node->SetText(QString::fromStdString(group.name));
        node->SetTag(kGroupTag);
        node->SetVisibleFolderBtn(true);
        std::vector<toolkit::TreeNodeUI*> children;
        for (const MacroEntry& entry : group.macros) {
            auto* child = toolkit::ControlCast<toolkit::TreeNodeUI>(
                buildPiece(QStringLiteral("node2.xml"), macroNodeXml_));
            if (child == nullptr) {
                util::debugLog("添加节点错误 -2\n");
                break;
            }
            child->SetName(QString::fromStdString(entry.guid));
            child->SetText(QString::fromStdString(entry.name));
            child->SetTag(kMacroTag);
            show(child->FindSubControl(QStringLiteral("ToSave")), false);
            node->AddChildNode(child);
            children.push_back(child);
        }
        tree->Add(node);
        groupNodes_.push_back(node);
        // Filled in step with groupNodes_, which lets nodePlace() index both lists with one `g`.
        macroNodes_.push_back(std::move(children));
    }
    showing_ = false;
    showMarks();
}

toolkit::TreeNodeUI* MacroPage::macroNode(int group, int macro) const {
    if (group < 0 || macro < 0 || static_cast<std::size_t>(group) >= macroNodes_.size()) {
        return nullptr;
    }
    const auto& nodes = macroNodes_[static_cast<std::size_t>(group)];
    return static_cast<std::size_t>(macro) < nodes.size() ? nodes[static_cast<std::size_t>(macro)]
                                                          : nullptr;
}

// Compares pointers, since a node's name is a GUID and the GUIDs of imported macros repeat. The
// second macro of the first group gives {0, 1}, the group itself {0, -1}.
std::optional<std::pair<int, int>> MacroPage::nodePlace(const toolkit::ControlUI* node) const {
    if (node == nullptr) {
        return std::nullopt;
    }
    for (std::size_t g = 0; g < groupNodes_.size(); ++g) {
        if (groupNodes_[g] == node) {
            return std::make_pair(static_cast<int>(g), -1);
        }
        for (std::size_t m = 0; m < macroNodes_[g].size(); ++m) {
            if (macroNodes_[g][m] == node) {
                return std::make_pair(static_cast<int>(g), static_cast<int>(m));
            }
        }
    }
    return std::nullopt;
}

// Looked up anew on each call. The pointer leads into the library's own list, so it must not be
// kept across a change of the library.
const MacroEntry* MacroPage::selectedEntry() const {
    const auto& groups = library_.groups();
    if (group_ < 0 || macro_ < 0 || static_cast<std::size_t>(group_) >= groups.size()) {
        return nullptr;
    }
    const auto& macros = groups[static_cast<std::size_t>(group_)].macros;
    return static_cast<std::size_t>(macro_) < macros.size()
               ? &macros[static_cast<std::size_t>(macro_)]
               : nullptr;
}

void MacroPage::select(int group, int macro) {
    const auto& groups = library_.groups();
    if (group < 0 || static_cast<std::size_t>(group) >= groups.size()) {
        group_ = -1;
        macro_ = -1;
        groupGuid_.clear();
    } else {
        group_ = group;
        groupGuid_ = groups[static_cast<std::size_t>(group)].guid;
        const auto count = static_cast<int>(groups[static_cast<std::size_t>(group)].macros.size());
        // A macro place outside the group selects the group itself: place 3 in a group of 3 macros
        // gives -1.
        macro_ = macro >= 0 && macro < count ? macro : -1;
    }
    showSelection();
}

void MacroPage::showSelection() {
    // The selection by its group's GUID first: the groups may have moved.
    const auto& groups = library_.groups();
    if (group_ >= 0) {
        const auto found = findGroup(groups, groupGuid_, static_cast<std::size_t>(group_));
        if (!found) {
            // The group is gone, so the one now at its place is taken, or else the last: place 3
            // with 2 groups left gives 1, and no groups at all give -1.
            group_ = groups.empty() ? -1 : std::min<int>(group_, static_cast<int>(groups.size()) - 1);
            macro_ = -1;
            groupGuid_ = group_ >= 0 ? groups[static_cast<std::size_t>(group_)].guid : std::string();
        } else {
            group_ = static_cast<int>(*found);
            const auto count = static_cast<int>(groups[*found].macros.size());
            // Unlike select(), this falls back to the last macro when the place is past the end: 4
            // with 3 macros gives 2, and 0 in an emptied group gives -1, the group itself.
            macro_ = macro_ < count ? macro_ : count - 1;
        }
    }
    const MacroGroup* group =
        group_ >= 0 ? &groups[static_cast<std::size_t>(group_)] : nullptr;
    const bool onMacro = selectedEntry() != nullptr;

    showing_ = true;
    if (auto* tree = find<toolkit::TreeViewUI>("tre_Macro_GroupDisplay")) {
        toolkit::TreeNodeUI* node =
            onMacro ? macroNode(group_, macro_)
                    : (group != nullptr ? groupNodes_[static_cast<std::size_t>(group_)] : nullptr);
        tree->SelectItem(node != nullptr ? tree->GetItemIndex(node) : -1, false, false);
    }
    enable(find("opt_Macro_exportMacGroup"), group != nullptr && !onMacro);
    enable(find("opt_Macro_AddNewMac"), group == nullptr || !group->forbidView);
    for (const char* option :
         {"opt_Macro_CycleUntilRelease", "opt_Macro_CycleUntilClick", "opt_Macro_CycleTimes"}) {
        show(find(option), onMacro);
    }
    show(find("HLayout_Edit_Time"), true);
    show(find("Edit_Macro_Time"), true);
    // Cleared before the calls below: showing_ is a plain flag that showSteps() and showLoopMode()
    // set and clear themselves, so nesting them inside would end it too early.
    showing_ = false;
    showSteps();
    showLoopMode();
    showBindings();
}

void MacroPage::showSteps() {
    auto* list = find<toolkit::ListUI>("list_Macro_KeyDisplay");
    if (list == nullptr) {
        return;
    }
    showing_ = true;
    list->RemoveAll();
    if (const MacroEntry* entry = selectedEntry()) {
        const int count = std::min<int>(entry->steps.num, kMaxMacroSteps);
        // The work is in the condition: the first row that cannot be built ends the list, so row
        // and step numbers stay equal.
        for (int i = 0; i < count && appendStepRow(*list, entry->steps, i); ++i) {
        }
    }
    showing_ = false;
}

// Shared with recordEvent(), which adds rows one by one as keys arrive. The callers set showing_
// around it and add the steps in order, because a row's place in the list is taken as its step's
// index.
bool MacroPage::appendStepRow(toolkit::ListUI& list, const MacroSteps& steps, int index) {
    toolkit::ControlUI* row = buildPiece(QStringLiteral("listitem.xml"), rowXml_);
    if (row == nullptr) {
        return false;
    }
    const StepRow shown = stepRow(steps, index, keys_);
    setImage(row, "type", shown.typeIcon);
    if (toolkit::ControlUI* type = row->FindSubControl(QStringLiteral("type"))) {
        type->SetTag(shown.tag);
    }
    const QString key = QString::fromStdString(shown.keyText);
    setText(row, "key", shown.keyTextIsId && texts_ ? texts_(key) : key);
    setImage(row, "option", shown.optionIcon);
    setText(row, "scrollNum", QString::fromStdString(shown.scrollText));
    setText(row, "delay", QString::fromStdString(shown.delayText));
    list.Add(row);
    return true;
}

void MacroPage::showLoopMode() {
    const MacroEntry* entry = selectedEntry();
    auto* edit = find<toolkit::EditUI>("Edit_Macro_Time");
    showing_ = true;
    if (entry == nullptr) {
        enable(edit, false);
        showing_ = false;
        return;
    }
    const LoopMode mode = entry->steps.loopMode();
    // A mode that is neither of the two named ones counts as a number of times, and the edit below
    // follows the same rule: with macRpt 5 it shows 5 and is enabled, while the two named modes
    // show a disabled 1.
    const char* selected = mode == LoopMode::WhileHeld           ? "opt_Macro_CycleUntilRelease"
                           : mode == LoopMode::UntilClickedAgain ? "opt_Macro_CycleUntilClick"
                                                                 : "opt_Macro_CycleTimes";
    if (auto* option = find<toolkit::OptionUI>(selected)) {
        option->Selected(true, false);
    }
    if (edit != nullptr) {
        const bool count = mode != LoopMode::WhileHeld && mode != LoopMode::UntilClickedAgain;
        edit->SetEnabled(count);
        edit->SetText(count ? QString::number(entry->steps.macRpt) : QStringLiteral("1"));
    }
    showing_ = false;
}

void MacroPage::showBindings() {
    const MacroEntry* entry = selectedEntry();
    const bool bound = entry != nullptr && isBound(*entry);
    show(find("VLayout_BindKeys_Info"), bound);
    show(find("label_bindkeys"), bound);
    show(find("bindkey_num_layout"), bound);
    auto* rows = find<toolkit::ContainerUI>("VLayout_BindKeys");
    if (rows != nullptr) {
        // Emptied for an unbound macro as well, so the rows of the macro selected before do not
        // stay.
        rows->RemoveAll();
        rows->SetVisible(bound);
    }
    if (!bound) {
        return;
    }
    // A macro can have a count without a list of its bindings: if it is bound with bindCount 2 and
    // `bindings` is empty, the label shows 2 and no rows follow.
    const int buttons = entry->bindings.empty() ? entry->bindCount : boundButtons(*entry);
    if (auto* count = find("label_bindkeys_num")) {
        count->SetText(QString::number(buttons));
    }
    if (rows == nullptr) {
        return;
    }
    for (const DeviceBindings& device : entry->bindings) {
        for (const KeyBinding& key : device.keys) {
            toolkit::ControlUI* row = buildPiece(QStringLiteral("listBindkeys.xml"), bindRowXml_);
            if (row == nullptr) {
                return;
            }
            setText(row, "DeviceName", QString::fromStdString(device.deviceName));
            setText(row, "DeviceConfig", QString::fromStdString(key.config));
            setText(row, "DeviceKey", QString::fromStdString(key.keyName));
            rows->Add(row);
        }
    }
}

void MacroPage::showMarks() {
    for (std::size_t g = 0; g < macroNodes_.size(); ++g) {
        for (std::size_t m = 0; m < macroNodes_[g].size(); ++m) {
            // Node indices serve as library places here, so the nodes must have been built from
            // the library as it stands.
            show(macroNodes_[g][m]->FindSubControl(QStringLiteral("ToSave")), isMarked(g, m));
        }
    }
}

int MacroPage::selectedRow() const {
    const auto* list = find<toolkit::ListUI>("list_Macro_KeyDisplay");
    // Gives -1 without a list; redrawKeyNames() hands the value back to selectRow() unchanged.
    return list != nullptr ? list->GetCurSel() : -1;
}

void MacroPage::selectRow(int row) {
    if (auto* list = find<toolkit::ListUI>("list_Macro_KeyDisplay")) {
        list->SelectItem(row, false, false);
    }
}

} // namespace glide::macros::pages
