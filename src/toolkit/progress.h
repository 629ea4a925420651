// ProgressUI: a bar filled from its minimum to its value with a colour or a fore image
// (stretched, or cut at the value so that the picture stays in place). UI thread only.
#pragma once

#include "toolkit/label.h"

#include <algorithm>

namespace glide::toolkit {

class ProgressUI : public LabelUI {
public:
    ProgressUI();
    [[nodiscard]] QString GetClass() const override;

    [[nodiscard]] bool IsHorizontal() const { return horizontal_; }
    void SetHorizontal(bool horizontal);
    [[nodiscard]] int GetMinValue() const { return min_; }
    void SetMinValue(int value);
    [[nodiscard]] int GetMaxValue() const { return max_; }
    void SetMaxValue(int value);
    // The value within the range. The value set is kept as given, so that a range set
    // after the value does not lose it.
    [[nodiscard]] int GetValue() const { return std::clamp(value_, min_, max_); }
    // Sets the value; sends nothing.
    void SetValue(int value);
    void SetForeImage(const QString& image);
    void SetForeColor(Argb colour);
    void SetStretchForeImage(bool stretch);

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    void PaintStatusImage(QPainter& p) override;
    // The part of `track` that represents the value.
    [[nodiscard]] QRect FillRect(const QRect& track) const;

private:
    bool horizontal_ = true;
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    ImageAttr fore_;
    Argb foreColor_ = 0;
    bool stretchFore_ = true;
};

} // namespace glide::toolkit
