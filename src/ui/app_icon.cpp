#include "ui/app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace glide::ui {

namespace {

QPixmap drawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    QLinearGradient fill(0, 0, 64, 64);
    fill.setColorAt(0, QColor(0x3A, 0x7B, 0xFD));
    fill.setColorAt(1, QColor(0x7B, 0x4D, 0xF6));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    // A mouse seen from above with a glide stroke across it.
    QPainterPath body;
    body.addRoundedRect(QRectF(21, 13, 22, 38), 11, 11);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(body);
    p.setPen(QPen(QColor(0x3A, 0x7B, 0xFD), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 15), QPointF(32, 26));
    QPainterPath swoosh;
    swoosh.moveTo(10, 46);
    swoosh.cubicTo(22, 40, 40, 52, 54, 40);
    p.setPen(QPen(QColor(255, 255, 255), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(swoosh);
    return pixmap;
}

} // namespace

QIcon appIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        icon.addPixmap(drawIcon(size));
    }
    return icon;
}

} // namespace glide::ui
