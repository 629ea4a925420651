// SliderUI: a progress bar with a thumb the user drags. While dragging it sends
// "movevaluechanged" at every change of value; on release "valuechanged" when the value
// differs from where the press started. The wheel and the arrow keys move it by its step and
// send "valuechanged". UI thread only.
#pragma once

#include "toolkit/progress.h"

namespace glide::toolkit {

class SliderUI : public ProgressUI {
public:
    SliderUI();
    [[nodiscard]] QString GetClass() const override;
    [[nodiscard]] bool IsInteractive() const override { return true; }

    [[nodiscard]] int GetChangeStep() const { return step_; }
    void SetChangeStep(int step);
    void SetThumbSize(const QSize& size);
    void SetThumbImage(const QString& image);
    void SetThumbHotImage(const QString& image);
    void SetThumbPushedImage(const QString& image);

    // The thumb's rectangle for the current value.
    [[nodiscard]] QRect GetThumbRect() const;
    // The value a point of the control stands for (for tests and drags).
    [[nodiscard]] int ValueAt(const QPoint& point) const;

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    void PaintStatusImage(QPainter& p) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] QRect track() const;
    void moveTo(int value);
    void stepBy(int steps);

    int step_ = 1;
    QSize thumbSize_{10, 10};
    ImageAttr thumb_;
    ImageAttr thumbHot_;
    ImageAttr thumbPushed_;
    bool dragging_ = false;
    int pressValue_ = 0;
};

} // namespace glide::toolkit
