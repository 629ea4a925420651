/*
 * Implements the base control, a QWidget whose look, size and state are set by name through
 * attribute strings. A string goes from ApplyAttributeList through SetAttribute and ApplyAttribute
 * to the table, which parses the value and calls the setter. Setters store the value, then either
 * repaint this widget or ask the parent for a new layout through NeedParentUpdate. Layout
 * requests, notifications and image drawing go through the manager given by SetManager; without
 * one they do nothing. Painting runs in fixed layers from paintEvent, and the mouse and focus
 * handlers update the state those layers read before they notify.
 */
#include "toolkit/control.h"

#include "toolkit/colour_contrast.h"
#include "toolkit/container_base.h"
#include "toolkit/paint_manager.h"

#include <algorithm>

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace glide::toolkit {

namespace {

using C = ControlUI;

// The contrast below which the focus mark needs its inner ring (the usual least contrast of
// a mark that is not text).
constexpr double kFocusMarkContrast = 3.0;

// fromRgba keeps the alpha byte; the QColor constructor that takes a QRgb would ignore it and make
// the colour opaque.
QColor toQColor(Argb argb) {
    return QColor::fromRgba(argb);
}

bool isWindowFocusChange(const QFocusEvent* event) {
    // Focus that moves because the window lost or regained activation, or because a popup
    // opened, is not a focus change between controls.
    return event->reason() == Qt::ActiveWindowFocusReason ||
           event->reason() == Qt::PopupFocusReason;
}

// The value is parsed before anything is stored, so a bad rectangle leaves the control as it was.
AttributeResult applyPos(C& c, const QString& v) {
    const auto r = parseRect(v);
    if (!r) {
        return AttributeResult::BadValue;
    }
    c.SetPos(*r);
    return AttributeResult::Applied;
}

// toLongLong reads base 10 here, so "0x10" or an empty value is a BadValue and the old tag stays.
AttributeResult applyTag(C& c, const QString& v) {
    bool ok = false;
    const qlonglong tag = v.trimmed().toLongLong(&ok);
    if (!ok) {
        return AttributeResult::BadValue;
    }
    c.SetTag(static_cast<std::intptr_t>(tag));
    return AttributeResult::Applied;
}

// Keys must stay in sorted order, and the array size must change with the number of entries.
// "width" and "height" set the fixed size, while "pos" and "tag" use the parsers above.
constexpr std::array<AttributeEntry<C>, 27> kControlAttributes{{
    {"bkcolor", colorAttr<C, &C::SetBkColor>},
    {"bkimage", imageAttr<C, &C::SetBkImage>},
    {"bordercolor", colorAttr<C, &C::SetBorderColor>},
    {"borderround", sizeAttr<C, &C::SetBorderRound>},
    {"bordersize", intAttr<C, &C::SetBorderSize>},
    {"cursor", textAttr<C, &C::SetCursorName>},
    {"enabled", boolAttr<C, &C::SetEnabled>},
    {"float", boolAttr<C, &C::SetFloat>},
    {"focusbordercolor", colorAttr<C, &C::SetFocusBorderColor>},
    {"height", intAttr<C, &C::SetFixedHeight>},
    {"maxheight", intAttr<C, &C::SetMaxHeight>},
    {"maxwidth", intAttr<C, &C::SetMaxWidth>},
    {"minheight", intAttr<C, &C::SetMinHeight>},
    {"minwidth", intAttr<C, &C::SetMinWidth>},
    {"mirror", boolAttr<C, &C::SetMirror>},
    {"mouse", boolAttr<C, &C::SetMouseEnabled>},
    {"name", textAttr<C, &C::SetName>},
    {"padding", marginsAttr<C, &C::SetPadding>},
    {"pos", applyPos},
    {"tag", applyTag},
    {"text", textAttr<C, &C::SetText>},
    {"textid", textAttr<C, &C::SetTextId>},
    {"tooltip", textAttr<C, &C::SetToolTip>},
    {"tooltipid", textAttr<C, &C::SetToolTipId>},
    {"userdata", textAttr<C, &C::SetUserData>},
    {"visible", boolAttr<C, &C::SetVisible>},
    {"width", intAttr<C, &C::SetFixedWidth>},
}};
static_assert(isSortedTable(kControlAttributes));

} // namespace

// Text that does not parse leaves an empty default description, but raw_ still holds the text as
// given.
void ImageAttr::Set(const QString& raw) {
    raw_ = raw;
    desc_ = parseImageDesc(raw).value_or(ImageDesc{});
}

// Qt need not repaint on hover, because enterEvent and leaveEvent call update() themselves. With
// NoFocus neither a click nor Tab focuses the control until a different policy is set.
ControlUI::ControlUI() {
    setAttribute(Qt::WA_Hover, false);
    setFocusPolicy(Qt::NoFocus);
}

ControlUI::~ControlUI() {
    // Widgets below this one (items, scroll bars, drop-downs) are deleted after this object
    // has stopped being a ControlUI: none may call back into it.
    for (QWidget* w : findChildren<QWidget*>()) {
        // findChildren goes down through all levels, so the parent_ test picks the direct items,
        // including those inside a scrolled view, and leaves deeper ones to their own parents.
        if (auto* child = dynamic_cast<ControlUI*>(w); child != nullptr && child->parent_ == this) {
            // With parent_ null, the item's own destructor skips the ForgetItem step, which would
            // otherwise use this dead object.
            child->parent_ = nullptr;
        }
    }
    // The parent's item list holds plain pointers, so the entry has to go before this object does.
    if (parent_ != nullptr) {
        if (IContainerUI* container = parent_->GetContainer()) {
            container->ForgetItem(this);
        }
    }
    // Derived parts are already destroyed here, so a virtual call made on this pointer during
    // ReapObject reaches the ControlUI version.
    if (manager_ != nullptr) {
        manager_->ReapObject(this);
    }
}

QString ControlUI::GetClass() const {
    return QStringLiteral("ControlUI");
}

// name_ changes before RenameControl runs, so the old name is saved first and passed along. Until
// the control is attached the manager is not told of the rename.
void ControlUI::SetName(const QString& name) {
    if (name == name_) {
        return;
    }
    const QString old = name_;
    name_ = name;
    setObjectName(name);
    if (manager_ != nullptr && attached_) {
        manager_->RenameControl(this, old);
    }
}

// Leaving one manager for another reaps the control from the old one while manager_ still points
// to it. The items are passed on before InitControl runs for this control. A null manager detaches
// the control, and nothing is initialised.
void ControlUI::SetManager(PaintManagerUI* manager, ControlUI* parent, bool init) {
    if (manager_ != nullptr && manager_ != manager) {
        manager_->ReapObject(this);
    }
    manager_ = manager;
    parent_ = parent;
    if (IContainerUI* container = GetContainer()) {
        container->SetItemsManager(manager, init);
    }
    if (init && manager != nullptr) {
        manager->InitControl(this);
    }
}

// Searches depth first, testing the control itself before its items. If several controls share a
// name, the first in item order is returned.
ControlUI* ControlUI::FindSubControl(const QString& name) {
    if (name_ == name) {
        return this;
    }
    if (IContainerUI* container = GetContainer()) {
        for (int i = 0; i < container->GetCount(); ++i) {
            if (ControlUI* found = container->GetItemAt(i)->FindSubControl(name)) {
                return found;
            }
        }
    }
    return nullptr;
}

void ControlUI::SetText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    update();
}

void ControlUI::SetToolTip(const QString& tip) {
    toolTip_ = tip;
    setToolTip(tip);
}

// visible_ and internVisible_ are separate switches, and the widget shows when both are on. After
// SetVisible(false), SetInternVisible(true) therefore still leaves it hidden. A change asks the
// parent for a layout, since the space taken may differ.
void ControlUI::SetVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    applyQtVisibility();
    NeedParentUpdate();
}

void ControlUI::SetInternVisible(bool visible) {
    if (visible == internVisible_) {
        return;
    }
    internVisible_ = visible;
    applyQtVisibility();
    NeedParentUpdate();
}

void ControlUI::applyQtVisibility() {
    // A control without a parent widget is not in a window yet; showing it would make it a
    // window of its own.
    if (parentWidget() != nullptr) {
        // The qualified call goes straight to QWidget and bypasses any override of setVisible.
        QWidget::setVisible(visible_ && internVisible_);
    }
}

// hot_ and pushed_ are cleared here because a disabled widget gets no mouse release that could end
// the pushed state.
void ControlUI::SetEnabled(bool enabled) {
    enabled_ = enabled;
    QWidget::setEnabled(enabled);
    if (!enabled) {
        hot_ = false;
        pushed_ = false;
    }
    update();
}

void ControlUI::SetMouseEnabled(bool enabled) {
    mouseEnabled_ = enabled;
    applyMouseTransparency();
}

// Combines the control's own flag with the parent's mouse-child flag, so it must run again when
// either changes. For example, with mouseEnabled_ true but the parent's flag off, the control
// turns transparent and the click lands on the container. The attribute covers the widgets inside
// the control too.
void ControlUI::applyMouseTransparency() {
    const IContainerUI* container = parent_ != nullptr ? parent_->GetContainer() : nullptr;
    const bool parentBlocks = container != nullptr && !container->IsMouseChildEnabled();
    setAttribute(Qt::WA_TransparentForMouseEvents, !mouseEnabled_ || parentBlocks);
}

// Also true when a widget inside this one has the focus, such as an embedded editor. PaintBorder
// uses this wider test, while PaintFocusMark asks for hasFocus().
bool ControlUI::IsFocused() const {
    return hasFocus() || isAncestorOf(QApplication::focusWidget());
}

// A hidden or disabled control cannot take the focus; the widget in the same window that has it
// loses it instead. OtherFocusReason makes focusInEvent clear keyboardFocus_, so focus set from
// code shows no focus mark.
void ControlUI::SetFocus() {
    if (!isVisible() || !isEnabled()) {
        if (QWidget* current = QApplication::focusWidget();
            current != nullptr && current->window() == window()) {
            current->clearFocus();
        }
        return;
    }
    setFocus(Qt::OtherFocusReason);
}

// The flag changes first, then the item moves to its new host widget, and last the parent is asked
// for a layout, which then finds the item in the right place.
void ControlUI::SetFloat(bool isFloat) {
    if (isFloat == float_) {
        return;
    }
    float_ = isFloat;
    if (parent_ != nullptr) {
        if (IContainerUI* container = parent_->GetContainer()) {
            container->RehostItem(this);
        }
    }
    NeedParentUpdate();
}

// Returns the unmirrored position in the parent control's coordinates. Mirroring is its own
// inverse: with an axis of 199, a 50 wide control placed at 10 (right edge 59) sits at 140, and
// its right edge 189 gives 10 again. If the host is a widget inside the parent, such as the
// scrolled view, its offset is added.
QRect ControlUI::GetPos() const {
    QRect r = geometry();
    if (mirrorAxis_) {
        r.moveLeft(*mirrorAxis_ - r.right());
    }
    QWidget* host = parentWidget();
    if (parent_ != nullptr && host != nullptr && host != parent_ && parent_->isAncestorOf(host)) {
        r.translate(host->mapTo(parent_, QPoint(0, 0)));
    }
    return r;
}

// The size also becomes the fixed size, so it still counts in EstimateSize when the control does
// not float. A width or height of 0 there means not fixed.
void ControlUI::SetPos(const QRect& pos) {
    floatPos_ = pos;
    fixedWidth_ = std::max(0, pos.width());
    fixedHeight_ = std::max(0, pos.height());
    placeFloat();
    NeedParentUpdate();
}

// floatPos_ follows the new width, so a floating control is resized at once. Its unmirrored left
// edge stays put, which is the right edge on screen when mirrored.
void ControlUI::SetFixedWidth(int width) {
    fixedWidth_ = std::max(0, width);
    floatPos_.setWidth(fixedWidth_);
    placeFloat();
    NeedParentUpdate();
}

void ControlUI::SetFixedHeight(int height) {
    fixedHeight_ = std::max(0, height);
    floatPos_.setHeight(fixedHeight_);
    placeFloat();
    NeedParentUpdate();
}

// The geometry of a control that does not float is left alone here. floatPos_ is kept unmirrored,
// and the mirroring is applied to a copy, so repeated calls do not flip it back.
void ControlUI::placeFloat() {
    if (!float_) {
        return;
    }
    QRect r = floatPos_;
    if (mirrorAxis_) {
        r.moveLeft(*mirrorAxis_ - r.right());
    }
    setGeometry(r);
}

// Turning mirroring off pins the direction to left to right, which DrawImage also follows through
// isRightToLeft().
void ControlUI::SetMirror(bool mirror) {
    if (mirror) {
        unsetLayoutDirection(); // the parent's direction again
    } else {
        setLayoutDirection(Qt::LeftToRight);
    }
    NeedUpdate();
}

void ControlUI::SetMinWidth(int width) {
    minWidth_ = std::max(0, width);
    NeedParentUpdate();
}

void ControlUI::SetMaxWidth(int width) {
    maxWidth_ = std::max(0, width);
    NeedParentUpdate();
}

void ControlUI::SetMinHeight(int height) {
    minHeight_ = std::max(0, height);
    NeedParentUpdate();
}

void ControlUI::SetMaxHeight(int height) {
    maxHeight_ = std::max(0, height);
    NeedParentUpdate();
}

void ControlUI::SetPadding(const QMargins& padding) {
    padding_ = padding;
    NeedParentUpdate();
}

// A fixed size of 0 means take what is available: a fixed width of 80 and no fixed height in 300 x
// 24 gives 80 x 24. The minimum and maximum sizes are not applied here.
QSize ControlUI::EstimateSize(const QSize& available) const {
    return {fixedWidth_ > 0 ? fixedWidth_ : available.width(),
            fixedHeight_ > 0 ? fixedHeight_ : available.height()};
}

void ControlUI::SetBkColor(Argb colour) {
    bkColor_ = colour;
    update();
}

void ControlUI::SetBorderColor(Argb colour) {
    borderColor_ = colour;
    update();
}

void ControlUI::SetFocusBorderColor(Argb colour) {
    focusBorderColor_ = colour;
    update();
}

// A repaint is enough, since PaintBorder draws the line inside rect() and the control's size does
// not change.
void ControlUI::SetBorderSize(int size) {
    borderSize_ = std::max(0, size);
    update();
}

// These are whole corner sizes; painting halves them to get radii, so 8 x 8 gives a radius of 4.
void ControlUI::SetBorderRound(const QSize& round) {
    borderRound_ = round;
    update();
}

void ControlUI::SetBkImage(const QString& image) {
    bkImage_.Set(image);
    update();
}

// Case and outer spaces do not matter. An empty or unknown name removes the control's own cursor,
// so the parent's shows.
void ControlUI::SetCursorName(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("hand")) {
        setCursor(Qt::PointingHandCursor);
    } else if (n == QLatin1String("ibeam")) {
        setCursor(Qt::IBeamCursor);
    } else if (n == QLatin1String("sizewe")) {
        setCursor(Qt::SizeHorCursor);
    } else if (n == QLatin1String("sizens")) {
        setCursor(Qt::SizeVerCursor);
    } else {
        unsetCursor();
    }
}

AttributeResult ControlUI::SetAttribute(const QString& name, const QString& value) {
    return ApplyAttribute(attributeKey(name), value);
}

// A list that cannot be parsed applies nothing. Otherwise a failed pair does not stop the later
// ones, and the first failure is returned: Applied, Unknown, BadValue gives Unknown. Order matters
// where attributes overlap, as a "pos" after "width" replaces the fixed width.
AttributeResult ControlUI::ApplyAttributeList(const QString& list) {
    const auto pairs = parseAttributeList(list);
    if (!pairs) {
        return AttributeResult::BadValue;
    }
    AttributeResult result = AttributeResult::Applied;
    for (const auto& [name, value] : *pairs) {
        const AttributeResult r = SetAttribute(name, value);
        if (r != AttributeResult::Applied && result == AttributeResult::Applied) {
            result = r;
        }
    }
    return result;
}

AttributeResult ControlUI::ApplyAttribute(std::string_view key, const QString& value) {
    const auto* entry = findAttribute(kControlAttributes, key);
    return entry != nullptr ? entry->apply(*this, value) : AttributeResult::Unknown;
}

void ControlUI::NeedUpdate() {
    if (manager_ != nullptr) {
        manager_->NeedUpdate();
    }
}

// The parent decides the place and size of its items, so changes to them are reported there; a
// control without a parent asks for itself.
void ControlUI::NeedParentUpdate() {
    if (parent_ != nullptr) {
        parent_->NeedUpdate();
    } else {
        NeedUpdate();
    }
}

// The event handlers below call this last, when their flags are already up to date for whoever
// receives the notification.
void ControlUI::SendNotify(const QString& type, WParam wParam, LParam lParam) {
    if (manager_ != nullptr) {
        manager_->SendNotify(this, type, wParam, lParam);
    }
}

// A new direction moves the items and the pictures, so it needs both a layout and a repaint.
void ControlUI::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) {
        NeedUpdate();
        update();
    }
    QWidget::changeEvent(event);
}

// Later layers cover earlier ones, so the focus mark comes last and stays visible over the border
// and text.
void ControlUI::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    PaintBkColor(p);
    PaintBkImage(p);
    PaintStatusImage(p);
    PaintText(p);
    PaintBorder(p);
    PaintFocusMark(p);
}

void ControlUI::PaintFocusMark(QPainter& p) {
    // Only for focus the keyboard moved here (Tab): a click shows where it went anyway.
    if (!keyboardFocus_ || !hasFocus() || manager_ == nullptr) {
        return;
    }
    const Argb colour = manager_->GetWindowAttributes().focusColor;
    // A focus colour with zero alpha turns the mark off.
    if ((colour >> 24) == 0) {
        return;
    }
    p.save();
    QPen pen(toQColor(colour));
    pen.setWidth(2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2 pixel pen is centred on the line, so an inset of 1 keeps the whole stroke inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // isEmpty() is true if either side is 0 or less, and the mark then gets its own radius of 4.
    const QSizeF round = borderRound_.isEmpty() ? QSizeF(8, 8) : QSizeF(borderRound_);
    p.drawRoundedRect(r, round.width() / 2.0, round.height() / 2.0);
    // A control filled in about the mark's own colour (a window's main button, a selected
    // tab) would hide it: a second ring inside, in the ink that stands out there, shows it.
    const Argb bk = ShownBkColor();
    // The contrast is tested for fully opaque backgrounds; through a translucent one, the colour
    // seen also depends on what lies below.
    if ((bk >> 24) == 0xFF && contrastRatio(colour, bk) < kFocusMarkContrast) {
        pen.setColor(toQColor(contrastingInk(bk)));
        p.setPen(pen);
        // The outer ring covers pixels 0 to 2 from the edge and this one 3 to 5, leaving a 1 pixel
        // gap. The radius shrinks with the inset, 4 to 1 by default, and is held at 0 for small
        // corners.
        p.drawRoundedRect(r.adjusted(3, 3, -3, -3), std::max(0.0, round.width() / 2.0 - 3),
                          std::max(0.0, round.height() / 2.0 - 3));
    }
    p.restore();
}

void ControlUI::PaintBkColor(QPainter& p) {
    FillBackground(p, ShownBkColor());
}

// With rounding, the corners outside the curve stay unpainted and show what is behind the control.
void ControlUI::FillBackground(QPainter& p, Argb colour) const {
    if ((colour >> 24) == 0) {
        return;
    }
    if (borderRound_.width() > 0 || borderRound_.height() > 0) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(colour));
        p.drawRoundedRect(QRectF(rect()), borderRound_.width() / 2.0, borderRound_.height() / 2.0);
        p.restore();
        return;
    }
    p.fillRect(rect(), toQColor(colour));
}

void ControlUI::PaintBkImage(QPainter& p) {
    DrawImage(p, bkImage_);
}

// Empty in the base class; it marks the layer between the background image and the text.
void ControlUI::PaintStatusImage(QPainter& /*p*/) {
}

void ControlUI::PaintText(QPainter& /*p*/) {
}

void ControlUI::PaintBorder(QPainter& p) {
    // The focus colour replaces the normal one if it has any alpha; otherwise the border looks the
    // same with or without focus.
    const Argb colour =
        IsFocused() && (focusBorderColor_ >> 24) != 0 ? focusBorderColor_ : borderColor_;
    if (borderSize_ <= 0 || (colour >> 24) == 0) {
        return;
    }
    p.save();
    QPen pen(toQColor(colour));
    pen.setWidth(borderSize_);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Half the pen width keeps the stroke inside the widget: a size of 3 insets the line by 1.5,
    // so it covers 0 to 3.
    const double half = borderSize_ / 2.0;
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    if (borderRound_.width() > 0 || borderRound_.height() > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.drawRoundedRect(r, borderRound_.width() / 2.0, borderRound_.height() / 2.0);
    } else {
        p.drawRect(r);
    }
    p.restore();
}

bool ControlUI::DrawImage(QPainter& p, const ImageAttr& image) {
    return DrawImage(p, image, rect());
}

// Returns false without drawing when there is no image or no manager. An image without a
// destination rectangle is passed on unchanged in either direction.
bool ControlUI::DrawImage(QPainter& p, const ImageAttr& image, const QRect& bounds) {
    if (image.empty() || manager_ == nullptr) {
        return false;
    }
    if (isRightToLeft() && image.desc().dest) {
        // Right to left a picture keeps its drawing but takes the mirrored place (a check box
        // at the right of its text).
        ImageDesc mirrored = image.desc();
        QRect& d = *mirrored.dest;
        // In bounds 100 wide, a 16 wide picture at 0 moves to 84. The change is made to a copy, so
        // the stored description still fits left to right.
        d.moveLeft(bounds.width() - d.left() - d.width());
        return manager_->DrawImage(p, mirrored, bounds);
    }
    return manager_->DrawImage(p, image.desc(), bounds);
}

void ControlUI::SetPushed(bool pushed) {
    if (pushed != pushed_) {
        pushed_ = pushed;
        update();
    }
}

// enterNotified_ records that MouseEnter was sent, so that leaveEvent sends MouseLeave as its
// counterpart. A disabled control neither turns hot nor notifies.
void ControlUI::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (!isEnabled()) {
        return;
    }
    hot_ = true;
    update();
    enterNotified_ = true;
    SendNotify(notify::MouseEnter);
}

// Without this reset a control hidden while hot or pushed would still be drawn that way when shown
// again. enterNotified_ is left alone, so a later leave event can still notify.
void ControlUI::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    hot_ = false;
    pushed_ = false;
}

void ControlUI::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hot_ = false;
    update();
    if (enterNotified_) {
        // The flag is cleared even if the control was disabled in the meantime, in which case no
        // MouseLeave is sent.
        enterNotified_ = false;
        if (isEnabled()) {
            SendNotify(notify::MouseLeave);
        }
    }
}

// A window or popup focus change leaves keyboardFocus_ as it was, so a mark shown before switching
// windows comes back afterwards. The repaint is needed in both cases, because the border and the
// mark depend on the focus.
void ControlUI::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (!isWindowFocusChange(event)) {
        keyboardFocus_ = event->reason() == Qt::TabFocusReason ||
                         event->reason() == Qt::BacktabFocusReason ||
                         event->reason() == Qt::ShortcutFocusReason;
    }
    update();
    if (!isWindowFocusChange(event)) {
        SendNotify(notify::SetFocus);
    }
}

// keyboardFocus_ is not reset here; the mark goes away because PaintFocusMark also tests
// hasFocus().
void ControlUI::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
    if (!isWindowFocusChange(event)) {
        SendNotify(notify::KillFocus);
    }
}

} // namespace glide::toolkit

namespace glide::toolkit {

// A notification without a sender gives an empty name.
QString TNotifyUI::senderName() const {
    return sender != nullptr ? sender->GetName() : QString();
}

} // namespace glide::toolkit
