/*
 * Arranges items on top of each other, in a column or in a row, or shows one page of several. A
 * layout class mainly supplies its kind, which RelayoutNow hands to the shared LayoutItems with
 * the control's rectangle. The tab layout keeps the wanted page in cur_, and selecting, adding or
 * removing a page ends in showCurrentPage.
 */
#include "toolkit/container.h"

#include <QWheelEvent>

namespace glide::toolkit {

ContainerUI::ContainerUI() : IContainerUI(static_cast<ControlUI&>(*this)) {
}

QString ContainerUI::GetClass() const {
    return QStringLiteral("ContainerUI");
}

void ContainerUI::RelayoutNow() {
    LayoutItems(GetLayoutKind(), rect());
}

AttributeResult ContainerUI::ApplyAttribute(std::string_view key, const QString& value) {
    const AttributeResult r = ApplyContainerAttribute(key, value);
    return r != AttributeResult::Unknown ? r : ControlUI::ApplyAttribute(key, value);
}

void ContainerUI::wheelEvent(QWheelEvent* event) {
    if (!HandleWheel(event)) {
        ControlUI::wheelEvent(event);
    }
}

QString VerticalLayoutUI::GetClass() const {
    return QStringLiteral("VerticalLayoutUI");
}

QString HorizontalLayoutUI::GetClass() const {
    return QStringLiteral("HorizontalLayoutUI");
}

QString TabLayoutUI::GetClass() const {
    return QStringLiteral("TabLayoutUI");
}

int TabLayoutUI::GetCurSel() const {
    // cur_ may point past the pages there are, since selectedid can be applied before they are
    // added. With cur_ 2 and one page, page 0 shows; once three are there, page 2 does.
    return GetCount() == 0 ? -1 : std::min(cur_, GetCount() - 1);
}

bool TabLayoutUI::SelectItem(int index, bool notify) {
    if (index < 0 || index >= GetCount()) {
        return false;
    }
    const int old = GetCurSel();
    cur_ = index;
    showCurrentPage();
    if (notify && old != index) {
        SendNotify(notify::TabSelect, static_cast<WParam>(index), old);
    }
    return true;
}

bool TabLayoutUI::SelectItem(ControlUI* page, bool notify) {
    return SelectItem(GetItemIndex(page), notify);
}

bool TabLayoutUI::AddAt(ControlUI* control, int index) {
    if (!ContainerUI::AddAt(control, index)) {
        return false;
    }
    // Appending leaves cur_ alone, so a page number set in advance still holds. Inserting at 0
    // while page 1 of 3 is shown moves that page to 2, and cur_ follows.
    if (index <= cur_ && GetCount() > 1 && index != GetCount() - 1) {
        ++cur_; // the page shown stays the same control
    }
    showCurrentPage();
    return true;
}

bool TabLayoutUI::Remove(ControlUI* control, bool doNotDestroy) {
    // The index has to be read before the removal, after which the control is no longer found.
    const int index = GetItemIndex(control);
    if (!ContainerUI::Remove(control, doNotDestroy)) {
        return false;
    }
    if (index < cur_) {
        --cur_;
    }
    // Removing the shown page shows the one that moves into its place, or the new last page if it
    // was at the end.
    cur_ = std::clamp(cur_, 0, std::max(0, GetCount() - 1));
    showCurrentPage();
    return true;
}

void TabLayoutUI::RemoveAll() {
    ContainerUI::RemoveAll();
    cur_ = 0;
}

void TabLayoutUI::SetSelectedId(int index) {
    cur_ = std::max(0, index);
    showCurrentPage();
}

void TabLayoutUI::showCurrentPage() {
    const int current = GetCurSel();
    for (int i = 0; i < GetCount(); ++i) {
        GetItemAt(i)->SetInternVisible(i == current);
    }
}

AttributeResult TabLayoutUI::ApplyAttribute(std::string_view key, const QString& value) {
    if (key == "selectedid") {
        const auto index = parseInt(value);
        if (!index) {
            return AttributeResult::BadValue;
        }
        SetSelectedId(*index);
        return AttributeResult::Applied;
    }
    return ContainerUI::ApplyAttribute(key, value);
}

} // namespace glide::toolkit
