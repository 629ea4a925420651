// ComboUI: a button that shows the selected row and opens a drop-down list of its rows (the
// ListLabelElement or ListContainerElement children of the skin). Opening sends "click",
// "predropdown" (fill the rows here), shows the list and sends "dropdown"; choosing a row
// closes it and sends "itemselect" (wParam new index, lParam old index). UI thread only.
#pragma once

#include "toolkit/button.h"
#include "toolkit/list.h"

namespace glide::toolkit {

class ComboUI : public ButtonUI, public IContainerUI, public IListOwnerUI {
public:
    ComboUI();
    [[nodiscard]] QString GetClass() const override;
    IContainerUI* GetContainer() override { return this; }
    void SetManager(PaintManagerUI* manager, ControlUI* parent, bool init = true) override;
    void RelayoutNow() override;
    bool Activate() override;

    [[nodiscard]] const ListInfo& GetListInfo() const override { return info_; }
    [[nodiscard]] int GetCurSel() const override { return GetItemIndex(selected_); }
    // Selects a row, shows its text and closes the drop-down.
    bool SelectItem(int index, bool takeFocus = false, bool notify = true) override;
    // The selected row's text as it is now (it follows a language change), or the combo's own.
    [[nodiscard]] QString GetText() const override;
    [[nodiscard]] int GetItemIndexOf(const ControlUI* row) const override {
        return GetItemIndex(row);
    }

    // The drop-down: its size (width 0: the combo's width; the height is a maximum) and
    // the attributes of its frame ("dropbox": bkcolor, bordercolor, bordersize, ...).
    void SetDropBoxSize(const QSize& size);
    void SetDropBoxAttributeList(const QString& list);
    void ShowDropDown();
    void HideDropDown();
    [[nodiscard]] bool IsDropDownVisible() const;
    // The drop-down's frame (a popup window holding the rows).
    [[nodiscard]] ControlUI* GetDropBox() const { return dropBox_; }

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    void OnItemAdded(ControlUI* item) override;

private:
    ControlUI* dropBox_;
    QSize dropBoxSize_{0, 200};
    ListInfo info_;
    QPointer<ControlUI> selected_;
};

} // namespace glide::toolkit
