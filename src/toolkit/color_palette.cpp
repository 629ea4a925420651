/*
 * Lets the user pick a colour as hue, saturation and value, which are the stored state; the ARGB
 * colour is computed from them on demand. A press decides whether the field or the bar is being
 * dragged, and pick turns that and later cursor positions into new values, repaints and notifies.
 * Painting and picking both take their geometry from PalletRect and BarRect, so the marks stay
 * under the cursor. The field image is cached, as filling it costs one colour conversion per
 * pixel.
 */
#include "toolkit/color_palette.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace glide::toolkit {

namespace {

using P = ColorPaletteUI;

// Pixels between the field and the bar; a press there starts no drag.
constexpr int kGap = 4;

constexpr std::array<AttributeEntry<P>, 3> kPaletteAttributes{{
    {"barheight", intAttr<P, &P::SetBarHeight>},
    {"palletheight", intAttr<P, &P::SetPalletHeight>},
    {"thumbimage", imageAttr<P, &P::SetThumbImage>},
}};
static_assert(isSortedTable(kPaletteAttributes));

} // namespace

ColorPaletteUI::ColorPaletteUI() {
    setFocusPolicy(Qt::ClickFocus);
}

QString ColorPaletteUI::GetClass() const {
    return QStringLiteral("ColorPaletteUI");
}

Argb ColorPaletteUI::GetSelectColor() const {
    return QColor::fromHsvF(hue_ / 360.0f, float(sat_), float(val_)).rgb() | 0xFF000000u;
}

void ColorPaletteUI::SetSelectColor(Argb colour) {
    const QColor c = QColor::fromRgb(colour | 0xFF000000u);
    float h = 0;
    float s = 0;
    float v = 0;
    c.getHsvF(&h, &s, &v);
    // Greys have no hue and getHsvF gives -1 for them, so the old hue stays and the thumb does not
    // jump sideways. Rounding can reach 360 (0.999 * 360 = 359.64), which is clamped to 359.
    hue_ = h < 0 ? hue_ : std::clamp(int(std::lround(h * 360.0f)), 0, 359);
    sat_ = s;
    val_ = v;
    update();
}

void ColorPaletteUI::SetPalletHeight(int height) {
    palletHeight_ = std::max(0, height);
    update();
}

void ColorPaletteUI::SetBarHeight(int height) {
    barHeight_ = std::max(0, height);
    update();
}

void ColorPaletteUI::SetThumbImage(const QString& image) {
    thumb_.Set(image);
}

QRect ColorPaletteUI::PalletRect() const {
    // With no set height the field takes what the bar and gap leave: a control 200 high with a bar
    // of 12 gives 200 - 12 - 4 = 184. BarRect then starts at 188 and ends on the last row.
    const int h = palletHeight_ > 0 ? palletHeight_ : std::max(0, height() - barHeight_ - kGap);
    return QRect(0, 0, width(), std::min(h, height()));
}

QRect ColorPaletteUI::BarRect() const {
    const QRect pallet = PalletRect();
    return QRect(0, pallet.bottom() + 1 + kGap, width(), barHeight_);
}

AttributeResult ColorPaletteUI::ApplyAttribute(std::string_view key, const QString& value) {
    if (const auto* entry = findAttribute(kPaletteAttributes, key)) {
        return entry->apply(*this, value);
    }
    return ControlUI::ApplyAttribute(key, value);
}

void ColorPaletteUI::PaintStatusImage(QPainter& p) {
    const QRect pallet = PalletRect();
    // Sizes of 0 and 1 are skipped because the saturation step below divides by the height less
    // one.
    if (pallet.width() > 1 && pallet.height() > 1) {
        // The field depends only on its size and on the value, so moving the thumb reuses it.
        // fieldValue_ starts at -1, outside 0..1, which forces the first fill.
        if (field_.size() != pallet.size() || fieldValue_ != val_) {
            field_ = QImage(pallet.size(), QImage::Format_RGB32);
            for (int y = 0; y < field_.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(field_.scanLine(y));
                // The top row has saturation 1 and the bottom row 0; pick uses the same scale.
                const float s = 1.0f - float(y) / float(field_.height() - 1);
                for (int x = 0; x < field_.width(); ++x) {
                    const float h = float(x) / float(field_.width()) * 0.9999f;
                    line[x] = QColor::fromHsvF(h, s, float(val_)).rgb();
                }
            }
            fieldValue_ = val_;
        }
        p.drawImage(pallet.topLeft(), field_);
        const QPointF at(pallet.left() + hue_ / 360.0 * pallet.width(),
                         pallet.top() + (1.0 - sat_) * (pallet.height() - 1));
        const QRect thumb(at.toPoint() - QPoint(5, 5), QSize(11, 11));
        if (!DrawImage(p, thumb_, thumb)) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            // Without a thumb image, a white ring inside a black one keeps the mark visible on
            // light and dark colours.
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(at, 5, 5);
            p.setPen(QPen(Qt::black, 1));
            p.drawEllipse(at, 6.5, 6.5);
            p.restore();
        }
    }
    const QRect bar = BarRect();
    if (!bar.isEmpty()) {
        QLinearGradient g(bar.topLeft(), bar.topRight());
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, QColor::fromHsvF(hue_ / 360.0f, float(sat_), 1.0f));
        p.fillRect(bar, g);
        // The width less one puts value 1 on the last column: in a bar 101 wide, 0.5 gives x = 50.
        const int x = bar.left() + int(std::lround(val_ * (bar.width() - 1)));
        p.save();
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(x, bar.top(), x, bar.bottom());
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(x, bar.top(), x, bar.bottom());
        p.restore();
    }
}

// Notifies only when the resulting colour differs. On the bottom row, where saturation is 0,
// moving sideways changes the hue but not the colour, so it repaints and sends nothing.
void ColorPaletteUI::pick(const QPoint& at) {
    const Argb before = GetSelectColor();
    if (drag_ == Drag::Pallet) {
        const QRect r = PalletRect();
        // In a field 180 wide, x = 90 gives hue 180. A drag may leave the field, so positions
        // outside are clamped to the nearest edge.
        hue_ = std::clamp(int(double(at.x() - r.left()) / std::max(1, r.width()) * 360.0), 0, 359);
        sat_ = std::clamp(1.0 - double(at.y() - r.top()) / std::max(1, r.height() - 1), 0.0, 1.0);
    } else if (drag_ == Drag::Bar) {
        const QRect r = BarRect();
        val_ = std::clamp(double(at.x() - r.left()) / std::max(1, r.width() - 1), 0.0, 1.0);
    }
    update();
    if (GetSelectColor() != before) {
        SendNotify(notify::ColorChanged, GetSelectColor());
    }
}

void ColorPaletteUI::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        ControlUI::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // The part is fixed at the press: a drag from the field into the bar goes on changing hue and
    // saturation.
    drag_ = PalletRect().contains(at) ? Drag::Pallet
            : BarRect().contains(at)  ? Drag::Bar
                                      : Drag::None;
    event->accept();
    pick(at);
}

void ColorPaletteUI::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ == Drag::None) {
        ControlUI::mouseMoveEvent(event);
        return;
    }
    event->accept();
    pick(event->position().toPoint());
}

void ColorPaletteUI::mouseReleaseEvent(QMouseEvent* event) {
    drag_ = Drag::None;
    event->accept();
}

} // namespace glide::toolkit
