/*
 * Joins a button with a list of rows that live in a separate popup window, the drop box. Activate
 * opens it: the rows are measured, the popup is sized and put below or above the button, and the
 * rows are laid out in it. SelectItem closes it and takes over the row's text. The combo is the
 * container and list owner, while the drop box is only the frame that hosts the rows and passes
 * its resize and wheel events back.
 */
#include "toolkit/combo.h"

#include "toolkit/paint_manager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWheelEvent>

namespace glide::toolkit {

namespace {

// The drop-down's frame: a popup window whose rows belong to the combo.
class DropBox final : public ControlUI {
public:
    // Being a child of the combo ties the popup's lifetime to it, while the Popup flag still makes
    // it a window of its own.
    explicit DropBox(ComboUI& combo) : combo_(combo) {
        setParent(&combo, Qt::Popup | Qt::FramelessWindowHint);
        SetBkColor(0xFFFFFFFF);
        SetBorderColor(0xFFA0A0A0);
        SetBorderSize(1);
    }
    [[nodiscard]] QString GetClass() const override { return QStringLiteral("ComboDropBoxUI"); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        ControlUI::resizeEvent(event);
        combo_.RelayoutNow();
    }
    void wheelEvent(QWheelEvent* event) override {
        if (!combo_.HandleWheel(event)) {
            ControlUI::wheelEvent(event);
        }
    }

private:
    ComboUI& combo_;
};

} // namespace

ComboUI::ComboUI() : IContainerUI(static_cast<ControlUI&>(*this)), dropBox_(new DropBox(*this)) {
    // The frame must be set before EnableScrollBar, which creates the bars and the viewport as
    // children of the current frame; otherwise they would sit on the button. The inset of 1 keeps
    // the rows off the drop box's border.
    SetFrame(dropBox_);
    SetInset({1, 1, 1, 1});
    EnableScrollBar(true, false);
    SetAlign(HAlign::Left);
    SetTextPadding({4, 0, 4, 0});
}

QString ComboUI::GetClass() const {
    return QStringLiteral("ComboUI");
}

void ComboUI::SetManager(PaintManagerUI* manager, ControlUI* parent, bool init) {
    ButtonUI::SetManager(manager, parent, init);
    // The drop box is not one of the items, so it is given the manager here.
    dropBox_->SetManager(manager, this, false);
}

void ComboUI::RelayoutNow() {
    LayoutItems(LayoutKind::Vertical, dropBox_->rect());
}

bool ComboUI::Activate() {
    if (!ButtonUI::Activate()) {
        return false;
    }
    // This comes before ShowDropDown because that measures the rows: rows filled in by a handler
    // count towards the popup's height.
    SendNotify(notify::PreDropDown);
    ShowDropDown();
    SendNotify(notify::DropDown);
    return true;
}

bool ComboUI::SelectItem(int index, bool takeFocus, bool notify) {
    // The old row is kept for comparison and for the old index in the message. With no earlier
    // selection GetItemIndex finds nothing and gives -1.
    const QPointer<ControlUI> before = selected_;
    if (!SelectListRow(*this, *this, selected_, index, false)) {
        return false;
    }
    HideDropDown();
    // Choosing the selected row again closes the list but sends no message.
    if (before == selected_) {
        return true;
    }
    SetText(selected_ != nullptr ? selected_->GetText() : QString());
    if (takeFocus) {
        SetFocus();
    }
    if (notify) {
        SendNotify(notify::ItemSelect, static_cast<WParam>(index), GetItemIndex(before));
    }
    return true;
}

QString ComboUI::GetText() const {
    return selected_ != nullptr ? selected_->GetText() : ControlUI::GetText();
}

void ComboUI::SetDropBoxSize(const QSize& size) {
    dropBoxSize_ = size;
}

void ComboUI::SetDropBoxAttributeList(const QString& list) {
    dropBox_->ApplyAttributeList(list);
}

void ComboUI::ShowDropDown() {
    const int width = dropBoxSize_.width() > 0 ? dropBoxSize_.width() : this->width();
    // The height follows the rows up to the limit: ten rows of 24 plus the inset make 242, which a
    // limit of 200 cuts to 200, leaving the rest to scrolling. A limit of 0 means none.
    const int wanted = ContentSize(LayoutKind::Vertical, width).height();
    const int height =
        std::max(1, dropBoxSize_.height() > 0 ? std::min(wanted, dropBoxSize_.height()) : wanted);
    QPoint at = mapToGlobal(QPoint(0, this->height()));
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        // Open upwards when there is no room below.
        const QRect area = screen->availableGeometry();
        // Opens upwards only if the list fits there; otherwise it stays below. With the button at
        // 900..929, a screen ending at 1039 and a height of 200, 930 + 200 is too far, so the list
        // starts at 700.
        if (at.y() + height > area.bottom() &&
            mapToGlobal(QPoint(0, 0)).y() - height >= area.top()) {
            at = mapToGlobal(QPoint(0, -height));
        }
    }
    dropBox_->setGeometry(QRect(at, QSize(width, height)));
    // A hidden widget gets its resize event only when shown, and none if the size is unchanged, so
    // the rows are laid out here. EnsureVisible below needs their geometry and the scroll range.
    RelayoutNow();
    dropBox_->show();
    if (selected_ != nullptr) {
        EnsureVisible(selected_);
    }
}

void ComboUI::HideDropDown() {
    dropBox_->hide();
}

bool ComboUI::IsDropDownVisible() const {
    return dropBox_->isVisible();
}

AttributeResult ComboUI::ApplyAttribute(std::string_view key, const QString& value) {
    if (key == "dropboxsize") {
        const auto size = parseSize(value);
        if (!size) {
            return AttributeResult::BadValue;
        }
        SetDropBoxSize(*size);
        return AttributeResult::Applied;
    }
    if (key == "dropbox") {
        return dropBox_->ApplyAttributeList(value);
    }
    // Unknown passes the key to the next handler; any other result, a bad value included, ends the
    // search.
    if (const AttributeResult r = applyListInfoAttribute(info_, key, value);
        r != AttributeResult::Unknown) {
        return r;
    }
    if (const AttributeResult r = ApplyContainerAttribute(key, value);
        r != AttributeResult::Unknown) {
        return r;
    }
    return ButtonUI::ApplyAttribute(key, value);
}

void ComboUI::OnItemAdded(ControlUI* item) {
    if (ListItemUI* row = AsListItem(item)) {
        row->SetOwner(this);
    }
}

} // namespace glide::toolkit
