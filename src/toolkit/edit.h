// EditUI: a one-line text field. Sends "textchanged" as the user types (not when the text is
// set from code), "return" on Enter, "setfocus" and "killfocus". UI thread only.
#pragma once

#include "toolkit/label.h"

class QLineEdit;

namespace glide::toolkit {

class EditUI : public LabelUI {
public:
    EditUI();
    [[nodiscard]] QString GetClass() const override;
    [[nodiscard]] bool IsInteractive() const override { return true; }

    [[nodiscard]] QString GetText() const override;
    void SetText(const QString& text) override;
    void SetReadOnly(bool readOnly);
    [[nodiscard]] bool IsReadOnly() const;
    void SetPasswordMode(bool on);
    void SetMaxChar(int count);
    void SetNumberOnly(bool on);
    // Selects all text / places the caret at the end.
    void SetSelAll();
    void SetNormalImage(const QString& image);
    void SetHotImage(const QString& image);
    void SetFocusedImage(const QString& image);
    void SetDisabledImage(const QString& image);

    // The field itself (for tests and key input).
    [[nodiscard]] QLineEdit* GetLineEdit() const { return edit_; }

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    void PaintStatusImage(QPainter& p) override;
    void PaintText(QPainter& p) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void syncEditor();

    QLineEdit* edit_;
    ImageAttr normal_;
    ImageAttr hot_;
    ImageAttr focused_;
    ImageAttr disabled_;
};

} // namespace glide::toolkit
