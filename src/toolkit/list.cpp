/*
 * Keeps the selection of a list and draws its rows from the look their owner holds. A press goes
 * from the row's HandlePress to the owner's SelectItem and on to SelectListRow; the arrow keys
 * enter at SelectItem. The selection lives in two places, the owner's pointer to the row and the
 * row's own flag used for painting, and SelectListRow changes them together. ListUI::OnItemAdded
 * gives a row its owner, without which it handles no press and paints no row look.
 */
#include "toolkit/list.h"

#include "toolkit/paint_manager.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace glide::toolkit {

namespace {

// The field is a template argument, so each instance is a plain function that fits the attribute
// table. A bad value leaves the field unchanged.
template <Argb ListInfo::*Field> AttributeResult infoColour(ListInfo& info, const QString& v) {
    const auto c = parseColor(v);
    if (!c) {
        return AttributeResult::BadValue;
    }
    info.*Field = *c;
    return AttributeResult::Applied;
}

template <ImageAttr ListInfo::*Field> AttributeResult infoImage(ListInfo& info, const QString& v) {
    // Parsed only to reject bad descriptions; the field is set from the string itself.
    if (!parseImageDesc(v)) {
        return AttributeResult::BadValue;
    }
    (info.*Field).Set(v);
    return AttributeResult::Applied;
}

constexpr std::array<AttributeEntry<ListInfo>, 12> kListInfoAttributes{{
    {"itemalign",
     [](ListInfo& info, const QString& v) {
         const auto a = parseHAlign(v);
         if (!a) {
             return AttributeResult::BadValue;
         }
         info.align = *a;
         return AttributeResult::Applied;
     }},
    {"itembkcolor", infoColour<&ListInfo::bkColor>},
    {"itemdisabledtextcolor", infoColour<&ListInfo::disabledTextColor>},
    {"itemfont",
     [](ListInfo& info, const QString& v) {
         const auto n = parseInt(v);
         if (!n) {
             return AttributeResult::BadValue;
         }
         info.font = *n;
         return AttributeResult::Applied;
     }},
    {"itemhotbkcolor", infoColour<&ListInfo::hotBkColor>},
    {"itemhotimage", infoImage<&ListInfo::hotImage>},
    {"itemhottextcolor", infoColour<&ListInfo::hotTextColor>},
    {"itemselectedbkcolor", infoColour<&ListInfo::selectedBkColor>},
    {"itemselectedimage", infoImage<&ListInfo::selectedImage>},
    {"itemselectedtextcolor", infoColour<&ListInfo::selectedTextColor>},
    {"itemtextcolor", infoColour<&ListInfo::textColor>},
    {"itemtextpadding",
     [](ListInfo& info, const QString& v) {
         const auto m = parseMargins(v);
         if (!m) {
             return AttributeResult::BadValue;
         }
         info.textPadding = *m;
         return AttributeResult::Applied;
     }},
}};
static_assert(isSortedTable(kListInfoAttributes));

} // namespace

// Unknown means the key is not an item attribute, so the caller can try its own; a known key with
// a bad value gives BadValue instead.
AttributeResult applyListInfoAttribute(ListInfo& info, std::string_view key, const QString& value) {
    const auto* entry = findAttribute(kListInfoAttributes, key);
    return entry != nullptr ? entry->apply(info, value) : AttributeResult::Unknown;
}

ListItemUI* AsListItem(ControlUI* control) {
    // ListItemUI is not derived from ControlUI, so this casts across to the other base of a row
    // class; it needs the run-time type. A null control gives nullptr.
    return dynamic_cast<ListItemUI*>(control);
}

bool SelectListRow(ControlUI& owner, const IContainerUI& rows, QPointer<ControlUI>& current,
                   int index, bool notify) {
    // Looked up from the row pointer each time, so no stored index can go stale when rows move.
    const int old = rows.GetItemIndex(current);
    if (index == old) {
        return true;
    }
    ControlUI* row = index >= 0 ? rows.GetItemAt(index) : nullptr;
    // Checked before anything is changed, so a refused index leaves the old selection in place.
    if (index >= 0 && (row == nullptr || AsListItem(row) == nullptr || !row->IsEnabled())) {
        return false;
    }
    if (ListItemUI* previous = AsListItem(current)) {
        previous->SetSelectedState(*current, false);
    }
    current = row;
    if (row != nullptr) {
        AsListItem(row)->SetSelectedState(*row, true);
    }
    if (notify) {
        // Sent last, so that a handler already finds the new selection in place. Moving from row 2
        // to row 5 sends wParam 5 and lParam 2.
        owner.SendNotify(notify::ItemSelect, static_cast<WParam>(index), old);
    }
    return true;
}

// The row interface is no widget and cannot repaint itself, hence `self`. Calling this alone does
// not move the owner's selection.
void ListItemUI::SetSelectedState(ControlUI& self, bool selected) {
    selected_ = selected;
    self.update();
}

int ListItemUI::GetIndex(const ControlUI& self) const {
    return owner_ != nullptr ? owner_->GetItemIndexOf(&self) : -1;
}

// Returns false without touching the event when the row has no owner, is disabled or another
// button was pressed; the caller then passes the event to its base class.
bool ListItemUI::HandlePress(ControlUI& self, QMouseEvent* event) {
    if (owner_ == nullptr || !self.isEnabled()) {
        return false;
    }
    const bool left = event->button() == Qt::LeftButton;
    if (!left && event->button() != Qt::RightButton) {
        return false;
    }
    event->accept();
    // Selecting runs notification handlers, which may delete the row. `self` and this object are
    // the same row, so neither may be used afterwards unless the guard still holds.
    const QPointer<ControlUI> guard(&self);
    // The result is not needed: pressing the row already selected changes nothing there, yet still
    // sends the click below.
    owner_->SelectItem(GetIndex(self), true, true);
    if (guard != nullptr) {
        self.SendNotify(left ? notify::ItemClick : notify::ItemRClick);
    }
    return true;
}

void ListItemUI::PaintRowBackground(ControlUI& self, QPainter& p, bool hot) const {
    if (owner_ == nullptr) {
        return;
    }
    const ListInfo& info = owner_->GetListInfo();
    Argb colour = info.bkColor;
    const ImageAttr* image = nullptr;
    // Selected wins over hot, and a disabled row never looks hot. The state's colour replaces
    // bkColor outright: if it is unset, nothing is filled. The image goes over the fill.
    if (selected_) {
        colour = info.selectedBkColor;
        image = &info.selectedImage;
    } else if (hot && self.isEnabled()) {
        colour = info.hotBkColor;
        image = &info.hotImage;
    }
    if (hasColour(colour)) {
        p.fillRect(self.rect(), QColor::fromRgba(colour));
    }
    if (image != nullptr && !image->empty() && self.GetManager() != nullptr) {
        self.GetManager()->DrawImage(p, image->desc(), self.rect());
    }
}

Argb ListItemUI::RowTextColor(const ControlUI& self, bool hot) const {
    if (owner_ == nullptr) {
        return 0xFF000000;
    }
    const ListInfo& info = owner_->GetListInfo();
    // Disabled comes first, even for a selected row. Unlike the background, an unset state colour
    // falls through: a selected row under the mouse without a selected colour takes the hot one,
    // then textColor.
    if (!self.isEnabled()) {
        return info.disabledTextColor;
    }
    if (selected_ && hasColour(info.selectedTextColor)) {
        return info.selectedTextColor;
    }
    if (hot && hasColour(info.hotTextColor)) {
        return info.hotTextColor;
    }
    return info.textColor;
}

ListLabelElementUI::ListLabelElementUI() {
    SetFixedHeight(24);
}

QString ListLabelElementUI::GetClass() const {
    return QStringLiteral("ListLabelElementUI");
}

QSize ListLabelElementUI::EstimateSize(const QSize& available) const {
    QSize size = LabelUI::EstimateSize(available);
    // A fixed height, 24 unless changed, replaces the measured one; at 0 or below the text
    // decides.
    if (GetFixedHeight() > 0) {
        size.setHeight(GetFixedHeight());
    }
    return size;
}

void ListLabelElementUI::PaintBkColor(QPainter& p) {
    // The control's own background goes first, so the row's state colour covers it.
    LabelUI::PaintBkColor(p);
    PaintRowBackground(*this, p, IsHot());
}

// In a list, font, colour, alignment and padding come from the owner, so the label's own settings
// have no effect. The text is one line, shortened with an ellipsis and centred vertically.
void ListLabelElementUI::PaintText(QPainter& p) {
    if (GetOwner() == nullptr) {
        LabelUI::PaintText(p);
        return;
    }
    const ListInfo& info = GetOwner()->GetListInfo();
    const QRect r = rect().marginsRemoved(paddingAsDrawn(*this, info.textPadding));
    if (GetText().isEmpty() || r.isEmpty()) {
        return;
    }
    const QFont f = GetManager() != nullptr ? GetManager()->GetFont(info.font) : font();
    p.save();
    p.setFont(f);
    p.setPen(QColor::fromRgba(RowTextColor(*this, IsHot())));
    drawTextAsWritten(p, r, alignmentAsDrawn(*this, info.align, VAlign::Center),
                      QFontMetrics(f).elidedText(GetText(), Qt::ElideRight, r.width()));
    p.restore();
}

void ListLabelElementUI::mousePressEvent(QMouseEvent* event) {
    if (!HandlePress(*this, event)) {
        LabelUI::mousePressEvent(event);
    }
}

ListContainerElementUI::ListContainerElementUI() {
    SetFixedHeight(24);
}

QString ListContainerElementUI::GetClass() const {
    return QStringLiteral("ListContainerElementUI");
}

void ListContainerElementUI::PaintBkColor(QPainter& p) {
    HorizontalLayoutUI::PaintBkColor(p);
    PaintRowBackground(*this, p, IsHot());
}

void ListContainerElementUI::mousePressEvent(QMouseEvent* event) {
    if (!HandlePress(*this, event)) {
        HorizontalLayoutUI::mousePressEvent(event);
    }
}

// Does not select: Qt delivers the first press of a double click as an ordinary press, which has
// already gone through HandlePress.
void ListContainerElementUI::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled()) {
        event->accept();
        OnDoubleClick();
        return;
    }
    HorizontalLayoutUI::mouseDoubleClickEvent(event);
}

void ListContainerElementUI::OnDoubleClick() {
    SendNotify(QStringLiteral("itemactivate"));
}

ListUI::ListUI() {
    EnableScrollBar(true, false);
    setFocusPolicy(Qt::StrongFocus); // the arrow keys move the selection
}

void ListUI::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const int count = GetCount();
    int from = -1;
    int step = 0;
    // Without a selection Down starts at the first row and Up at the last. With row 2 of 5
    // selected, Down starts at 3 and goes on to 4 if 3 is refused.
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
        step = key == Qt::Key_Down ? 1 : -1;
        from = GetCurSel() < 0 ? (step > 0 ? 0 : count - 1) : GetCurSel() + step;
    } else if (key == Qt::Key_Home || key == Qt::Key_End) {
        // Home searches downwards and End upwards, so each finds the nearest usable row when the
        // outermost one is hidden or disabled.
        step = key == Qt::Key_Home ? 1 : -1;
        from = key == Qt::Key_Home ? 0 : count - 1;
    } else {
        VerticalLayoutUI::keyPressEvent(event);
        return;
    }
    // The next row in that direction that is shown and can be selected (a collapsed tree
    // node's children are not).
    for (int i = from; i >= 0 && i < count; i += step) {
        ControlUI* row = GetItemAt(i);
        // SelectItem refuses disabled rows and controls that are not rows, and the search goes on.
        // If none is left, or the start lies past either end, the selection stays and the key
        // still counts as handled.
        if (row != nullptr && row->IsVisible() && SelectItem(i, false, true)) {
            break;
        }
    }
    event->accept();
}

QString ListUI::GetClass() const {
    return QStringLiteral("ListUI");
}

bool ListUI::SelectItem(int index, bool takeFocus, bool notify) {
    // Focus is taken even if the selection is then refused.
    if (takeFocus) {
        SetFocus();
    }
    if (!SelectListRow(*this, *this, selected_, index, notify)) {
        return false;
    }
    // Also reached when the row was already selected, which brings it back into view. The pointer
    // is read after the notification, so a handler that selected another row gets that one shown.
    EnsureVisible(selected_);
    return true;
}

AttributeResult ListUI::ApplyAttribute(std::string_view key, const QString& value) {
    const AttributeResult r = applyListInfoAttribute(info_, key, value);
    // A bad value for an item attribute ends here too and is not offered to the base class.
    if (r != AttributeResult::Unknown) {
        update();
        return r;
    }
    return VerticalLayoutUI::ApplyAttribute(key, value);
}

void ListUI::OnItemAdded(ControlUI* item) {
    // Other controls may be added as well; they get no owner and SelectListRow refuses them.
    if (ListItemUI* row = AsListItem(item)) {
        row->SetOwner(this);
    }
}

} // namespace glide::toolkit
