// LabelUI draws its text (font by id, colours, alignment, padding, wrapping, ellipsis);
// TextUI is a label that wraps and starts top-left. Every control that shows text derives
// from LabelUI. UI thread only.
#pragma once

#include "toolkit/control.h"

namespace glide::toolkit {

// How every text of the toolkit is laid into its rectangle on `on`: `padding` with its left and
// right changing places right to left, and the flags of `h` and `v` with the sides swapped
// there too (Qt::AlignAbsolute set, so the painter turns nothing more).
[[nodiscard]] QMargins paddingAsDrawn(const QWidget& on, const QMargins& padding);
[[nodiscard]] int alignmentAsDrawn(const QWidget& on, HAlign h, VAlign v);
// Draws `text` (elided or wrapped already by `flags`) in `r` with `flags` from
// alignmentAsDrawn. The text runs in the direction of its first letter, so that a number with
// its unit ("1000 Hz") reads as written in either direction.
void drawTextAsWritten(QPainter& p, const QRect& r, int flags, const QString& text);

class LabelUI : public ControlUI {
public:
    LabelUI();
    [[nodiscard]] QString GetClass() const override;

    // Font slot of the window (-1: the window's default font).
    [[nodiscard]] int GetFont() const { return font_; }
    void SetFont(int id);
    [[nodiscard]] Argb GetTextColor() const { return textColor_; }
    void SetTextColor(Argb colour);
    void SetDisabledTextColor(Argb colour);
    [[nodiscard]] QMargins GetTextPadding() const { return textPadding_; }
    // The text padding as drawn: its left and right change places right to left.
    [[nodiscard]] QMargins VisualTextPadding() const;
    void SetTextPadding(const QMargins& padding);
    [[nodiscard]] HAlign GetAlign() const { return align_; }
    void SetAlign(HAlign align);
    [[nodiscard]] VAlign GetVAlign() const { return valign_; }
    void SetVAlign(VAlign align);
    void SetEndEllipsis(bool on);
    void SetWordBreak(bool on);
    // Text is always drawn as written; "noprefix" is accepted for skins that state it.
    void SetNoPrefix(bool on) { noPrefix_ = on; }

    // The text's size in the control's font, plus the text padding; wrapped text is
    // measured within the available width.
    [[nodiscard]] QSize EstimateSize(const QSize& available) const override;

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    void PaintText(QPainter& p) override;
    // The colour the text is drawn in now (state colours of buttons and options).
    [[nodiscard]] virtual Argb CurrentTextColor() const;
    // Draws `text` in the label's font and alignment into `bounds` less the text padding.
    void DrawText(QPainter& p, const QString& text, Argb colour, const QRect& bounds) const;
    [[nodiscard]] QFont CurrentFont() const;

private:
    int font_ = -1;
    Argb textColor_ = 0xFF000000;
    Argb disabledTextColor_ = 0xFFA0A0A0;
    QMargins textPadding_;
    HAlign align_ = HAlign::Left;
    VAlign valign_ = VAlign::Center;
    bool endEllipsis_ = false;
    bool wordBreak_ = false;
    bool noPrefix_ = false;
};

class TextUI : public LabelUI {
public:
    TextUI();
    [[nodiscard]] QString GetClass() const override;
};

} // namespace glide::toolkit
