// ControlUI, the base of every control: a Qt widget with the skin vocabulary on top (name,
// text, visibility, placement, colours, images, user data, attributes) and the notifications
// "mouseenter", "mouseleave", "setfocus" and "killfocus". Member functions that belong to the
// skin vocabulary are PascalCase, so they never collide with QWidget's camelCase members.
// UI thread only.
#pragma once

#include "toolkit/attribute_table.h"
#include "toolkit/ui_types.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include <QMargins>
#include <QWidget>

class QPainter;

namespace glide::toolkit {

class IContainerUI;
class PaintManagerUI;

// A parsed image attribute: the description as written and what it says.
class ImageAttr {
public:
    void Set(const QString& raw);
    [[nodiscard]] const QString& raw() const { return raw_; }
    [[nodiscard]] const ImageDesc& desc() const { return desc_; }
    [[nodiscard]] bool empty() const { return desc_.file.isEmpty(); }

private:
    QString raw_;
    ImageDesc desc_;
};

class ControlUI : public QWidget {
public:
    ControlUI();
    ~ControlUI() override;
    ControlUI(const ControlUI&) = delete;
    ControlUI& operator=(const ControlUI&) = delete;

    // The control's class ("ControlUI", "ButtonUI", ...).
    [[nodiscard]] virtual QString GetClass() const;

    [[nodiscard]] const QString& GetName() const { return name_; }
    void SetName(const QString& name);

    // The logical parent (the container the control was added to) and the window's paint
    // manager; both nullptr until the control is attached to a window.
    [[nodiscard]] ControlUI* GetParent() const { return parent_; }
    [[nodiscard]] PaintManagerUI* GetManager() const { return manager_; }
    // Attaches the control and its children to `manager` below `parent`; `init` registers
    // names, option groups and texts with the manager. Called by containers.
    virtual void SetManager(PaintManagerUI* manager, ControlUI* parent, bool init = true);
    // Whether the control is registered with its window (names, groups and texts).
    [[nodiscard]] bool IsAttached() const { return attached_; }
    // The container interface of containers, nullptr for plain controls.
    virtual IContainerUI* GetContainer() { return nullptr; }
    // The first control named `name` in this control's subtree (itself included), or nullptr.
    [[nodiscard]] ControlUI* FindSubControl(const QString& name);

    [[nodiscard]] virtual QString GetText() const { return text_; }
    virtual void SetText(const QString& text);
    [[nodiscard]] QString GetToolTip() const { return toolTip_; }
    void SetToolTip(const QString& tip);
    // Ids for the text query of the window's text interface ("" for none).
    [[nodiscard]] const QString& GetTextId() const { return textId_; }
    void SetTextId(const QString& id) { textId_ = id; }
    [[nodiscard]] const QString& GetToolTipId() const { return toolTipId_; }
    void SetToolTipId(const QString& id) { toolTipId_ = id; }

    // The control's own visibility (as set; a hidden parent or tab page hides it as well).
    [[nodiscard]] bool IsVisible() const { return visible_; }
    // (The skin vocabulary's name, apart from QWidget::setVisible on purpose.)
    virtual void SetVisible(bool visible); // NOLINT(bugprone-virtual-near-miss)
    // Visibility imposed by the container (tab pages, collapsed tree nodes, drop-downs).
    void SetInternVisible(bool visible);
    [[nodiscard]] bool IsInternVisible() const { return internVisible_; }
    // The control's own enabled state; a disabled parent disables it as well.
    [[nodiscard]] bool IsEnabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    // Whether the control takes the mouse ("mouse" attribute); when off, clicks go to what
    // lies beneath.
    [[nodiscard]] bool IsMouseEnabled() const { return mouseEnabled_; }
    void SetMouseEnabled(bool enabled);
    [[nodiscard]] bool IsFocused() const;
    // Whether the control has the focus because the keyboard (Tab) moved it there.
    [[nodiscard]] bool HasKeyboardFocus() const { return keyboardFocus_ && IsFocused(); }
    // Gives the control the keyboard focus; a hidden or disabled control takes the focus
    // away from the current focus instead (so that the next click gives "setfocus" again).
    void SetFocus();
    // Whether the control takes clicks itself; the window's caption only drags over controls
    // that do not.
    [[nodiscard]] virtual bool IsInteractive() const { return false; }

    // Placement. A floating control sits at its "pos" rectangle, relative to its parent's
    // top-left; any other control is placed by its parent's layout, taking its fixed width
    // and height (0 = share the free space), its limits and its padding.
    [[nodiscard]] bool IsFloat() const { return float_; }
    void SetFloat(bool isFloat);
    // The current rectangle relative to the parent control's top-left, as the layout of a
    // left-to-right window would place it (see SetMirror).
    [[nodiscard]] QRect GetPos() const;
    // Floating: places the control at `pos` (relative to the parent). Otherwise: the
    // rectangle's size becomes the fixed width and height.
    void SetPos(const QRect& pos);
    [[nodiscard]] QRect GetFloatPos() const { return floatPos_; }
    // Right to left (the application's layout direction, which every window and control takes
    // unless told otherwise): a container lays out its items as left to right and then mirrors
    // them within itself, floating items and insets included, so the first item sits at the
    // right. Rectangles given to and read from SetPos and GetPos stay left-to-right ones.
    // SetMirror(false) (mirror="false") keeps what this control holds as drawn, whatever the
    // direction: pictures with marks placed on them, numbers, colour codes. The control itself
    // still takes its mirrored place in its parent.
    void SetMirror(bool mirror);
    [[nodiscard]] bool IsMirror() const { return !testAttribute(Qt::WA_SetLayoutDirection); }
    [[nodiscard]] int GetFixedWidth() const { return fixedWidth_; }
    void SetFixedWidth(int width);
    [[nodiscard]] int GetFixedHeight() const { return fixedHeight_; }
    void SetFixedHeight(int height);
    [[nodiscard]] int GetMinWidth() const { return minWidth_; }
    void SetMinWidth(int width);
    [[nodiscard]] int GetMaxWidth() const { return maxWidth_; }
    void SetMaxWidth(int width);
    [[nodiscard]] int GetMinHeight() const { return minHeight_; }
    void SetMinHeight(int height);
    [[nodiscard]] int GetMaxHeight() const { return maxHeight_; }
    void SetMaxHeight(int height);
    [[nodiscard]] QMargins GetPadding() const { return padding_; }
    void SetPadding(const QMargins& padding);
    // The size the control would like within `available` (fixed sizes, or its content).
    [[nodiscard]] virtual QSize EstimateSize(const QSize& available) const;

    // Colours are ARGB; an alpha of 0 draws nothing.
    [[nodiscard]] Argb GetBkColor() const { return bkColor_; }
    void SetBkColor(Argb colour);
    [[nodiscard]] Argb GetBorderColor() const { return borderColor_; }
    void SetBorderColor(Argb colour);
    void SetFocusBorderColor(Argb colour);
    [[nodiscard]] int GetBorderSize() const { return borderSize_; }
    void SetBorderSize(int size);
    void SetBorderRound(const QSize& round);
    [[nodiscard]] const QString& GetBkImage() const { return bkImage_.raw(); }
    void SetBkImage(const QString& image);
    void SetCursorName(const QString& name);

    // Data of the application, not shown.
    [[nodiscard]] std::intptr_t GetTag() const { return tag_; }
    void SetTag(std::intptr_t tag) { tag_ = tag; }
    [[nodiscard]] const QString& GetUserData() const { return userData_; }
    void SetUserData(const QString& data) { userData_ = data; }

    // Sets an attribute of the skin format by name (letter case ignored).
    AttributeResult SetAttribute(const QString& name, const QString& value);
    // Applies a list of name="value" pairs; returns the first failure, Applied otherwise.
    AttributeResult ApplyAttributeList(const QString& list);

    // Repaints the control.
    void Invalidate() { update(); }
    // Asks for a new layout of this control's children / of its parent's children.
    void NeedUpdate();
    void NeedParentUpdate();
    // Lays out the children now (containers); plain controls have none.
    virtual void RelayoutNow() {}

    // Sends a notification from this control to the window (nothing without a manager).
    void SendNotify(const QString& type, WParam wParam = 0, LParam lParam = 0);

protected:
    // Applies one attribute (`key` is the lower-case name); subclasses look in their own
    // table first and hand the rest to their base.
    virtual AttributeResult ApplyAttribute(std::string_view key, const QString& value);

    // Painting, in this order. Subclasses replace the steps they draw differently.
    void paintEvent(QPaintEvent* event) override;
    // A new layout direction (the language changed) lays the window out again.
    void changeEvent(QEvent* event) override;
    virtual void PaintBkColor(QPainter& p);
    // The background colour PaintBkColor fills in the control's present state (hot, pushed,
    // selected; alpha 0: none).
    [[nodiscard]] virtual Argb ShownBkColor() const { return bkColor_; }
    virtual void PaintBkImage(QPainter& p);
    virtual void PaintStatusImage(QPainter& p);
    virtual void PaintText(QPainter& p);
    virtual void PaintBorder(QPainter& p);
    // The window's focus colour around a control that the keyboard gave the focus; on a
    // background too close to it, with a ring of white or black inside.
    void PaintFocusMark(QPainter& p);
    // Fills the control (with its rounded corners) in `colour`; alpha 0 fills nothing.
    void FillBackground(QPainter& p, Argb colour) const;
    // Draws an image attribute into `bounds` (the whole control by default).
    bool DrawImage(QPainter& p, const ImageAttr& image);
    bool DrawImage(QPainter& p, const ImageAttr& image, const QRect& bounds);

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A control that goes out of sight (itself or a container around it) is neither under
    // the cursor nor pressed any more: shown again, it draws its normal state.
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Whether the cursor is over the control / a button press started on it.
    [[nodiscard]] bool IsHot() const { return hot_; }
    [[nodiscard]] bool IsPushed() const { return pushed_; }
    void SetPushed(bool pushed);

private:
    friend class IContainerUI;
    friend class PaintManagerUI;
    void applyQtVisibility();
    void applyMouseTransparency();
    // Places a floating control at its pos, mirrored when its container mirrors it.
    void placeFloat();

    PaintManagerUI* manager_ = nullptr;
    ControlUI* parent_ = nullptr;
    QString name_;
    QString text_;
    QString toolTip_;
    QString textId_;
    QString toolTipId_;
    QString userData_;
    std::intptr_t tag_ = 0;

    bool visible_ = true;
    bool internVisible_ = true;
    bool enabled_ = true;
    bool mouseEnabled_ = true;
    bool float_ = false;
    bool hot_ = false;
    bool pushed_ = false;
    bool enterNotified_ = false;
    bool attached_ = false;

    QRect floatPos_;
    // Set while the container placed the control mirrored: left + right of the span it was
    // mirrored within (x becomes axis - right), in the coordinates of the widget it lives in.
    std::optional<int> mirrorAxis_;
    int fixedWidth_ = 0;
    int fixedHeight_ = 0;
    int minWidth_ = 0;
    int maxWidth_ = 9999;
    int minHeight_ = 0;
    int maxHeight_ = 9999;
    QMargins padding_;

    Argb bkColor_ = 0;
    Argb borderColor_ = 0;
    Argb focusBorderColor_ = 0;
    bool keyboardFocus_ = false; // the focus came by Tab: the focus mark shows
    int borderSize_ = 0;
    QSize borderRound_;
    ImageAttr bkImage_;
};

// The control as a `T`, or nullptr (the replacement for interface queries by name).
template <class T> T* ControlCast(ControlUI* control) {
    return dynamic_cast<T*>(control);
}

} // namespace glide::toolkit
