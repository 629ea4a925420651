// Trees: TreeViewUI is a list whose rows are TreeNodeUI nodes; a node's row shows an indent,
// a folder button that expands and collapses its child nodes, its text and any controls of
// its own. Child nodes follow their parent in the list. Besides the list notifications a
// left double click on a node sends "treeitemdbclick" from the node. UI thread only.
#pragma once

#include "toolkit/list.h"

#include <vector>

namespace glide::toolkit {

class CheckBoxUI;
class TreeViewUI;

class TreeNodeUI : public ListContainerElementUI {
public:
    TreeNodeUI();
    ~TreeNodeUI() override;
    [[nodiscard]] QString GetClass() const override;

    // A TreeNodeUI added here becomes a child node; anything else joins the row.
    bool AddAt(ControlUI* control, int index) override;
    [[nodiscard]] QString GetText() const override;
    void SetText(const QString& text) override;
    [[nodiscard]] QString GetItemText() const { return GetText(); }
    void SetItemText(const QString& text) { SetText(text); }

    bool AddChildNode(TreeNodeUI* node);
    bool AddChildNodeAt(TreeNodeUI* node, int index);
    // Removes (and deletes) a child node with its own children.
    bool RemoveChildNode(TreeNodeUI* node);
    [[nodiscard]] int GetCountChild() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] TreeNodeUI* GetChildNode(int index) const;
    [[nodiscard]] TreeNodeUI* GetParentNode() const { return parentNode_; }
    [[nodiscard]] TreeViewUI* GetTreeView() const { return tree_; }
    // 0 for a top-level node.
    [[nodiscard]] int GetTreeLevel() const;

    [[nodiscard]] bool IsExpanded() const { return expanded_; }
    void SetExpanded(bool expanded);
    [[nodiscard]] CheckBoxUI* GetFolderButton() const { return folder_; }
    [[nodiscard]] LabelUI* GetItemButton() const { return label_; }
    void SetVisibleFolderBtn(bool visible);
    [[nodiscard]] bool GetVisibleFolderBtn() const { return visibleFolder_; }

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    void OnDoubleClick() override;

private:
    friend class TreeViewUI;
    // Whether every ancestor is expanded.
    [[nodiscard]] bool IsShownInTree() const;
    void refreshSubtree();
    void updateIndent();
    [[nodiscard]] TreeNodeUI* lastDescendant();

    ControlUI* indent_;
    CheckBoxUI* folder_;
    LabelUI* label_;
    std::vector<TreeNodeUI*> children_;
    TreeNodeUI* parentNode_ = nullptr;
    TreeViewUI* tree_ = nullptr;
    bool expanded_ = true;
    bool visibleFolder_ = true;
};

class TreeViewUI : public ListUI {
public:
    TreeViewUI();
    [[nodiscard]] QString GetClass() const override;

    // Adds a top-level node (with its child nodes) at a row index.
    bool AddAt(ControlUI* control, int index) override;
    // Removes a node with all its child nodes.
    bool Remove(ControlUI* control, bool doNotDestroy = false) override;
    // Expands or collapses one node, or every node when `node` is nullptr.
    void SetItemExpand(bool expand, TreeNodeUI* node = nullptr);
    // Horizontal indent per level in pixels.
    [[nodiscard]] int GetIndent() const { return indent_; }
    void SetIndent(int pixels);

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;

private:
    friend class TreeNodeUI;
    // Puts `node` at row `index` and its descendants after it; returns the next free row.
    int insertSubtree(TreeNodeUI* node, int index);
    void removeSubtree(TreeNodeUI* node, bool doNotDestroy);

    int indent_ = 16;
};

} // namespace glide::toolkit
