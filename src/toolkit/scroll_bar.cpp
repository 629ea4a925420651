#include "toolkit/scroll_bar.h"

#include "toolkit/container_base.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace glide::toolkit {

namespace {

using S = ScrollBarUI;

constexpr int kDefaultThickness = 10;
constexpr int kMinThumb = 16;

constexpr std::array<AttributeEntry<S>, 9> kScrollBarAttributes{{
    {"hor", boolAttr<S, &S::SetHorizontal>},
    {"linesize", intAttr<S, &S::SetLineSize>},
    {"range", intAttr<S, &S::SetScrollRange>},
    {"thumbcolor", colorAttr<S, &S::SetThumbColor>},
    {"thumbhotcolor", colorAttr<S, &S::SetThumbHotColor>},
    {"thumbhotimage", imageAttr<S, &S::SetThumbHotImage>},
    {"thumbnormalimage", imageAttr<S, &S::SetThumbNormalImage>},
    {"thumbpushedimage", imageAttr<S, &S::SetThumbPushedImage>},
    {"value", intAttr<S, &S::SetScrollPos>},
}};
static_assert(isSortedTable(kScrollBarAttributes));

} // namespace

ScrollBarUI::ScrollBarUI() = default;

QString ScrollBarUI::GetClass() const {
    return QStringLiteral("ScrollBarUI");
}

void ScrollBarUI::SetHorizontal(bool horizontal) {
    horizontal_ = horizontal;
    update();
}

void ScrollBarUI::SetScrollRange(int range) {
    range_ = std::max(0, range);
    pos_ = std::clamp(pos_, 0, range_);
    update();
}

void ScrollBarUI::SetScrollPos(int pos) {
    pos_ = std::clamp(pos, 0, range_);
    update();
}

void ScrollBarUI::SetPageSize(int page) {
    page_ = std::max(0, page);
    update();
}

void ScrollBarUI::SetLineSize(int line) {
    line_ = std::max(1, line);
}

int ScrollBarUI::GetThickness() const {
    const int fixed = horizontal_ ? GetFixedHeight() : GetFixedWidth();
    return fixed > 0 ? fixed : kDefaultThickness;
}

void ScrollBarUI::SetThumbColor(Argb colour) {
    thumbColor_ = colour;
    update();
}

void ScrollBarUI::SetThumbHotColor(Argb colour) {
    thumbHotColor_ = colour;
    update();
}

void ScrollBarUI::SetThumbNormalImage(const QString& image) {
    thumbNormal_.Set(image);
}
void ScrollBarUI::SetThumbHotImage(const QString& image) {
    thumbHot_.Set(image);
}
void ScrollBarUI::SetThumbPushedImage(const QString& image) {
    thumbPushed_.Set(image);
}

QRect ScrollBarUI::ThumbRect() const {
    const int len = length();
    const int page = page_ > 0 ? page_ : len;
    const int thumb =
        range_ > 0 ? std::clamp(len * page / (range_ + page), std::min(kMinThumb, len), len) : len;
    const int offset = range_ > 0 ? (len - thumb) * pos_ / range_ : 0;
    return horizontal_ ? QRect(offset, 0, thumb, height()) : QRect(0, offset, width(), thumb);
}

AttributeResult ScrollBarUI::ApplyAttribute(std::string_view key, const QString& value) {
    if (const auto* entry = findAttribute(kScrollBarAttributes, key)) {
        return entry->apply(*this, value);
    }
    return ControlUI::ApplyAttribute(key, value);
}

void ScrollBarUI::PaintStatusImage(QPainter& p) {
    const QRect thumb = ThumbRect();
    const bool pushed = dragOffset_ >= 0;
    const ImageAttr& image = pushed && !thumbPushed_.empty() ? thumbPushed_
                             : IsHot() && !thumbHot_.empty() ? thumbHot_
                                                             : thumbNormal_;
    if (DrawImage(p, image, thumb)) {
        return;
    }
    const Argb colour = IsHot() || pushed ? thumbHotColor_ : thumbColor_;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(colour));
    const double r = (horizontal_ ? thumb.height() : thumb.width()) / 2.0;
    p.drawRoundedRect(QRectF(thumb).adjusted(1, 1, -1, -1), r - 1, r - 1);
    p.restore();
}

void ScrollBarUI::moveTo(int pos) {
    const int clamped = std::clamp(pos, 0, range_);
    if (clamped == pos_) {
        return;
    }
    pos_ = clamped;
    update();
    if (owner_ != nullptr) {
        const QPoint current = owner_->GetScrollPos();
        owner_->SetScrollPos(horizontal_ ? QPoint(pos_, current.y()) : QPoint(current.x(), pos_));
    } else {
        SendNotify(notify::Scroll, static_cast<WParam>(pos_));
    }
}

void ScrollBarUI::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        ControlUI::mousePressEvent(event);
        return;
    }
    const QRect thumb = ThumbRect();
    const QPoint at = event->position().toPoint();
    const int along = horizontal_ ? at.x() : at.y();
    if (thumb.contains(at)) {
        dragOffset_ = along - (horizontal_ ? thumb.left() : thumb.top());
    } else {
        const int page = std::max(line_, page_ > 0 ? page_ : length());
        moveTo(along < (horizontal_ ? thumb.left() : thumb.top()) ? pos_ - page : pos_ + page);
    }
    update();
    event->accept();
}

void ScrollBarUI::mouseMoveEvent(QMouseEvent* event) {
    if (dragOffset_ < 0) {
        ControlUI::mouseMoveEvent(event);
        return;
    }
    const QRect thumb = ThumbRect();
    const int thumbLen = horizontal_ ? thumb.width() : thumb.height();
    const int travel = length() - thumbLen;
    const QPoint at = event->position().toPoint();
    const int start = (horizontal_ ? at.x() : at.y()) - dragOffset_;
    if (travel > 0) {
        moveTo(start * range_ / travel);
    }
    event->accept();
}

void ScrollBarUI::mouseReleaseEvent(QMouseEvent* event) {
    dragOffset_ = -1;
    update();
    event->accept();
}

void ScrollBarUI::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0 || range_ == 0) {
        ControlUI::wheelEvent(event);
        return;
    }
    moveTo(pos_ + (delta > 0 ? -3 : 3) * line_);
    event->accept();
}

} // namespace glide::toolkit
