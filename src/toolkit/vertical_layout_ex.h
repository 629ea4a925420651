// VerticalLayoutExUI (XML class "VerticalLayoutEx"): an option that is also a vertical
// container, for a row that selects as one option but holds several controls. Its class name
// is "ContainerUI". Container attributes (inset, mousechild, vscrollbar, hscrollbar,
// vscrollbarstyle, hscrollbarstyle, childpadding, childalign, childvalign, scrollstepsize)
// are its own, every other attribute is the option's. The option answers clicks unless
// "mousechild" is on and a child is under the cursor (and takes the click). Scrolling sends
// "scroll" with wParam = (position + step) / step. UI thread only.
#pragma once

#include "toolkit/container_base.h"
#include "toolkit/option.h"

namespace glide::toolkit {

class VerticalLayoutExUI : public OptionUI, public IContainerUI {
public:
    VerticalLayoutExUI();
    [[nodiscard]] QString GetClass() const override;
    IContainerUI* GetContainer() override { return this; }
    void RelayoutNow() override;

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    void OnScrollChanged() override;
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace glide::toolkit
