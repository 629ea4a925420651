/*
 * Keeps a container's ordered items, decides which widget hosts them and works out their places.
 * Changes to the list or the settings call the owner's NeedUpdate; the geometry is set in
 * LayoutItems, which the owner's RelayoutNow calls. It measures the items, chooses the scroll
 * bars, clamps the scroll position, places everything and mirrors the result for right-to-left.
 * Scrolling repeats that layout with the saved kind and area. Once a scroll bar has been enabled,
 * items that do not float live in a clipping viewport, while floating ones stay on the frame.
 */
#include "toolkit/container_base.h"

#include "toolkit/control.h"
#include "toolkit/paint_manager.h"
#include "toolkit/scroll_bar.h"

#include <algorithm>

#include <QWheelEvent>
#include <QWidget>

namespace glide::toolkit {

namespace {

// An item of 40 in a space of 100 gets offset 0, 30 or 60. One larger than its space gets 0
// whatever the alignment, so its start stays in view.
int alignOffset(int space, int size, int align /* 0 start, 1 centre, 2 end */) {
    const int slack = space - size;
    if (slack <= 0 || align == 0) {
        return 0;
    }
    return align == 1 ? slack / 2 : slack;
}

int hIndex(HAlign a) {
    return a == HAlign::Left ? 0 : a == HAlign::Center ? 1 : 2;
}
int vIndex(VAlign a) {
    return a == VAlign::Top ? 0 : a == VAlign::Center ? 1 : 2;
}

// The test for the linear layouts: a hidden item takes no room there, and a floating one is placed
// from its own rectangle. layoutStack has a wider test of its own.
bool takesPart(const ControlUI* item) {
    return item->IsVisible() && item->IsInternVisible() && !item->IsFloat();
}

using C = IContainerUI;

} // namespace

IContainerUI::IContainerUI(ControlUI& owner) : owner_(owner), frame_(&owner) {
}

// The containers list their control base first, so this part is destroyed before the widget base
// deletes its children, while the item pointers are still valid.
IContainerUI::~IContainerUI() {
    // The items are deleted with the owner's widget; they must not report back to a
    // container that is going away.
    for (ControlUI* item : items_) {
        item->parent_ = nullptr;
    }
}

// An index outside the list gives null, which AddAt relies on when it asks for the item after the
// last.
ControlUI* IContainerUI::GetItemAt(int index) const {
    return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

int IContainerUI::GetItemIndex(const ControlUI* control) const {
    const auto it = std::find(items_.begin(), items_.end(), control);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// The index is the position after the move: moving A to 2 in A, B, C gives B, C, A.
bool IContainerUI::SetItemIndex(ControlUI* control, int index) {
    const int from = GetItemIndex(control);
    if (from < 0 || index < 0 || index >= GetCount()) {
        return false;
    }
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + index, control);
    owner_.NeedUpdate();
    return true;
}

bool IContainerUI::Add(ControlUI* control) {
    return AddAt(control, GetCount());
}

// Refuses null, the owner itself, an index outside 0..count and an item already in the list, all
// before anything is changed.
bool IContainerUI::AddAt(ControlUI* control, int index) {
    if (control == nullptr || control == &owner_ || index < 0 || index > GetCount() ||
        GetItemIndex(control) >= 0) {
        return false;
    }
    // Taking the item out of its old container first, without destroying it, keeps it from being
    // listed in two at once.
    if (ControlUI* old = control->GetParent(); old != nullptr && old->GetContainer() != nullptr) {
        old->GetContainer()->Remove(control, true);
    }
    items_.insert(items_.begin() + index, control);
    control->setParent(hostFor(control));
    if (ControlUI* next = GetItemAt(index + 1);
        next != nullptr && next->parentWidget() == control->parentWidget()) {
        // Reparenting puts the widget on top, so it is moved under the next item to make the
        // stacking order match the list order. Qt can do this only among siblings, and a floating
        // item may have another parent.
        control->stackUnder(next);
    }
    control->SetManager(owner_.GetManager(), &owner_, owner_.IsAttached());
    control->applyMouseTransparency();
    OnItemAdded(control);
    // setParent hides a widget, so its visibility has to be applied again; this comes after
    // OnItemAdded, where a subclass sets the item up.
    control->applyQtVisibility();
    owner_.NeedUpdate();
    return true;
}

// With doNotDestroy the control is left without a Qt parent, so the caller owns it from then on.
// Otherwise it stays a hidden child until the event loop deletes it.
bool IContainerUI::Remove(ControlUI* control, bool doNotDestroy) {
    const int index = GetItemIndex(control);
    if (index < 0) {
        return false;
    }
    items_.erase(items_.begin() + index);
    control->SetManager(nullptr, nullptr, false);
    control->hide();
    if (doNotDestroy) {
        control->setParent(nullptr);
    } else {
        // Deferred: the item may be the control whose event handler is running.
        control->deleteLater();
    }
    owner_.NeedUpdate();
    return true;
}

// Only compares the pointer and drops it from the list; the item itself is neither used nor
// deleted.
void IContainerUI::ForgetItem(const ControlUI* item) {
    const int index = GetItemIndex(item);
    if (index >= 0) {
        items_.erase(items_.begin() + index);
        owner_.NeedUpdate();
    }
}

bool IContainerUI::RemoveAt(int index, bool doNotDestroy) {
    ControlUI* item = GetItemAt(index);
    return item != nullptr && Remove(item, doNotDestroy);
}

void IContainerUI::RemoveAll() {
    std::vector<ControlUI*> items;
    // The list is emptied first, so the loop runs over a local copy that nothing called from it
    // can change.
    items.swap(items_);
    for (ControlUI* item : items) {
        item->SetManager(nullptr, nullptr, false);
        item->hide();
        item->deleteLater();
    }
    scrollPos_ = {};
    owner_.NeedUpdate();
}

void IContainerUI::SetItemsManager(PaintManagerUI* manager, bool init) {
    for (ControlUI* item : items_) {
        item->SetManager(manager, &owner_, init);
    }
    // The bars are not in items_, so they are handed the manager separately.
    for (ScrollBarUI* bar : {vscroll_, hscroll_}) {
        if (bar != nullptr) {
            bar->SetManager(manager, &owner_, false);
        }
    }
}

void IContainerUI::SetInset(const QMargins& inset) {
    inset_ = inset;
    owner_.NeedUpdate();
}

void IContainerUI::SetChildPadding(int padding) {
    childPadding_ = std::max(0, padding);
    owner_.NeedUpdate();
}

void IContainerUI::SetChildAlign(HAlign align) {
    childAlign_ = align;
    owner_.NeedUpdate();
}

void IContainerUI::SetChildVAlign(VAlign align) {
    childVAlign_ = align;
    owner_.NeedUpdate();
}

void IContainerUI::SetMouseChildEnabled(bool enabled) {
    mouseChild_ = enabled;
    for (ControlUI* item : items_) {
        item->applyMouseTransparency();
    }
}

// Sets both bars at once, so a caller that changes one must pass the present state of the other,
// as the hscrollbar and vscrollbar attributes do.
void IContainerUI::EnableScrollBar(bool vertical, bool horizontal) {
    const auto update = [this](ScrollBarUI*& bar, bool wanted, bool isHorizontal) {
        if (wanted && bar == nullptr) {
            bar = new ScrollBarUI(); // owned by the frame widget
            bar->setParent(frame_);
            bar->SetHorizontal(isHorizontal);
            bar->SetOwner(this);
            bar->SetManager(owner_.GetManager(), &owner_, false);
            // The bar starts hidden; placeScrollBars shows it when the content turns out too
            // large.
            bar->SetInternVisible(false);
        } else if (!wanted && bar != nullptr) {
            // Deletion is deferred, so the bar is cut off from this container first and cannot
            // call back into it meanwhile.
            bar->SetOwner(nullptr);
            bar->SetManager(nullptr, nullptr, false);
            bar->hide();
            bar->deleteLater();
            bar = nullptr;
        }
    };
    update(vscroll_, vertical, false);
    update(hscroll_, horizontal, true);
    if (vscroll_ != nullptr || hscroll_ != nullptr) {
        ensureViewport();
    }
    owner_.NeedUpdate();
}

void IContainerUI::SetScrollPos(QPoint pos) {
    // The range comes from the last layout and is 0 in a direction without a bar, so a request
    // made there ends at 0.
    const QPoint clamped(std::clamp(pos.x(), 0, scrollRange_.width()),
                         std::clamp(pos.y(), 0, scrollRange_.height()));
    if (clamped == scrollPos_) {
        return;
    }
    scrollPos_ = clamped;
    // Scrolling moves the items by laying them out again from the saved area; before the first
    // layout there is no area to use.
    if (lastArea_.isValid()) {
        LayoutItems(lastKind_, lastArea_);
    }
    OnScrollChanged();
}

void IContainerUI::SetScrollStepSize(int step) {
    scrollStep_ = std::max(1, step);
}

// Scrolls vertically by the least amount that shows the item. In a view 100 high, an item ending
// at row 119 moves the position by 119 + 1 - 100 = 20; one starting at -10 moves it by -10. Items
// outside the viewport, such as floating ones, are left alone.
void IContainerUI::EnsureVisible(const ControlUI* item) {
    if (viewport_ == nullptr || item == nullptr || item->parentWidget() != viewport_) {
        return;
    }
    const QRect r = item->geometry();
    const int h = viewport_->height();
    QPoint pos = scrollPos_;
    if (r.top() < 0) {
        pos.ry() += r.top();
    } else if (r.bottom() >= h) {
        pos.ry() += r.bottom() + 1 - h;
    }
    SetScrollPos(pos);
}

// Moves the items only. A viewport or bar that already exists keeps its parent, so the frame is to
// be set before EnableScrollBar, as ComboUI does.
void IContainerUI::SetFrame(QWidget* frame) {
    frame_ = frame;
    for (ControlUI* item : items_) {
        item->setParent(hostFor(item));
        item->applyQtVisibility();
    }
}

// Floating items sit on the frame, so they neither scroll nor get clipped by the viewport.
QWidget* IContainerUI::hostFor(const ControlUI* item) const {
    return item->IsFloat() || viewport_ == nullptr ? frame_ : viewport_.data();
}

void IContainerUI::ensureViewport() {
    if (viewport_ != nullptr) {
        return;
    }
    viewport_ = new QWidget(frame_);
    viewport_->setObjectName(QStringLiteral("viewport"));
    // Lowered so that floating items and scroll bars on the same frame stay above it; shown
    // explicitly because a child added to a visible widget starts hidden.
    viewport_->lower();
    viewport_->show();
    // Going through the items in list order keeps their stacking, as each reparented widget lands
    // on top of the one before.
    for (ControlUI* item : items_) {
        RehostItem(item);
    }
}

void IContainerUI::RehostItem(ControlUI* item) {
    QWidget* host = hostFor(item);
    // Reparenting hides the widget, so it is done only when the host really changes.
    if (item->parentWidget() != host) {
        item->setParent(host);
        item->applyQtVisibility();
    }
    owner_.NeedUpdate();
}

void IContainerUI::applyScrollBarStyle(ScrollBarUI* bar, const QString& style) {
    PaintManagerUI* pm = owner_.GetManager();
    // The style goes to an existing bar and is looked up in the manager, so the attribute that
    // enables the bar has to be applied before the one that styles it.
    if (bar != nullptr && pm != nullptr) {
        bar->ApplyAttributeList(pm->GetStyle(style));
    }
}

AttributeResult IContainerUI::ApplyContainerAttribute(std::string_view key, const QString& value) {
    // New keys go in at their sorted place, or the static_assert after the table stops the build.
    static constexpr std::array<AttributeEntry<C>, 10> kTable{{
        {"childalign",
         [](C& c, const QString& v) {
             const auto a = parseHAlign(v);
             if (!a) {
                 return AttributeResult::BadValue;
             }
             c.SetChildAlign(*a);
             return AttributeResult::Applied;
         }},
        {"childpadding", intAttr<C, &C::SetChildPadding>},
        {"childvalign",
         [](C& c, const QString& v) {
             const auto a = parseVAlign(v);
             if (!a) {
                 return AttributeResult::BadValue;
             }
             c.SetChildVAlign(*a);
             return AttributeResult::Applied;
         }},
        {"hscrollbar",
         [](C& c, const QString& v) {
             c.EnableScrollBar(c.vscroll_ != nullptr, parseBool(v));
             return AttributeResult::Applied;
         }},
        {"hscrollbarstyle",
         [](C& c, const QString& v) {
             c.applyScrollBarStyle(c.hscroll_, v);
             return AttributeResult::Applied;
         }},
        {"inset", marginsAttr<C, &C::SetInset>},
        {"mousechild", boolAttr<C, &C::SetMouseChildEnabled>},
        {"scrollstepsize", intAttr<C, &C::SetScrollStepSize>},
        {"vscrollbar",
         [](C& c, const QString& v) {
             c.EnableScrollBar(parseBool(v), c.hscroll_ != nullptr);
             return AttributeResult::Applied;
         }},
        {"vscrollbarstyle",
         [](C& c, const QString& v) {
             c.applyScrollBarStyle(c.vscroll_, v);
             return AttributeResult::Applied;
         }},
    }};
    static_assert(isSortedTable(kTable));
    const auto* entry = findAttribute(kTable, key);
    return entry != nullptr ? entry->apply(*this, value) : AttributeResult::Unknown;
}

// False leaves the event to the caller, which passes it to its base class. When the content can
// scroll, the event is taken even at the end of the range.
bool IContainerUI::HandleWheel(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        return false;
    }
    // The wheel scrolls vertically if it can; only otherwise does it move the content sideways.
    const bool vertical = vscroll_ != nullptr && scrollRange_.height() > 0;
    const bool horizontal = !vertical && hscroll_ != nullptr && scrollRange_.width() > 0;
    if (!vertical && !horizontal) {
        return false;
    }
    // Three steps per notch of a wheel (120 units).
    const int steps = std::max(1, std::abs(delta) / 40) * (delta > 0 ? -1 : 1);
    // With a step size of 10, one notch up (120) gives -3 steps and moves the content by -30.
    // Small deltas, such as 15 from a touchpad, still count as one step.
    const QPoint move = vertical ? QPoint(0, steps * scrollStep_) : QPoint(steps * scrollStep_, 0);
    SetScrollPos(scrollPos_ + move);
    event->accept();
    return true;
}

// The bars lie along the right and bottom edges of the inner area, in the strips LayoutItems cut
// off the view. Both are positioned even when hidden.
void IContainerUI::placeScrollBars(const QRect& inner, bool showV, bool showH) {
    if (vscroll_ != nullptr) {
        const int w = vscroll_->GetThickness();
        // right() is the last column inside, hence the + 1: in an area 200 wide, a bar of 12
        // starts at 188. The height stops short of a shown horizontal bar, so the two do not
        // overlap in the corner.
        vscroll_->setGeometry(inner.right() + 1 - w, inner.top(), w,
                              inner.height() - (showH && hscroll_ ? hscroll_->GetThickness() : 0));
        vscroll_->SetScrollRange(scrollRange_.height());
        vscroll_->SetPageSize(viewport_ != nullptr ? viewport_->height() : inner.height());
        vscroll_->SetScrollPos(scrollPos_.y());
        vscroll_->SetInternVisible(showV);
        vscroll_->raise();
    }
    if (hscroll_ != nullptr) {
        const int h = hscroll_->GetThickness();
        hscroll_->setGeometry(inner.left(), inner.bottom() + 1 - h,
                              inner.width() - (showV && vscroll_ ? vscroll_->GetThickness() : 0),
                              h);
        hscroll_->SetScrollRange(scrollRange_.width());
        hscroll_->SetPageSize(viewport_ != nullptr ? viewport_->width() : inner.width());
        hscroll_->SetScrollPos(scrollPos_.x());
        hscroll_->SetInternVisible(showH);
        hscroll_->raise();
    }
}

// Measures without placing. The height passed in is 0, so flexible items in a column count with
// their minimum height only: three rows fixed at 24 with an inset of 1 all round give 74.
QSize IContainerUI::ContentSize(LayoutKind kind, int width) {
    const QRect inner(0, 0, std::max(0, width - inset_.left() - inset_.right()), 0);
    const QSize content = kind == LayoutKind::Stack
                              ? layoutStack(inner, false)
                              : layoutLinear(kind == LayoutKind::Vertical, inner, false);
    return content.grownBy(inset_);
}

// Runs in a fixed order: the bars depend on the measured content, the scroll range on the view the
// bars leave, the placement on the clamped position, and the mirroring on the final geometry.
void IContainerUI::LayoutItems(LayoutKind kind, const QRect& area) {
    lastArea_ = area;
    lastKind_ = kind;
    const QRect inner = area.marginsRemoved(inset_);
    const auto measure = [&](const QRect& r) {
        return kind == LayoutKind::Stack ? layoutStack(r, false)
                                         : layoutLinear(kind == LayoutKind::Vertical, r, false);
    };
    QRect view = inner;
    QSize content = measure(view);
    // The vertical bar is decided first, because its strip narrows the view that the horizontal
    // test measures against.
    const bool showV = vscroll_ != nullptr && content.height() > inner.height();
    if (showV) {
        view.setRight(view.right() - vscroll_->GetThickness());
    }
    const bool showH = hscroll_ != nullptr && measure(view).width() > view.width();
    if (showH) {
        view.setBottom(view.bottom() - hscroll_->GetThickness());
    }
    // Flexible items adapt to the view, so the content is measured again at the size the bars have
    // left.
    if (showV || showH) {
        content = measure(view);
    }
    scrollRange_ = QSize(hscroll_ != nullptr ? std::max(0, content.width() - view.width()) : 0,
                         vscroll_ != nullptr ? std::max(0, content.height() - view.height()) : 0);
    // The range may have shrunk since the last layout, so the old position is clamped again.
    // Content of 160 in a view of 100 allows 0..60.
    scrollPos_ = QPoint(std::clamp(scrollPos_.x(), 0, scrollRange_.width()),
                        std::clamp(scrollPos_.y(), 0, scrollRange_.height()));

    QRect placement = view;
    if (viewport_ != nullptr) {
        viewport_->setGeometry(view);
        // Coordinates are now relative to the viewport and shifted by the scroll position. With a
        // view of 100, content of 160 and position 30, the items are laid out from -30 over 160
        // pixels. Content smaller than the view still gets the whole view, so flexible items fill
        // it.
        placement =
            QRect(-scrollPos_,
                  QSize(std::max(view.width(), hscroll_ != nullptr ? content.width() : 0),
                        std::max(view.height(), vscroll_ != nullptr ? content.height() : 0)));
    }
    if (kind == LayoutKind::Stack) {
        layoutStack(placement, true);
    } else {
        layoutLinear(kind == LayoutKind::Vertical, placement, true);
    }
    for (ControlUI* item : items_) {
        if (item->IsFloat()) {
            item->setGeometry(item->GetFloatPos());
        }
    }
    placeScrollBars(inner, showV, showH);
    mirrorPlacement(area, placement, kind);
}

// Turns a finished left-to-right layout into a right-to-left one by reflecting each placed widget,
// so the layout functions themselves need only one direction.
void IContainerUI::mirrorPlacement(const QRect& area, const QRect& placement, LayoutKind kind) {
    const bool mirror = owner_.isRightToLeft();
    // The axis is left plus right of the surrounding area. In columns 0..99 it is 99, so an item
    // at 10..29 moves to 99 - 29 = 70 and ends at 89, as far from the right as it was from the
    // left.
    const auto flip = [](QWidget* w, int axis) {
        const QRect g = w->geometry();
        w->move(axis - g.right(), g.top());
    };
    // The items in the scrolled view turn within the content, the rest within the container.
    const int areaAxis = area.left() + area.right();
    const int contentAxis = placement.left() + placement.right();
    for (ControlUI* item : items_) {
        // Only items placed in this pass may be flipped: one that still has its mirrored geometry
        // from an earlier pass would be turned back. These conditions must match the ones the
        // layout functions use.
        const bool placed = item->IsFloat() || (kind == LayoutKind::Stack ? item->IsVisible()
                                                                          : takesPart(item));
        if (!placed) {
            continue;
        }
        // Item coordinates are relative to their parent, so the axis follows the host and not the
        // item's kind.
        const int axis = item->parentWidget() == viewport_ ? contentAxis : areaAxis;
        if (mirror) {
            flip(item, axis);
            item->mirrorAxis_ = axis;
        } else {
            item->mirrorAxis_.reset();
        }
    }
    if (!mirror) {
        return;
    }
    // The viewport turns along with the bars, which puts the vertical bar on the left and the view
    // clear of it.
    for (QWidget* w : {static_cast<QWidget*>(viewport_.data()), static_cast<QWidget*>(vscroll_),
                       static_cast<QWidget*>(hscroll_)}) {
        if (w != nullptr) {
            flip(w, areaAxis);
        }
    }
}

// Gives each item the whole area less its own padding and returns the size of the largest, padding
// included. With place false nothing is moved, so the same sums serve for measuring.
QSize IContainerUI::layoutStack(const QRect& inner, bool place) {
    QSize extent;
    for (ControlUI* item : items_) {
        // Pages hidden by their container are laid out too, so that showing one is instant.
        if (!item->IsVisible() || item->IsFloat()) {
            continue;
        }
        const QRect space = inner.marginsRemoved(item->GetPadding());
        // A fixed size wins over the free space, and both are held to the limits. A maximum below
        // the minimum is raised to it, as std::clamp needs ordered bounds.
        const int w =
            std::clamp(item->GetFixedWidth() > 0 ? item->GetFixedWidth() : space.width(),
                       item->GetMinWidth(), std::max(item->GetMinWidth(), item->GetMaxWidth()));
        const int h =
            std::clamp(item->GetFixedHeight() > 0 ? item->GetFixedHeight() : space.height(),
                       item->GetMinHeight(), std::max(item->GetMinHeight(), item->GetMaxHeight()));
        if (place) {
            const int x = space.left() + alignOffset(space.width(), w, hIndex(childAlign_));
            const int y = space.top() + alignOffset(space.height(), h, vIndex(childVAlign_));
            item->setGeometry(x, y, w, h);
        }
        const QMargins pd = item->GetPadding();
        // An item that simply fills the area adds up to exactly that area, so it never calls for a
        // scroll bar; a larger fixed or minimum size does.
        extent = extent.expandedTo(QSize(w + pd.left() + pd.right(), h + pd.top() + pd.bottom()));
    }
    return extent;
}

// Lays items out one after another along the main axis, height for a column and width for a row,
// and returns the space they need. Fixed items take their size first, flexible ones share what is
// left, then one pass places them. With place false only the size is worked out.
QSize IContainerUI::layoutLinear(bool vertical, const QRect& area, bool place) {
    // One item's length along the main axis; flex marks an item without a fixed size, whose length
    // stays 0 until the free space is shared.
    struct Slot {
        ControlUI* item;
        int main;
        bool flex;
    };
    std::vector<Slot> entries;
    entries.reserve(items_.size());
    const auto minMain = [vertical](const ControlUI* c) {
        return vertical ? c->GetMinHeight() : c->GetMinWidth();
    };
    // Never below the minimum, so a minimum of 50 with a maximum of 20 yields 50 and the clamps
    // get ordered bounds.
    const auto maxMain = [vertical](const ControlUI* c) {
        return std::max(vertical ? c->GetMaxHeight() : c->GetMaxWidth(),
                        vertical ? c->GetMinHeight() : c->GetMinWidth());
    };
    const auto mainPad = [vertical](const QMargins& m) {
        return vertical ? m.top() + m.bottom() : m.left() + m.right();
    };
    // Counts paddings, fixed lengths and gaps, which are taken whatever the flexible items get.
    int used = 0;
    for (ControlUI* item : items_) {
        if (!takesPart(item)) {
            continue;
        }
        const int fixed = vertical ? item->GetFixedHeight() : item->GetFixedWidth();
        Slot slot{item, fixed > 0 ? std::clamp(fixed, minMain(item), maxMain(item)) : 0,
                  fixed <= 0};
        used += mainPad(item->GetPadding()) + slot.main;
        entries.push_back(slot);
    }
    if (entries.size() > 1) {
        used += childPadding_ * static_cast<int>(entries.size() - 1);
    }

    // Share the free space among the flexible items, honouring their limits: an item whose
    // share falls outside its limits takes its limit and leaves the rest to the others.
    const int areaMain = vertical ? area.height() : area.width();
    int free = areaMain - used;
    // Holds pointers into entries, which stay valid because nothing is added to that vector from
    // here on.
    std::vector<Slot*> open;
    for (Slot& s : entries) {
        if (s.flex) {
            open.push_back(&s);
        }
    }
    const bool anyFlex = !open.empty();
    // Example: an area of 300 with 70 used leaves 230 for two items, 115 each. If the first may
    // have at most 80, it takes 80 and drops out; the next round offers the other the remaining
    // 150. A round that repeats has removed at least one item, so the loop ends.
    for (bool changed = true; changed && !open.empty();) {
        changed = false;
        // Minimum sizes can push free below zero. The share is then 0 and the total outgrows the
        // area, which is what makes LayoutItems show a bar.
        const int share = std::max(0, free) / static_cast<int>(open.size());
        for (auto it = open.begin(); it != open.end();) {
            Slot& s = **it;
            const int limited = std::clamp(share, minMain(s.item), maxMain(s.item));
            if (limited != share) {
                s.main = limited;
                free -= limited;
                it = open.erase(it);
                changed = true;
            } else {
                ++it;
            }
        }
    }
    if (!open.empty()) {
        const int count = static_cast<int>(open.size());
        const int share = std::max(0, free) / count;
        const int rest = std::max(0, free) - share * count;
        for (Slot* s : open) {
            s->main = share;
        }
        // Integer division leaves a remainder: 100 among three gives 33 each, and the last gets
        // 34, so the row ends flush with the area.
        open.back()->main += rest;
    }
    int total = used;
    for (const Slot& s : entries) {
        if (s.flex) {
            total += s.main;
        }
    }

    // The two alignments swap roles with the direction: in a column the vertical one moves the
    // whole group and the horizontal one each item.
    const int mainAlign = vertical ? vIndex(childVAlign_) : hIndex(childAlign_);
    const int crossAlign = vertical ? hIndex(childAlign_) : vIndex(childVAlign_);
    // The group is aligned only when no item is flexible; fixed items totalling 100 in an area of
    // 300 start at 100 when centred. With a flexible item the group starts at the front, even if
    // size limits leave space over.
    int pos = (vertical ? area.top() : area.left()) +
              (anyFlex ? 0 : alignOffset(areaMain, total, mainAlign));
    const int crossStart = vertical ? area.left() : area.top();
    const int areaCross = vertical ? area.width() : area.height();
    int crossExtent = 0;
    for (const Slot& s : entries) {
        const QMargins pd = s.item->GetPadding();
        const int lead = vertical ? pd.top() : pd.left();
        const int trail = vertical ? pd.bottom() : pd.right();
        const int crossLead = vertical ? pd.left() : pd.top();
        const int crossTrail = vertical ? pd.right() : pd.bottom();
        const int space = areaCross - crossLead - crossTrail;
        const int fixedCross = vertical ? s.item->GetFixedWidth() : s.item->GetFixedHeight();
        const int minCross = vertical ? s.item->GetMinWidth() : s.item->GetMinHeight();
        const int maxCross =
            std::max(minCross, vertical ? s.item->GetMaxWidth() : s.item->GetMaxHeight());
        // Across the main axis an item fills the space inside its padding unless it has a fixed
        // size, so the alignment shows only on items smaller than that space.
        const int cross = std::clamp(fixedCross > 0 ? fixedCross : space, minCross, maxCross);
        const int crossPos = crossStart + crossLead + alignOffset(space, cross, crossAlign);
        pos += lead;
        if (place) {
            s.item->setGeometry(vertical ? QRect(crossPos, pos, cross, s.main)
                                         : QRect(pos, crossPos, s.main, cross));
        }
        // The gap is added after the last item too, but total was summed with one gap fewer than
        // items, so it does not count in the returned size.
        pos += s.main + trail + childPadding_;
        crossExtent = std::max(crossExtent, crossLead + cross + crossTrail);
    }
    return vertical ? QSize(crossExtent, total) : QSize(total, crossExtent);
}

} // namespace glide::toolkit
