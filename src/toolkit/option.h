// OptionUI: a button that stays selected, alone or in a group of which one option is
// selected at a time; CheckBoxUI: an option that toggles. A click sends "click" first and
// then changes the selection, which sends "selectchanged" from every option whose state
// changed (the one that lost the selection first). UI thread only.
#pragma once

#include "toolkit/button.h"

namespace glide::toolkit {

class OptionUI : public ButtonUI {
public:
    OptionUI();
    ~OptionUI() override;
    [[nodiscard]] QString GetClass() const override;

    void SetManager(PaintManagerUI* manager, ControlUI* parent, bool init = true) override;
    bool Activate() override;

    [[nodiscard]] const QString& GetGroup() const { return group_; }
    void SetGroup(const QString& group);
    [[nodiscard]] bool IsSelected() const { return selected_; }
    // Selects or clears the option; selecting one of a group clears the others. `notify`
    // sends "selectchanged" for each option that changed.
    void Selected(bool selected, bool notify = true);

    void SetSelectedImage(const QString& image);
    [[nodiscard]] const QString& GetSelectedImage() const { return selectedImage_.raw(); }
    void SetSelectedHotImage(const QString& image);
    void SetSelectedPushedImage(const QString& image);
    void SetSelectedDisabledImage(const QString& image);
    void SetSelectedForeImage(const QString& image);
    void SetSelectedTextColor(Argb colour);
    void SetSelectedBkColor(Argb colour);

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    [[nodiscard]] Argb ShownBkColor() const override;
    void PaintStatusImage(QPainter& p) override;
    [[nodiscard]] Argb CurrentTextColor() const override;

private:
    void SetSelectedQuietly(bool selected) { Selected(selected, false); }

    QString group_;
    bool selected_ = false;
    ImageAttr selectedImage_;
    ImageAttr selectedHot_;
    ImageAttr selectedPushed_;
    ImageAttr selectedDisabled_;
    ImageAttr selectedFore_;
    Argb selectedTextColor_ = 0;
    Argb selectedBkColor_ = 0;
};

class CheckBoxUI : public OptionUI {
public:
    CheckBoxUI(); // text on the left, after the box the skin draws
    [[nodiscard]] QString GetClass() const override;
    [[nodiscard]] bool GetCheck() const { return IsSelected(); }
    void SetCheck(bool check, bool notify = true) { Selected(check, notify); }
};

} // namespace glide::toolkit
