// Lists: ListUI holds rows, ListLabelElementUI (a text row) and ListContainerElementUI (a row
// of controls laid out left to right). A left press on a row selects it ("itemselect" from
// the list, wParam new index, lParam old index) and then sends "itemclick" from the row; a
// right press selects it and sends "itemrclick". The rows' look comes from the list's item
// attributes. Combos and trees are list owners too. UI thread only.
#pragma once

#include "toolkit/container.h"
#include "toolkit/label.h"

namespace glide::toolkit {

// How the rows of a list owner look.
struct ListInfo {
    int font = -1;
    Argb textColor = 0xFF000000;
    Argb bkColor = 0;
    Argb hotTextColor = 0;
    Argb hotBkColor = 0xFFE8F0FC;
    Argb selectedTextColor = 0;
    Argb selectedBkColor = 0xFFC8DCF8;
    Argb disabledTextColor = 0xFFA0A0A0;
    ImageAttr hotImage;
    ImageAttr selectedImage;
    HAlign align = HAlign::Left;
    QMargins textPadding{4, 0, 4, 0};
};

// The item attributes shared by lists and combos: itemfont, itemtextcolor, itembkcolor,
// itemhottextcolor, itemhotbkcolor, itemselectedtextcolor, itemselectedbkcolor,
// itemdisabledtextcolor, itemhotimage, itemselectedimage, itemalign, itemtextpadding.
AttributeResult applyListInfoAttribute(ListInfo& info, std::string_view key, const QString& value);

class ListItemUI;

class IListOwnerUI {
public:
    [[nodiscard]] virtual const ListInfo& GetListInfo() const = 0;
    // The selected row (-1 for none).
    [[nodiscard]] virtual int GetCurSel() const = 0;
    // Selects a row (-1 clears); sends "itemselect" when asked to and the row changed.
    virtual bool SelectItem(int index, bool takeFocus = false, bool notify = true) = 0;
    // The index of a row of this owner, or -1.
    [[nodiscard]] virtual int GetItemIndexOf(const ControlUI* row) const = 0;

protected:
    ~IListOwnerUI() = default;
};

// What every row has: its owner, its selected state and the press handling.
class ListItemUI {
public:
    virtual ~ListItemUI() = default;
    [[nodiscard]] IListOwnerUI* GetOwner() const { return owner_; }
    void SetOwner(IListOwnerUI* owner) { owner_ = owner; }
    [[nodiscard]] bool IsSelected() const { return selected_; }
    // Marks the row selected (the owner keeps which one is).
    void SetSelectedState(ControlUI& self, bool selected);
    [[nodiscard]] int GetIndex(const ControlUI& self) const;

protected:
    // Presses select the row through the owner and then notify from the row. True when
    // the event was the row's.
    bool HandlePress(ControlUI& self, QMouseEvent* event);
    // Background of the row by state (selected, hot, normal) from the owner's look.
    void PaintRowBackground(ControlUI& self, QPainter& p, bool hot) const;
    // The text colour of the row by state.
    [[nodiscard]] Argb RowTextColor(const ControlUI& self, bool hot) const;

private:
    IListOwnerUI* owner_ = nullptr;
    bool selected_ = false;
};

class ListLabelElementUI : public LabelUI, public ListItemUI {
public:
    ListLabelElementUI();
    [[nodiscard]] QString GetClass() const override;
    [[nodiscard]] bool IsInteractive() const override { return true; }
    [[nodiscard]] QSize EstimateSize(const QSize& available) const override;

protected:
    void PaintBkColor(QPainter& p) override;
    void PaintText(QPainter& p) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class ListContainerElementUI : public HorizontalLayoutUI, public ListItemUI {
public:
    ListContainerElementUI();
    [[nodiscard]] QString GetClass() const override;
    [[nodiscard]] bool IsInteractive() const override { return true; }

protected:
    void PaintBkColor(QPainter& p) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A left double click on the row ("itemactivate" by default).
    virtual void OnDoubleClick();
};

// A list takes the keyboard focus: Up and Down select the next shown row (notifying
// "itemselect"), Home and End the first and the last.
class ListUI : public VerticalLayoutUI, public IListOwnerUI {
public:
    ListUI();
    [[nodiscard]] QString GetClass() const override;

    [[nodiscard]] const ListInfo& GetListInfo() const override { return info_; }
    [[nodiscard]] int GetCurSel() const override { return GetItemIndex(selected_); }
    bool SelectItem(int index, bool takeFocus = false, bool notify = true) override;
    [[nodiscard]] int GetItemIndexOf(const ControlUI* row) const override {
        return GetItemIndex(row);
    }

protected:
    AttributeResult ApplyAttribute(std::string_view key, const QString& value) override;
    void OnItemAdded(ControlUI* item) override;
    void keyPressEvent(QKeyEvent* event) override;
    [[nodiscard]] ListInfo& MutableListInfo() { return info_; }

private:
    ListInfo info_;
    QPointer<ControlUI> selected_;
};

// The row interface of a control, or nullptr.
[[nodiscard]] ListItemUI* AsListItem(ControlUI* control);

// Moves the selection of `rows` (owned by `owner`) to row `index` (-1: none), keeping the row
// in `current`; notifies "itemselect" from the owner when asked to and the row changed. False
// for an index that is not a selectable row.
bool SelectListRow(ControlUI& owner, const IContainerUI& rows, QPointer<ControlUI>& current,
                   int index, bool notify);

} // namespace glide::toolkit
