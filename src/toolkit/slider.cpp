#include "toolkit/slider.h"

#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace glide::toolkit {

namespace {

using S = SliderUI;

constexpr std::array<AttributeEntry<S>, 5> kSliderAttributes{{
    {"step", intAttr<S, &S::SetChangeStep>},
    {"thumbhotimage", imageAttr<S, &S::SetThumbHotImage>},
    {"thumbimage", imageAttr<S, &S::SetThumbImage>},
    {"thumbpushedimage", imageAttr<S, &S::SetThumbPushedImage>},
    {"thumbsize", sizeAttr<S, &S::SetThumbSize>},
}};
static_assert(isSortedTable(kSliderAttributes));

} // namespace

SliderUI::SliderUI() {
    setFocusPolicy(Qt::StrongFocus); // Tab reaches it, the arrow keys move it
    SetText({});
}

QString SliderUI::GetClass() const {
    return QStringLiteral("SliderUI");
}

void SliderUI::SetChangeStep(int step) {
    step_ = std::max(1, step);
}

void SliderUI::SetThumbSize(const QSize& size) {
    thumbSize_ = size;
    update();
}

void SliderUI::SetThumbImage(const QString& image) {
    thumb_.Set(image);
    update();
}

void SliderUI::SetThumbHotImage(const QString& image) {
    thumbHot_.Set(image);
}
void SliderUI::SetThumbPushedImage(const QString& image) {
    thumbPushed_.Set(image);
}

QRect SliderUI::track() const {
    // The thumb's centre travels over the control less half a thumb at either end.
    if (IsHorizontal()) {
        return QRect(thumbSize_.width() / 2, 0, std::max(0, width() - thumbSize_.width()),
                     height());
    }
    return QRect(0, thumbSize_.height() / 2, width(), std::max(0, height() - thumbSize_.height()));
}

QRect SliderUI::GetThumbRect() const {
    const QRect t = track();
    const int span = GetMaxValue() - GetMinValue();
    const double f = span > 0 ? double(GetValue() - GetMinValue()) / span : 0.0;
    if (IsHorizontal()) {
        const int along = int(std::lround(f * t.width()));
        const int cx = isRightToLeft() ? t.right() + 1 - along : t.left() + along;
        return QRect(cx - thumbSize_.width() / 2, (height() - thumbSize_.height()) / 2,
                     thumbSize_.width(), thumbSize_.height());
    }
    const int cy = t.bottom() + 1 - int(std::lround(f * t.height()));
    return QRect((width() - thumbSize_.width()) / 2, cy - thumbSize_.height() / 2,
                 thumbSize_.width(), thumbSize_.height());
}

int SliderUI::ValueAt(const QPoint& point) const {
    const QRect t = track();
    const int span = GetMaxValue() - GetMinValue();
    const int length = IsHorizontal() ? t.width() : t.height();
    if (length <= 0 || span <= 0) {
        return GetMinValue();
    }
    const int offset = !IsHorizontal()  ? t.bottom() + 1 - point.y()
                       : isRightToLeft() ? t.right() + 1 - point.x()
                                         : point.x() - t.left();
    const double f = std::clamp(double(offset) / length, 0.0, 1.0);
    const int raw = GetMinValue() + int(std::lround(f * span));
    const int stepped = GetMinValue() + (raw - GetMinValue() + step_ / 2) / step_ * step_;
    return std::clamp(stepped, GetMinValue(), GetMaxValue());
}

AttributeResult SliderUI::ApplyAttribute(std::string_view key, const QString& value) {
    if (const auto* entry = findAttribute(kSliderAttributes, key)) {
        return entry->apply(*this, value);
    }
    return ProgressUI::ApplyAttribute(key, value);
}

void SliderUI::PaintStatusImage(QPainter& p) {
    ProgressUI::PaintStatusImage(p);
    const QRect thumb = GetThumbRect();
    const ImageAttr& image = dragging_ && !thumbPushed_.empty() ? thumbPushed_
                             : IsHot() && !thumbHot_.empty()    ? thumbHot_
                                                                : thumb_;
    if (DrawImage(p, image, thumb)) {
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(isEnabled() ? QColor(0xF0, 0xF0, 0xF0) : QColor(0xC0, 0xC0, 0xC0));
    p.drawEllipse(QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5));
    p.restore();
}

void SliderUI::moveTo(int value) {
    const int clamped = std::clamp(value, GetMinValue(), GetMaxValue());
    if (clamped == GetValue()) {
        return;
    }
    SetValue(clamped);
    SendNotify(notify::MoveValueChanged, static_cast<WParam>(clamped));
}

void SliderUI::stepBy(int steps) {
    const int before = GetValue();
    SetValue(std::clamp(before + steps * step_, GetMinValue(), GetMaxValue()));
    if (GetValue() != before) {
        SendNotify(notify::ValueChanged, static_cast<WParam>(GetValue()));
    }
}

void SliderUI::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        ProgressUI::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    pressValue_ = GetValue();
    const QPoint at = event->position().toPoint();
    if (!GetThumbRect().contains(at)) {
        moveTo(ValueAt(at));
    }
    event->accept();
}

void SliderUI::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        ProgressUI::mouseMoveEvent(event);
        return;
    }
    moveTo(ValueAt(event->position().toPoint()));
    event->accept();
}

void SliderUI::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) {
        ProgressUI::mouseReleaseEvent(event);
        return;
    }
    moveTo(ValueAt(event->position().toPoint()));
    dragging_ = false;
    update();
    event->accept();
    if (GetValue() != pressValue_) {
        SendNotify(notify::ValueChanged, static_cast<WParam>(GetValue()));
    }
}

void SliderUI::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        ProgressUI::wheelEvent(event);
        return;
    }
    stepBy(delta > 0 ? 1 : -1);
    event->accept();
}

void SliderUI::keyPressEvent(QKeyEvent* event) {
    // The arrow towards the bar's start lowers the value (the left one, or right to left the
    // right one).
    const bool mirrored = IsHorizontal() && isRightToLeft();
    switch (event->key()) {
    case Qt::Key_Left:
        stepBy(mirrored ? 1 : -1);
        break;
    case Qt::Key_Right:
        stepBy(mirrored ? -1 : 1);
        break;
    case Qt::Key_Down:
        stepBy(-1);
        break;
    case Qt::Key_Up:
        stepBy(1);
        break;
    default:
        ProgressUI::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace glide::toolkit
