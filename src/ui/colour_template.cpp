#include "ui/colour_template.h"

#include "toolkit/attribute_parse.h"

namespace glide::ui {

toolkit::AttributeResult ColourTemplateUI::ApplyAttribute(std::string_view key,
                                                          const QString& value) {
    const toolkit::AttributeResult result = ProgressUI::ApplyAttribute(key, value);
    if (key == "forecolor" && result == toolkit::AttributeResult::Applied) {
        foreColor_ = toolkit::parseColor(value).value_or(foreColor_);
    }
    return result;
}

} // namespace glide::ui
