/*
 * Draws a push button from its state images and colours and turns mouse and key input into one
 * action. The mouse handlers keep captured_ and the pushed flag in step; painting reads the
 * pushed, hot, focused and enabled states to pick an image, a background and a text colour. A left
 * press and release over the button, or a press of Space, Return or Enter, ends in Activate, which
 * is virtual so that a subclass can add to the click. Attribute keys not in the button's own table
 * go on to the label.
 */
#include "toolkit/button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace glide::toolkit {

namespace {

using B = ButtonUI;

// Keys stay in sorted order: the static_assert below stops the build when a new entry goes in at
// the wrong place.
constexpr std::array<AttributeEntry<B>, 12> kButtonAttributes{{
    {"disabledimage", imageAttr<B, &B::SetDisabledImage>},
    {"focusedimage", imageAttr<B, &B::SetFocusedImage>},
    {"focusedtextcolor", colorAttr<B, &B::SetFocusedTextColor>},
    {"foreimage", imageAttr<B, &B::SetForeImage>},
    {"hotbkcolor", colorAttr<B, &B::SetHotBkColor>},
    {"hotforeimage", imageAttr<B, &B::SetHotForeImage>},
    {"hotimage", imageAttr<B, &B::SetHotImage>},
    {"hottextcolor", colorAttr<B, &B::SetHotTextColor>},
    {"normalimage", imageAttr<B, &B::SetNormalImage>},
    {"pushedbkcolor", colorAttr<B, &B::SetPushedBkColor>},
    {"pushedimage", imageAttr<B, &B::SetPushedImage>},
    {"pushedtextcolor", colorAttr<B, &B::SetPushedTextColor>},
}};
static_assert(isSortedTable(kButtonAttributes));

} // namespace

ButtonUI::ButtonUI() {
    setFocusPolicy(Qt::StrongFocus);
    SetAlign(HAlign::Center);
}

QString ButtonUI::GetClass() const {
    return QStringLiteral("ButtonUI");
}

// The false result also matters to overrides: ComboUI::Activate leaves its list closed when this
// refuses.
bool ButtonUI::Activate() {
    if (!isEnabled() || !IsVisible()) {
        return false;
    }
    SendNotify(notify::Click);
    return true;
}

void ButtonUI::SetNormalImage(const QString& image) {
    normal_.Set(image);
    update();
}

void ButtonUI::SetHotImage(const QString& image) {
    hot_.Set(image);
    update();
}

void ButtonUI::SetPushedImage(const QString& image) {
    pushed_.Set(image);
    update();
}

void ButtonUI::SetFocusedImage(const QString& image) {
    focused_.Set(image);
    update();
}

void ButtonUI::SetDisabledImage(const QString& image) {
    disabled_.Set(image);
    update();
}

void ButtonUI::SetForeImage(const QString& image) {
    fore_.Set(image);
    update();
}

void ButtonUI::SetHotForeImage(const QString& image) {
    hotFore_.Set(image);
    update();
}

void ButtonUI::SetHotBkColor(Argb colour) {
    hotBkColor_ = colour;
}
void ButtonUI::SetPushedBkColor(Argb colour) {
    pushedBkColor_ = colour;
}
void ButtonUI::SetHotTextColor(Argb colour) {
    hotTextColor_ = colour;
}
void ButtonUI::SetPushedTextColor(Argb colour) {
    pushedTextColor_ = colour;
}
void ButtonUI::SetFocusedTextColor(Argb colour) {
    focusedTextColor_ = colour;
}

AttributeResult ButtonUI::ApplyAttribute(std::string_view key, const QString& value) {
    if (const auto* entry = findAttribute(kButtonAttributes, key)) {
        return entry->apply(*this, value);
    }
    return LabelUI::ApplyAttribute(key, value);
}

// A pushed button without a pushed colour takes the hot colour, even when it is not hot. With
// neither set, or while disabled, the plain background shows; 0 stands for no state colour here.
Argb ButtonUI::ShownBkColor() const {
    const Argb state = IsPushed() && hasColour(pushedBkColor_)             ? pushedBkColor_
                       : (IsPushed() || IsHot()) && hasColour(hotBkColor_) ? hotBkColor_
                                                                           : 0;
    return isEnabled() && state != 0 ? state : GetBkColor();
}

// The tests run from the strongest state to the weakest, so a button that is pushed and hot but
// has no pushed image shows the hot one before falling back to normal.
const ImageAttr& ButtonUI::StateImage() const {
    if (!isEnabled()) {
        return disabled_.empty() ? normal_ : disabled_;
    }
    if (IsPushed() && !pushed_.empty()) {
        return pushed_;
    }
    if (IsHot() && !hot_.empty()) {
        return hot_;
    }
    if (IsFocused() && !focused_.empty()) {
        return focused_;
    }
    return normal_;
}

// The foreground goes on second so that it lies over the state image; a hot foreground replaces
// the plain one and is not added to it.
void ButtonUI::PaintStatusImage(QPainter& p) {
    DrawImage(p, StateImage());
    if (isEnabled() && IsHot() && !hotFore_.empty()) {
        DrawImage(p, hotFore_);
    } else {
        DrawImage(p, fore_);
    }
}

// A state without a colour falls through to the next, so a pushed button can end up with the hot
// or focused colour. Disabled skips all three.
Argb ButtonUI::CurrentTextColor() const {
    if (isEnabled()) {
        if (IsPushed() && hasColour(pushedTextColor_)) {
            return pushedTextColor_;
        }
        if (IsHot() && hasColour(hotTextColor_)) {
            return hotTextColor_;
        }
        if (IsFocused() && hasColour(focusedTextColor_)) {
            return focusedTextColor_;
        }
    }
    return LabelUI::CurrentTextColor();
}

void ButtonUI::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        LabelUI::mousePressEvent(event);
        return;
    }
    // Move and release act only when this is set, so a drag begun elsewhere does not push or click
    // this button.
    captured_ = true;
    SetPushed(true);
    event->accept();
}

void ButtonUI::mouseMoveEvent(QMouseEvent* event) {
    if (!captured_) {
        LabelUI::mouseMoveEvent(event);
        return;
    }
    // Pushed while the cursor stays over the button; releasing elsewhere clicks nothing.
    SetPushed(rect().contains(event->position().toPoint()));
    event->accept();
}

void ButtonUI::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !captured_) {
        LabelUI::mouseReleaseEvent(event);
        return;
    }
    // Both flags are cleared before Activate, so a click handler finds the button already
    // released.
    captured_ = false;
    SetPushed(false);
    event->accept();
    if (rect().contains(event->position().toPoint())) {
        Activate();
    }
}

void ButtonUI::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        // A held key repeats; the repeats are accepted but ignored, so one long press gives one
        // click.
        if (!event->isAutoRepeat()) {
            Activate();
        }
        event->accept();
        return;
    }
    LabelUI::keyPressEvent(event);
}

} // namespace glide::toolkit
