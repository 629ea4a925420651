// ColourTemplateUI (XML class "ColourTemplate"): a hidden progress bar whose colours other
// controls take: its forecolor and bkcolor stand for two states of a bar (the battery's low
// and normal colours). UI thread only.
#pragma once

#include "toolkit/progress.h"

namespace glide::ui {

inline constexpr QLatin1StringView kColourTemplateClass{"ColourTemplate"};

class ColourTemplateUI final : public toolkit::ProgressUI {
public:
    ColourTemplateUI() { SetVisible(false); }
    [[nodiscard]] QString GetClass() const override { return QStringLiteral("ColourTemplateUI"); }
    [[nodiscard]] toolkit::Argb GetForeColor() const { return foreColor_; }

protected:
    toolkit::AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;

private:
    toolkit::Argb foreColor_ = 0;
};

} // namespace glide::ui
