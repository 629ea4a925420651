/*
 * Adds a lasting selected state to the button, with its own colours and pictures. Selected makes
 * every change of that state, whether it comes from a click, a skin attribute or code, and clears
 * the rest of the group first. The members of a group are listed in the paint manager, so an
 * option leaves the old list and joins the new one whenever its manager or group name changes.
 * Where no selected look is set, painting falls back on the button's.
 */
#include "toolkit/option.h"

#include "toolkit/paint_manager.h"

#include <QPainter>

namespace glide::toolkit {

namespace {

using O = OptionUI;

} // namespace

OptionUI::OptionUI() = default;

OptionUI::~OptionUI() {
    // The manager holds plain pointers to its options, so this one has to leave the list before it
    // is gone.
    if (GetManager() != nullptr && !group_.isEmpty()) {
        GetManager()->RemoveOptionGroup(group_, this);
    }
}

QString OptionUI::GetClass() const {
    return QStringLiteral("OptionUI");
}

void OptionUI::SetManager(PaintManagerUI* manager, ControlUI* parent, bool init) {
    // This has to come before the base call, after which GetManager() no longer gives the old
    // manager.
    if (GetManager() != nullptr && GetManager() != manager && !group_.isEmpty()) {
        GetManager()->RemoveOptionGroup(group_, this);
    }
    ButtonUI::SetManager(manager, parent, init);
    if (manager != nullptr && !group_.isEmpty()) {
        manager->AddOptionGroup(group_, this);
    }
}

bool OptionUI::Activate() {
    // A click the button refuses leaves the selection alone. Otherwise an option without a group
    // toggles, while one in a group is set to true, so clicking the selected one again changes
    // nothing.
    if (!ButtonUI::Activate()) {
        return false;
    }
    // The selection changes after "click", so that a click handler reads the old state.
    Selected(group_.isEmpty() ? !selected_ : true);
    return true;
}

void OptionUI::SetGroup(const QString& group) {
    if (group == group_) {
        return;
    }
    // Leaves under the old name, which the assignment below overwrites.
    if (GetManager() != nullptr && !group_.isEmpty()) {
        GetManager()->RemoveOptionGroup(group_, this);
    }
    group_ = group;
    if (GetManager() != nullptr && !group_.isEmpty()) {
        GetManager()->AddOptionGroup(group_, this);
    }
}

void OptionUI::Selected(bool selected, bool notify) {
    // An unchanged state sends no second "selectchanged".
    if (selected == selected_) {
        return;
    }
    // The nested calls pass false and so skip this block. Without a manager there is no list to
    // search, and the other options keep their state.
    if (selected && !group_.isEmpty() && GetManager() != nullptr) {
        for (OptionUI* other : GetManager()->GetOptionGroup(group_)) {
            if (other != this && other->IsSelected()) {
                other->Selected(false, notify);
            }
        }
    }
    // The state is stored before the notification, so a receiver that asks IsSelected() gets the
    // new value.
    selected_ = selected;
    update();
    if (notify) {
        SendNotify(notify::SelectChanged, selected ? 1 : 0);
    }
}

void OptionUI::SetSelectedImage(const QString& image) {
    selectedImage_.Set(image);
    update();
}

void OptionUI::SetSelectedHotImage(const QString& image) {
    selectedHot_.Set(image);
    update();
}

void OptionUI::SetSelectedPushedImage(const QString& image) {
    selectedPushed_.Set(image);
    update();
}

void OptionUI::SetSelectedDisabledImage(const QString& image) {
    selectedDisabled_.Set(image);
    update();
}

void OptionUI::SetSelectedForeImage(const QString& image) {
    selectedFore_.Set(image);
    update();
}

void OptionUI::SetSelectedTextColor(Argb colour) {
    selectedTextColor_ = colour;
    update();
}

void OptionUI::SetSelectedBkColor(Argb colour) {
    selectedBkColor_ = colour;
    update();
}

AttributeResult OptionUI::ApplyAttribute(std::string_view key, const QString& value) {
    // Keys have to stay in sorted order, or the assertion below stops the build. "selected" uses
    // the quiet setter, so applying a skin sends no "selectchanged".
    static constexpr std::array<AttributeEntry<O>, 9> kTable{{
        {"group", textAttr<O, &O::SetGroup>},
        {"selected", boolAttr<O, &O::SetSelectedQuietly>},
        {"selectedbkcolor", colorAttr<O, &O::SetSelectedBkColor>},
        {"selecteddisabledimage", imageAttr<O, &O::SetSelectedDisabledImage>},
        {"selectedforeimage", imageAttr<O, &O::SetSelectedForeImage>},
        {"selectedhotimage", imageAttr<O, &O::SetSelectedHotImage>},
        {"selectedimage", imageAttr<O, &O::SetSelectedImage>},
        {"selectedpushedimage", imageAttr<O, &O::SetSelectedPushedImage>},
        {"selectedtextcolor", colorAttr<O, &O::SetSelectedTextColor>},
    }};
    static_assert(isSortedTable(kTable));
    if (const auto* entry = findAttribute(kTable, key)) {
        return entry->apply(*this, value);
    }
    return ButtonUI::ApplyAttribute(key, value);
}

Argb OptionUI::ShownBkColor() const {
    return selected_ && hasColour(selectedBkColor_) ? selectedBkColor_ : ButtonUI::ShownBkColor();
}

void OptionUI::PaintStatusImage(QPainter& p) {
    // Without a base selected picture the other selected pictures, the foreground included, are
    // not used.
    if (!selected_ || selectedImage_.empty()) {
        ButtonUI::PaintStatusImage(p);
        return;
    }
    const ImageAttr* image = &selectedImage_;
    // A state without its own picture falls through: an option both pushed and hot, with only the
    // hot picture set, shows the hot one.
    if (!isEnabled() && !selectedDisabled_.empty()) {
        image = &selectedDisabled_;
    } else if (isEnabled() && IsPushed() && !selectedPushed_.empty()) {
        image = &selectedPushed_;
    } else if (isEnabled() && IsHot() && !selectedHot_.empty()) {
        image = &selectedHot_;
    }
    DrawImage(p, *image);
    DrawImage(p, selectedFore_);
}

Argb OptionUI::CurrentTextColor() const {
    // Unlike the background colour, the selected text colour gives way to the button's while the
    // option is disabled.
    if (selected_ && isEnabled() && hasColour(selectedTextColor_)) {
        return selectedTextColor_;
    }
    return ButtonUI::CurrentTextColor();
}

CheckBoxUI::CheckBoxUI() {
    SetAlign(HAlign::Left);
}

QString CheckBoxUI::GetClass() const {
    return QStringLiteral("CheckBoxUI");
}

} // namespace glide::toolkit
