// ColorPaletteUI: a colour field (hue across, saturation down) above a brightness bar. A press
// or drag in either sends "colorchanged" with the new colour (ARGB, opaque) in wParam.
// UI thread only.
#pragma once

#include "toolkit/control.h"

#include <QImage>

namespace glide::toolkit {

class ColorPaletteUI : public ControlUI {
public:
    ColorPaletteUI();
    [[nodiscard]] QString GetClass() const override;
    [[nodiscard]] bool IsInteractive() const override { return true; }

    // The chosen colour (0xFFRRGGBB).
    [[nodiscard]] Argb GetSelectColor() const;
    // Shows `colour` as the chosen one (its alpha is ignored); sends nothing.
    void SetSelectColor(Argb colour);
    void SetPalletHeight(int height);
    void SetBarHeight(int height);
    void SetThumbImage(const QString& image);

    // The field and bar rectangles within the control.
    [[nodiscard]] QRect PalletRect() const;
    [[nodiscard]] QRect BarRect() const;

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    void PaintStatusImage(QPainter& p) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, Pallet, Bar };
    void pick(const QPoint& at);

    int hue_ = 0;          // 0..359
    double sat_ = 1.0;     // 0..1
    double val_ = 1.0;     // 0..1
    int palletHeight_ = 0; // 0: all but the bar
    int barHeight_ = 12;
    ImageAttr thumb_;
    Drag drag_ = Drag::None;
    QImage field_;
    double fieldValue_ = -1;
};

} // namespace glide::toolkit
