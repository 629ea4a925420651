// IContainerUI, the container part of layouts, lists, combos and VerticalLayoutExUI: the item
// list, inset, child padding and alignment, mouse-child flag, scroll bars and the layout of
// the items (stacked, vertical or horizontal). A class becomes a container by deriving from a
// control class and from IContainerUI. UI thread only.
#pragma once

#include "toolkit/attribute_parse.h"
#include "toolkit/attribute_table.h"

#include <string_view>
#include <vector>

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QWheelEvent;
class QWidget;

namespace glide::toolkit {

class ControlUI;
class PaintManagerUI;
class ScrollBarUI;

enum class LayoutKind {
    Stack,      // every item fills the inner rectangle (tab pages, plain containers)
    Vertical,   // items stacked top to bottom
    Horizontal, // items side by side, left to right
};

class IContainerUI {
public:
    // `owner` is the control that is the container; its items live in `owner` itself.
    explicit IContainerUI(ControlUI& owner);
    virtual ~IContainerUI();
    IContainerUI(const IContainerUI&) = delete;
    IContainerUI& operator=(const IContainerUI&) = delete;

    // Items. Add and AddAt take ownership; Remove deletes the item (after the current event)
    // unless `doNotDestroy`, which hands it back to the caller.
    [[nodiscard]] ControlUI* GetItemAt(int index) const;
    [[nodiscard]] int GetItemIndex(const ControlUI* control) const;
    virtual bool SetItemIndex(ControlUI* control, int index);
    [[nodiscard]] int GetCount() const { return static_cast<int>(items_.size()); }
    virtual bool Add(ControlUI* control);
    virtual bool AddAt(ControlUI* control, int index);
    virtual bool Remove(ControlUI* control, bool doNotDestroy = false);
    bool RemoveAt(int index, bool doNotDestroy = false);
    virtual void RemoveAll();

    [[nodiscard]] QMargins GetInset() const { return inset_; }
    void SetInset(const QMargins& inset);
    [[nodiscard]] int GetChildPadding() const { return childPadding_; }
    void SetChildPadding(int padding);
    void SetChildAlign(HAlign align);
    void SetChildVAlign(VAlign align);
    // Whether the items receive the mouse; when off, the container takes every click.
    [[nodiscard]] bool IsMouseChildEnabled() const { return mouseChild_; }
    void SetMouseChildEnabled(bool enabled);

    // Scroll bars appear when enabled and the items do not fit.
    void EnableScrollBar(bool vertical, bool horizontal);
    [[nodiscard]] ScrollBarUI* GetVerticalScrollBar() const { return vscroll_; }
    [[nodiscard]] ScrollBarUI* GetHorizontalScrollBar() const { return hscroll_; }
    // Scroll position in pixels, clamped to the range.
    [[nodiscard]] QPoint GetScrollPos() const { return scrollPos_; }
    void SetScrollPos(QPoint pos);
    // How far the content can scroll (0 where it fits).
    [[nodiscard]] QSize GetScrollRange() const { return scrollRange_; }
    [[nodiscard]] int GetScrollStepSize() const { return scrollStep_; }
    void SetScrollStepSize(int step);
    void LineUp() { SetScrollPos(scrollPos_ - QPoint(0, scrollStep_)); }
    void LineDown() { SetScrollPos(scrollPos_ + QPoint(0, scrollStep_)); }
    // Scrolls so that the item is fully visible.
    void EnsureVisible(const ControlUI* item);

    // Attaches the items (and scroll bars) to `manager`; called by ControlUI::SetManager.
    void SetItemsManager(PaintManagerUI* manager, bool init);
    // The size the items need laid out as `kind` within `width`, inset included.
    [[nodiscard]] QSize ContentSize(LayoutKind kind, int width);
    // Lays the items out in `area` (coordinates of the widget the items live in).
    void LayoutItems(LayoutKind kind, const QRect& area);
    // Moves an item between the widget and the scrolled view after its float flag changed.
    void RehostItem(ControlUI* item);

protected:
    // The container attributes: inset, childpadding, childalign, childvalign, mousechild,
    // vscrollbar, hscrollbar, vscrollbarstyle, hscrollbarstyle, scrollstepsize.
    AttributeResult ApplyContainerAttribute(std::string_view key, const QString& value);

public:
    // Scrolls by the wheel; false when there is nothing to scroll (let the parent have it).
    bool HandleWheel(QWheelEvent* event);

protected:
    // Called after the scroll position changed.
    virtual void OnScrollChanged() {}
    // Called for each item as it is added (set owners, hide pages, ...).
    virtual void OnItemAdded(ControlUI* item) { static_cast<void>(item); }
    // The widget the items live in (the owner by default; a combo's drop-down otherwise).
    void SetFrame(QWidget* frame);
    [[nodiscard]] QWidget* GetFrame() const { return frame_; }
    [[nodiscard]] ControlUI& GetOwner() const { return owner_; }
    [[nodiscard]] const std::vector<ControlUI*>& Items() const { return items_; }

private:
    friend class ControlUI;
    friend class ScrollBarUI;
    // Drops an item that is being deleted from the list.
    void ForgetItem(const ControlUI* item);
    QWidget* hostFor(const ControlUI* item) const;
    void ensureViewport();
    void applyScrollBarStyle(ScrollBarUI* bar, const QString& style);
    void placeScrollBars(const QRect& inner, bool showV, bool showH);
    QSize layoutLinear(bool vertical, const QRect& inner, bool place);
    QSize layoutStack(const QRect& inner, bool place);
    // Right to left: mirrors what the layout placed left to right within `area`.
    void mirrorPlacement(const QRect& area, const QRect& placement, LayoutKind kind);

    ControlUI& owner_;
    QWidget* frame_;
    QPointer<QWidget> viewport_;
    std::vector<ControlUI*> items_;
    QMargins inset_;
    int childPadding_ = 0;
    HAlign childAlign_ = HAlign::Left;
    VAlign childVAlign_ = VAlign::Top;
    bool mouseChild_ = true;
    int scrollStep_ = 8;
    ScrollBarUI* vscroll_ = nullptr;
    ScrollBarUI* hscroll_ = nullptr;
    QPoint scrollPos_;
    QSize scrollRange_;
    QRect lastArea_;
    LayoutKind lastKind_ = LayoutKind::Stack;
};

} // namespace glide::toolkit
