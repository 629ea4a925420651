/*
 * Draws a faint full ring with a stronger arc over it, and moves the arc with a repeating timer.
 * showEvent starts the timer and hideEvent or the destructor stops it; a nonzero `timer_` marks it
 * as running.
 */
#include "toolkit/busy_ring.h"

#include "toolkit/paint_manager.h"
#include "toolkit/toolkit.h"

#include <algorithm>

#include <QPainter>

namespace glide::toolkit {

BusyRingUI::BusyRingUI() = default;

BusyRingUI::~BusyRingUI() {
    stop();
}

QString BusyRingUI::GetClass() const {
    return QStringLiteral("BusyRingUI");
}

void BusyRingUI::PaintBorder(QPainter& p) {
    const int width = std::max(1, GetBorderSize());
    const QColor colour = QColor::fromRgba(GetBorderColor());
    if (colour.alpha() == 0) {
        return;
    }
    // A pen straddles its path, so half its width is taken off each side: width 4 insets by 2 and
    // the stroke stays inside the control.
    const qreal inset = width / 2.0;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setRenderHint(QPainter::Antialiasing);
    QColor track = colour;
    track.setAlphaF(colour.alphaF() * 0.25);
    p.setPen(QPen(track, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, and a negative span runs clockwise.
    p.drawArc(ring, angle_ * 16, -100 * 16); // a quarter and a bit, turning clockwise
}

void BusyRingUI::showEvent(QShowEvent* event) {
    ControlUI::showEvent(event);
    if (timer_ != 0 || GetManager() == nullptr) {
        return;
    }
    timers_ = &GetManager()->GetToolkit().GetTimers();
    timer_ = timers_->start(kStepMs, [this] {
        // Adding 360 keeps the angle from going negative: 90 steps to 75, and 0 to 345.
        angle_ = (angle_ - kStepDegrees + 360) % 360;
        update();
    });
}

void BusyRingUI::hideEvent(QHideEvent* event) {
    stop();
    ControlUI::hideEvent(event);
}

void BusyRingUI::stop() {
    if (timer_ != 0 && timers_ != nullptr) {
        timers_->stop(timer_);
    }
    // Clearing the handle makes a second stop harmless and lets the next showEvent start again.
    timer_ = 0;
}

} // namespace glide::toolkit
