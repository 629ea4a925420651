// The layouts: ContainerUI (items stacked on each other), VerticalLayoutUI,
// HorizontalLayoutUI and TabLayoutUI (one page shown at a time, "tabselect" when the page
// changes). UI thread only.
#pragma once

#include "toolkit/container_base.h"
#include "toolkit/control.h"

namespace glide::toolkit {

class ContainerUI : public ControlUI, public IContainerUI {
public:
    ContainerUI();
    [[nodiscard]] QString GetClass() const override;
    IContainerUI* GetContainer() override { return this; }
    void RelayoutNow() override;

protected:
    [[nodiscard]] virtual LayoutKind GetLayoutKind() const { return LayoutKind::Stack; }
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    void wheelEvent(QWheelEvent* event) override;
};

class VerticalLayoutUI : public ContainerUI {
public:
    [[nodiscard]] QString GetClass() const override;

protected:
    [[nodiscard]] LayoutKind GetLayoutKind() const override { return LayoutKind::Vertical; }
};

class HorizontalLayoutUI : public ContainerUI {
public:
    [[nodiscard]] QString GetClass() const override;

protected:
    [[nodiscard]] LayoutKind GetLayoutKind() const override { return LayoutKind::Horizontal; }
};

class TabLayoutUI : public ContainerUI {
public:
    [[nodiscard]] QString GetClass() const override;

    // The index of the page shown (-1 without pages).
    [[nodiscard]] int GetCurSel() const;
    // Shows page `index`; sends "tabselect" (wParam new index, lParam old index) when asked
    // to and the page changed. False for an index out of range.
    bool SelectItem(int index, bool notify = true);
    bool SelectItem(ControlUI* page, bool notify = true);

    bool AddAt(ControlUI* control, int index) override;
    bool Remove(ControlUI* control, bool doNotDestroy = false) override;
    void RemoveAll() override;

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;

private:
    void SetSelectedId(int index);
    void showCurrentPage();

    int cur_ = 0;
};

} // namespace glide::toolkit
