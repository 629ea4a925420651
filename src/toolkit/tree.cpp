#include "toolkit/tree.h"

#include "toolkit/option.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>

namespace glide::toolkit {

namespace {

// The folder button: a check box (selected = expanded) that draws a triangle when the skin
// gives it no images.
class FolderButtonUI final : public CheckBoxUI {
public:
    explicit FolderButtonUI(TreeNodeUI& node) : node_(node) {
        setFocusPolicy(Qt::NoFocus);
        SetFixedWidth(16);
    }
    [[nodiscard]] QString GetClass() const override { return QStringLiteral("TreeFolderButtonUI"); }

    bool Activate() override {
        if (!CheckBoxUI::Activate()) {
            return false;
        }
        node_.SetExpanded(IsSelected());
        return true;
    }

protected:
    void PaintStatusImage(QPainter& p) override {
        if (!GetNormalImage().isEmpty()) {
            CheckBoxUI::PaintStatusImage(p);
            return;
        }
        const QPointF c = QRectF(rect()).center();
        QPainterPath path;
        if (IsSelected()) {
            path.moveTo(c + QPointF(-4, -2));
            path.lineTo(c + QPointF(4, -2));
            path.lineTo(c + QPointF(0, 3));
        } else {
            path.moveTo(c + QPointF(-2, -4));
            path.lineTo(c + QPointF(3, 0));
            path.lineTo(c + QPointF(-2, 4));
        }
        path.closeSubpath();
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, QColor::fromRgba(GetTextColor()));
        p.restore();
    }

private:
    TreeNodeUI& node_;
};

using N = TreeNodeUI;

AttributeResult applyListTo(ControlUI* target, const QString& list) {
    return target->ApplyAttributeList(list);
}

} // namespace

TreeNodeUI::TreeNodeUI()
    : indent_(new ControlUI()), folder_(new FolderButtonUI(*this)), label_(new LabelUI()) {
    indent_->SetMouseEnabled(false);
    indent_->SetVisible(false);
    label_->SetMouseEnabled(false);
    label_->SetEndEllipsis(true);
    folder_->SetCheck(true, false);
    ListContainerElementUI::AddAt(indent_, 0);
    ListContainerElementUI::AddAt(folder_, 1);
    ListContainerElementUI::AddAt(label_, 2);
}

TreeNodeUI::~TreeNodeUI() {
    for (TreeNodeUI* child : children_) {
        child->parentNode_ = nullptr;
    }
    if (parentNode_ != nullptr) {
        auto& siblings = parentNode_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

QString TreeNodeUI::GetClass() const {
    return QStringLiteral("TreeNodeUI");
}

bool TreeNodeUI::AddAt(ControlUI* control, int index) {
    if (auto* node = dynamic_cast<TreeNodeUI*>(control)) {
        return AddChildNode(node);
    }
    return ListContainerElementUI::AddAt(control, index);
}

QString TreeNodeUI::GetText() const {
    return label_->GetText();
}

void TreeNodeUI::SetText(const QString& text) {
    label_->SetText(text);
    ListContainerElementUI::SetText(text);
}

bool TreeNodeUI::AddChildNode(TreeNodeUI* node) {
    return AddChildNodeAt(node, GetCountChild());
}

bool TreeNodeUI::AddChildNodeAt(TreeNodeUI* node, int index) {
    if (node == nullptr || node == this || node->parentNode_ != nullptr || index < 0 ||
        index > GetCountChild()) {
        return false;
    }
    for (const TreeNodeUI* up = this; up != nullptr; up = up->parentNode_) {
        if (up == node) {
            return false; // a node cannot become its own descendant
        }
    }
    if (node->tree_ != nullptr) {
        node->tree_->Remove(node, true);
    }
    children_.insert(children_.begin() + index, node);
    node->parentNode_ = this;
    if (tree_ != nullptr) {
        // After the previous sibling's last descendant, or right after this node.
        const TreeNodeUI* before =
            index == 0 ? this : children_[std::size_t(index - 1)]->lastDescendant();
        tree_->insertSubtree(node, tree_->GetItemIndex(before) + 1);
    } else {
        node->setParent(this); // kept until this node joins a tree
        node->hide();
    }
    node->updateIndent();
    node->refreshSubtree();
    return true;
}

bool TreeNodeUI::RemoveChildNode(TreeNodeUI* node) {
    const auto it = std::find(children_.begin(), children_.end(), node);
    if (it == children_.end()) {
        return false;
    }
    if (tree_ != nullptr) {
        return tree_->Remove(node, false);
    }
    children_.erase(it);
    node->parentNode_ = nullptr;
    node->deleteLater();
    return true;
}

TreeNodeUI* TreeNodeUI::GetChildNode(int index) const {
    return index >= 0 && index < GetCountChild() ? children_[std::size_t(index)] : nullptr;
}

int TreeNodeUI::GetTreeLevel() const {
    int level = 0;
    for (const TreeNodeUI* up = parentNode_; up != nullptr; up = up->parentNode_) {
        ++level;
    }
    return level;
}

void TreeNodeUI::SetExpanded(bool expanded) {
    expanded_ = expanded;
    folder_->SetCheck(expanded, false);
    for (TreeNodeUI* child : children_) {
        child->refreshSubtree();
    }
}

void TreeNodeUI::SetVisibleFolderBtn(bool visible) {
    visibleFolder_ = visible;
    folder_->SetVisible(visible);
}

bool TreeNodeUI::IsShownInTree() const {
    for (const TreeNodeUI* up = parentNode_; up != nullptr; up = up->parentNode_) {
        if (!up->expanded_) {
            return false;
        }
    }
    return true;
}

void TreeNodeUI::refreshSubtree() {
    if (tree_ != nullptr) {
        SetInternVisible(IsShownInTree());
    }
    for (TreeNodeUI* child : children_) {
        child->refreshSubtree();
    }
}

void TreeNodeUI::updateIndent() {
    const int level = GetTreeLevel();
    const int step = tree_ != nullptr ? tree_->GetIndent() : 16;
    indent_->SetFixedWidth(level * step);
    indent_->SetVisible(level > 0);
    for (TreeNodeUI* child : children_) {
        child->updateIndent();
    }
}

TreeNodeUI* TreeNodeUI::lastDescendant() {
    return children_.empty() ? this : children_.back()->lastDescendant();
}

AttributeResult TreeNodeUI::ApplyAttribute(std::string_view key, const QString& value) {
    if (key == "itemattr") {
        return applyListTo(label_, value);
    }
    if (key == "folderattr") {
        return applyListTo(folder_, value);
    }
    if (key == "expanded") {
        SetExpanded(parseBool(value));
        return AttributeResult::Applied;
    }
    if (key == "visiblefolderbtn") {
        SetVisibleFolderBtn(parseBool(value));
        return AttributeResult::Applied;
    }
    return ListContainerElementUI::ApplyAttribute(key, value);
}

void TreeNodeUI::OnDoubleClick() {
    SendNotify(notify::TreeItemDbClick);
}

TreeViewUI::TreeViewUI() = default;

QString TreeViewUI::GetClass() const {
    return QStringLiteral("TreeViewUI");
}

bool TreeViewUI::AddAt(ControlUI* control, int index) {
    auto* node = dynamic_cast<TreeNodeUI*>(control);
    if (node == nullptr || index < 0 || index > GetCount()) {
        return node == nullptr && ListUI::AddAt(control, index);
    }
    if (node->parentNode_ != nullptr) {
        return false; // child nodes join through their parent
    }
    insertSubtree(node, index);
    return true;
}

int TreeViewUI::insertSubtree(TreeNodeUI* node, int index) {
    ListUI::AddAt(node, index);
    node->tree_ = this;
    node->updateIndent();
    node->SetInternVisible(node->IsShownInTree());
    int next = index + 1;
    for (TreeNodeUI* child : node->children_) {
        next = insertSubtree(child, next);
    }
    return next;
}

bool TreeViewUI::Remove(ControlUI* control, bool doNotDestroy) {
    auto* node = dynamic_cast<TreeNodeUI*>(control);
    if (node == nullptr || node->tree_ != this) {
        return ListUI::Remove(control, doNotDestroy);
    }
    if (TreeNodeUI* parent = node->parentNode_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
        node->parentNode_ = nullptr;
    }
    removeSubtree(node, doNotDestroy);
    return true;
}

void TreeViewUI::removeSubtree(TreeNodeUI* node, bool doNotDestroy) {
    for (TreeNodeUI* child : node->children_) {
        removeSubtree(child, doNotDestroy);
        if (doNotDestroy) {
            child->setParent(node); // stays with its parent node, as before it joined
        }
    }
    node->tree_ = nullptr;
    ListUI::Remove(node, doNotDestroy);
}

void TreeViewUI::SetItemExpand(bool expand, TreeNodeUI* node) {
    if (node != nullptr) {
        node->SetExpanded(expand);
        return;
    }
    for (int i = 0; i < GetCount(); ++i) {
        if (auto* n = dynamic_cast<TreeNodeUI*>(GetItemAt(i))) {
            n->SetExpanded(expand);
        }
    }
}

void TreeViewUI::SetIndent(int pixels) {
    indent_ = std::max(0, pixels);
    for (int i = 0; i < GetCount(); ++i) {
        if (auto* n = dynamic_cast<TreeNodeUI*>(GetItemAt(i))) {
            n->updateIndent();
        }
    }
}

AttributeResult TreeViewUI::ApplyAttribute(std::string_view key, const QString& value) {
    if (key == "indent") {
        const auto n = parseInt(value);
        if (!n) {
            return AttributeResult::BadValue;
        }
        SetIndent(*n);
        return AttributeResult::Applied;
    }
    return ListUI::ApplyAttribute(key, value);
}

} // namespace glide::toolkit
