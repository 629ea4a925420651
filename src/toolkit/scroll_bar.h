// ScrollBarUI: a vertical or horizontal scroll bar with a thumb drawn from colours or state
// images. Containers create their own; one placed in a skin stands alone and sends "scroll"
// (wParam = new position) when the user moves it. UI thread only.
#pragma once

#include "toolkit/control.h"

namespace glide::toolkit {

class IContainerUI;

class ScrollBarUI : public ControlUI {
public:
    ScrollBarUI();
    [[nodiscard]] QString GetClass() const override;
    [[nodiscard]] bool IsInteractive() const override { return true; }

    // The container this bar scrolls (nullptr for a bar of its own).
    void SetOwner(IContainerUI* owner) { owner_ = owner; }
    [[nodiscard]] bool IsHorizontal() const { return horizontal_; }
    void SetHorizontal(bool horizontal);
    // Range and position in pixels of content (0..range); the page is the visible part.
    [[nodiscard]] int GetScrollRange() const { return range_; }
    void SetScrollRange(int range);
    [[nodiscard]] int GetScrollPos() const { return pos_; }
    void SetScrollPos(int pos);
    void SetPageSize(int page);
    void SetLineSize(int line);
    // Width of a vertical bar, height of a horizontal one (the fixed size; 10 by default).
    [[nodiscard]] int GetThickness() const;

    void SetThumbColor(Argb colour);
    void SetThumbHotColor(Argb colour);
    void SetThumbNormalImage(const QString& image);
    void SetThumbHotImage(const QString& image);
    void SetThumbPushedImage(const QString& image);

    // The thumb's rectangle in the bar.
    [[nodiscard]] QRect ThumbRect() const;

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    void PaintStatusImage(QPainter& p) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void moveTo(int pos);
    [[nodiscard]] int length() const { return horizontal_ ? width() : height(); }

    IContainerUI* owner_ = nullptr;
    bool horizontal_ = false;
    int range_ = 100;
    int pos_ = 0;
    int page_ = 0;
    int line_ = 8;
    int dragOffset_ = -1; // cursor offset inside the thumb while dragging
    Argb thumbColor_ = 0x80808080;
    Argb thumbHotColor_ = 0xA0707070;
    ImageAttr thumbNormal_;
    ImageAttr thumbHot_;
    ImageAttr thumbPushed_;
};

} // namespace glide::toolkit
