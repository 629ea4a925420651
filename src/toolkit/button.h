// ButtonUI: a label with state images (normal, hot, pushed, focused, disabled), state text and
// background colours, and "click" when the left button is released over it (or Space or
// Enter is pressed while it has the focus). UI thread only.
#pragma once

#include "toolkit/label.h"

namespace glide::toolkit {

class ButtonUI : public LabelUI {
public:
    ButtonUI();
    [[nodiscard]] QString GetClass() const override;
    [[nodiscard]] bool IsInteractive() const override { return true; }

    // Does what a click does ("click"; options also toggle). False when disabled or hidden.
    virtual bool Activate();

    [[nodiscard]] const QString& GetNormalImage() const { return normal_.raw(); }
    void SetNormalImage(const QString& image);
    [[nodiscard]] const QString& GetHotImage() const { return hot_.raw(); }
    void SetHotImage(const QString& image);
    [[nodiscard]] const QString& GetPushedImage() const { return pushed_.raw(); }
    void SetPushedImage(const QString& image);
    void SetFocusedImage(const QString& image);
    void SetDisabledImage(const QString& image);
    void SetForeImage(const QString& image);
    void SetHotForeImage(const QString& image);
    void SetHotBkColor(Argb colour);
    void SetPushedBkColor(Argb colour);
    void SetHotTextColor(Argb colour);
    void SetPushedTextColor(Argb colour);
    void SetFocusedTextColor(Argb colour);

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    [[nodiscard]] Argb ShownBkColor() const override;
    void PaintStatusImage(QPainter& p) override;
    [[nodiscard]] Argb CurrentTextColor() const override;
    // The state image to draw now: disabled, pushed, hot, focused or normal, each falling
    // back to the normal image when it is not given.
    [[nodiscard]] const ImageAttr& StateImage() const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool captured_ = false; // the left button went down on the button
    ImageAttr normal_;
    ImageAttr hot_;
    ImageAttr pushed_;
    ImageAttr focused_;
    ImageAttr disabled_;
    ImageAttr fore_;
    ImageAttr hotFore_;
    Argb hotBkColor_ = 0;
    Argb pushedBkColor_ = 0;
    Argb hotTextColor_ = 0;
    Argb pushedTextColor_ = 0;
    Argb focusedTextColor_ = 0;
};

} // namespace glide::toolkit
