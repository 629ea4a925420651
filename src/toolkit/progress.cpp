#include "toolkit/progress.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

namespace glide::toolkit {

namespace {

using P = ProgressUI;

constexpr std::array<AttributeEntry<P>, 7> kProgressAttributes{{
    {"forecolor", colorAttr<P, &P::SetForeColor>},
    {"foreimage", imageAttr<P, &P::SetForeImage>},
    {"hor", boolAttr<P, &P::SetHorizontal>},
    {"isstretchfore", boolAttr<P, &P::SetStretchForeImage>},
    {"max", intAttr<P, &P::SetMaxValue>},
    {"min", intAttr<P, &P::SetMinValue>},
    {"value", intAttr<P, &P::SetValue>},
}};
static_assert(isSortedTable(kProgressAttributes));

} // namespace

ProgressUI::ProgressUI() {
    SetAlign(HAlign::Center);
}

QString ProgressUI::GetClass() const {
    return QStringLiteral("ProgressUI");
}

void ProgressUI::SetHorizontal(bool horizontal) {
    horizontal_ = horizontal;
    update();
}

void ProgressUI::SetMinValue(int value) {
    min_ = value;
    max_ = std::max(max_, min_);
    update();
}

void ProgressUI::SetMaxValue(int value) {
    max_ = value;
    min_ = std::min(min_, max_);
    update();
}

void ProgressUI::SetValue(int value) {
    value_ = value;
    update();
}

void ProgressUI::SetForeImage(const QString& image) {
    fore_.Set(image);
    update();
}

void ProgressUI::SetForeColor(Argb colour) {
    foreColor_ = colour;
    update();
}

void ProgressUI::SetStretchForeImage(bool stretch) {
    stretchFore_ = stretch;
    update();
}

AttributeResult ProgressUI::ApplyAttribute(std::string_view key, const QString& value) {
    if (const auto* entry = findAttribute(kProgressAttributes, key)) {
        return entry->apply(*this, value);
    }
    return LabelUI::ApplyAttribute(key, value);
}

QRect ProgressUI::FillRect(const QRect& track) const {
    const double span = max_ > min_ ? double(GetValue() - min_) / double(max_ - min_) : 0.0;
    if (horizontal_) {
        const int w = static_cast<int>(std::lround(track.width() * span));
        // Right to left the bar fills from the right.
        return QRect(isRightToLeft() ? track.right() + 1 - w : track.left(), track.top(), w,
                     track.height());
    }
    const int h = static_cast<int>(std::lround(track.height() * span));
    return QRect(track.left(), track.bottom() + 1 - h, track.width(), h);
}

void ProgressUI::PaintStatusImage(QPainter& p) {
    const QRect fill = FillRect(rect());
    if (fill.isEmpty()) {
        return;
    }
    if ((foreColor_ >> 24) != 0) {
        p.fillRect(fill, QColor::fromRgba(foreColor_));
    }
    if (stretchFore_) {
        DrawImage(p, fore_, fill);
        return;
    }
    p.save();
    p.setClipRect(fill);
    DrawImage(p, fore_);
    p.restore();
}

} // namespace glide::toolkit
