/*
 * Holds the look of a text control, measures the text and paints it. Attributes reach the setters
 * through a sorted table, and each setter there but SetNoPrefix asks for a repaint. Painting goes
 * from PaintText to DrawText, which turns padding and alignment for the reading direction and
 * hands the text to drawTextAsWritten. Measuring and painting both take CurrentFont, so the two
 * agree on the font.
 */
#include "toolkit/label.h"

#include "toolkit/paint_manager.h"

#include <QFontMetrics>
#include <QPainter>

namespace glide::toolkit {

namespace {

using L = LabelUI;

// A value that does not parse leaves the label as it was.
AttributeResult applyAlign(L& l, const QString& v) {
    const auto a = parseHAlign(v);
    if (!a) {
        return AttributeResult::BadValue;
    }
    l.SetAlign(*a);
    return AttributeResult::Applied;
}

AttributeResult applyVAlign(L& l, const QString& v) {
    const auto a = parseVAlign(v);
    if (!a) {
        return AttributeResult::BadValue;
    }
    l.SetVAlign(*a);
    return AttributeResult::Applied;
}

// Keep the rows sorted by key: the assertion below stops the build otherwise.
constexpr std::array<AttributeEntry<L>, 9> kLabelAttributes{{
    {"align", applyAlign},
    {"disabledtextcolor", colorAttr<L, &L::SetDisabledTextColor>},
    {"endellipsis", boolAttr<L, &L::SetEndEllipsis>},
    {"font", intAttr<L, &L::SetFont>},
    {"noprefix", boolAttr<L, &L::SetNoPrefix>},
    {"textcolor", colorAttr<L, &L::SetTextColor>},
    {"textpadding", marginsAttr<L, &L::SetTextPadding>},
    {"valign", applyVAlign},
    {"wordbreak", boolAttr<L, &L::SetWordBreak>},
}};
static_assert(isSortedTable(kLabelAttributes));

} // namespace

LabelUI::LabelUI() = default;

QString LabelUI::GetClass() const {
    return QStringLiteral("LabelUI");
}

void LabelUI::SetFont(int id) {
    font_ = id;
    update();
}

void LabelUI::SetTextColor(Argb colour) {
    textColor_ = colour;
    update();
}

void LabelUI::SetDisabledTextColor(Argb colour) {
    disabledTextColor_ = colour;
    update();
}

void LabelUI::SetTextPadding(const QMargins& padding) {
    // Stored as given, not mirrored; the swap happens at each paint, so a later change of layout
    // direction needs no new call.
    textPadding_ = padding;
    update();
}

void LabelUI::SetAlign(HAlign align) {
    align_ = align;
    update();
}

void LabelUI::SetVAlign(VAlign align) {
    valign_ = align;
    update();
}

void LabelUI::SetEndEllipsis(bool on) {
    endEllipsis_ = on;
    update();
}

void LabelUI::SetWordBreak(bool on) {
    wordBreak_ = on;
    update();
}

QFont LabelUI::CurrentFont() const {
    // Without a manager there are no font slots, so font_ is ignored and the widget's own font is
    // used.
    return GetManager() != nullptr ? GetManager()->GetFont(font_) : font();
}

QSize LabelUI::EstimateSize(const QSize& available) const {
    const QFontMetrics fm(CurrentFont());
    const int padW = textPadding_.left() + textPadding_.right();
    const int padH = textPadding_.top() + textPadding_.bottom();
    QRect bound;
    if (wordBreak_) {
        // Padding wider than the available space would give a negative width; 1 keeps the wrapping
        // rectangle valid.
        const int width = std::max(1, available.width() - padW);
        bound = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, GetText());
    } else {
        // Empty text still measures one line high, and the full width is reported even when
        // painting would shorten the text with an ellipsis.
        bound = QRect(0, 0, fm.horizontalAdvance(GetText()), fm.height());
    }
    return {bound.width() + padW, bound.height() + padH};
}

AttributeResult LabelUI::ApplyAttribute(std::string_view key, const QString& value) {
    // A known key with a bad value returns BadValue from here and is not tried on the base class.
    if (const auto* entry = findAttribute(kLabelAttributes, key)) {
        return entry->apply(*this, value);
    }
    return ControlUI::ApplyAttribute(key, value);
}

Argb LabelUI::CurrentTextColor() const {
    return isEnabled() ? textColor_ : disabledTextColor_;
}

// Right to left, margins of left 10 and right 4 become left 4 and right 10.
QMargins paddingAsDrawn(const QWidget& on, const QMargins& m) {
    return on.isRightToLeft() ? QMargins(m.right(), m.top(), m.left(), m.bottom()) : m;
}

int alignmentAsDrawn(const QWidget& on, HAlign h, VAlign v) {
    const bool mirrored = on.isRightToLeft();
    int flags = Qt::AlignAbsolute;
    // The comparison acts as an exclusive or: Left stays left unless mirrored, and Right becomes
    // left when mirrored. Center is the same in both directions.
    flags |= h == HAlign::Center               ? Qt::AlignHCenter
             : (h == HAlign::Left) != mirrored ? Qt::AlignLeft
                                               : Qt::AlignRight;
    flags |= v == VAlign::Top      ? Qt::AlignTop
             : v == VAlign::Center ? Qt::AlignVCenter
                                   : Qt::AlignBottom;
    return flags;
}

void drawTextAsWritten(QPainter& p, const QRect& r, int flags, const QString& text) {
    const Qt::LayoutDirection before = p.layoutDirection();
    p.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    p.drawText(r, flags, text);
    // Put back because the painter belongs to the caller, who may draw more with it.
    p.setLayoutDirection(before);
}

QMargins LabelUI::VisualTextPadding() const {
    return paddingAsDrawn(*this, textPadding_);
}

void LabelUI::PaintText(QPainter& p) {
    DrawText(p, GetText(), CurrentTextColor(), rect());
}

void LabelUI::DrawText(QPainter& p, const QString& text, Argb colour, const QRect& bounds) const {
    // The top byte is alpha, so 0x00FF0000 would paint nothing.
    if (text.isEmpty() || (colour >> 24) == 0) {
        return;
    }
    const QRect r = bounds.marginsRemoved(VisualTextPadding());
    if (r.isEmpty()) {
        return;
    }
    int flags = alignmentAsDrawn(*this, align_, valign_);
    const QFont f = CurrentFont();
    QString shown = text;
    // Wrapping wins over the ellipsis when both are set.
    if (wordBreak_) {
        flags |= Qt::TextWordWrap;
    } else if (endEllipsis_) {
        shown = QFontMetrics(f).elidedText(text, Qt::ElideRight, r.width());
    }
    p.save();
    p.setFont(f);
    p.setPen(QColor::fromRgba(colour));
    drawTextAsWritten(p, r, flags, shown);
    p.restore();
}

TextUI::TextUI() {
    // These only replace the defaults; attributes applied later can still change both.
    SetWordBreak(true);
    SetVAlign(VAlign::Top);
}

QString TextUI::GetClass() const {
    return QStringLiteral("TextUI");
}

} // namespace glide::toolkit
