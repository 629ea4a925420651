#include "toolkit/vertical_layout_ex.h"

#include <QWheelEvent>

namespace glide::toolkit {

VerticalLayoutExUI::VerticalLayoutExUI() : IContainerUI(static_cast<ControlUI&>(*this)) {
}

QString VerticalLayoutExUI::GetClass() const {
    return QStringLiteral("ContainerUI");
}

void VerticalLayoutExUI::RelayoutNow() {
    LayoutItems(LayoutKind::Vertical, rect());
}

AttributeResult VerticalLayoutExUI::ApplyAttribute(std::string_view key, const QString& value) {
    const AttributeResult r = ApplyContainerAttribute(key, value);
    return r != AttributeResult::Unknown ? r : OptionUI::ApplyAttribute(key, value);
}

void VerticalLayoutExUI::OnScrollChanged() {
    const int step = GetScrollStepSize();
    SendNotify(notify::Scroll, static_cast<WParam>((GetScrollPos().y() + step) / step));
}

void VerticalLayoutExUI::wheelEvent(QWheelEvent* event) {
    if (!HandleWheel(event)) {
        OptionUI::wheelEvent(event);
    }
}

} // namespace glide::toolkit
