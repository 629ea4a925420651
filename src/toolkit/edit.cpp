#include "toolkit/edit.h"

#include <algorithm>

#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QValidator>

namespace glide::toolkit {

namespace {

// Text of the digits 0 to 9 only (a regular expression would load a whole regex engine for it).
class DigitsValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override {
        const bool digits = std::all_of(input.cbegin(), input.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        return digits ? Acceptable : Invalid;
    }
};

using E = EditUI;

constexpr std::array<AttributeEntry<E>, 8> kEditAttributes{{
    {"disabledimage", imageAttr<E, &E::SetDisabledImage>},
    {"focusedimage", imageAttr<E, &E::SetFocusedImage>},
    {"hotimage", imageAttr<E, &E::SetHotImage>},
    {"maxchar", intAttr<E, &E::SetMaxChar>},
    {"normalimage", imageAttr<E, &E::SetNormalImage>},
    {"numberonly", boolAttr<E, &E::SetNumberOnly>},
    {"password", boolAttr<E, &E::SetPasswordMode>},
    {"readonly", boolAttr<E, &E::SetReadOnly>},
}};
static_assert(isSortedTable(kEditAttributes));

// Focus that moves between controls, not because the window or a popup took it.
bool isControlFocusChange(const QEvent* event) {
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) {
        return false;
    }
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

EditUI::EditUI() : edit_(new QLineEdit(this)) {
    // No frame and a transparent base: the control's own background and images show.
    edit_->setFrame(false);
    edit_->setAutoFillBackground(false);
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    edit_->setPalette(pal);
    edit_->installEventFilter(this);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    QObject::connect(edit_, &QLineEdit::textChanged, this,
                     [this](const QString& text) { ControlUI::SetText(text); });
    QObject::connect(edit_, &QLineEdit::textEdited, this,
                     [this](const QString&) { SendNotify(notify::TextChanged); });
    QObject::connect(edit_, &QLineEdit::returnPressed, this,
                     [this] { SendNotify(notify::Return); });
}

QString EditUI::GetClass() const {
    return QStringLiteral("EditUI");
}

QString EditUI::GetText() const {
    return edit_->text();
}

void EditUI::SetText(const QString& text) {
    if (edit_->text() != text) {
        edit_->setText(text);
    }
    ControlUI::SetText(text);
}

void EditUI::SetReadOnly(bool readOnly) {
    edit_->setReadOnly(readOnly);
}

bool EditUI::IsReadOnly() const {
    return edit_->isReadOnly();
}

void EditUI::SetPasswordMode(bool on) {
    edit_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void EditUI::SetMaxChar(int count) {
    edit_->setMaxLength(count > 0 ? count : 32767);
}

void EditUI::SetNumberOnly(bool on) {
    if (on) {
        edit_->setValidator(new DigitsValidator(edit_));
    } else {
        edit_->setValidator(nullptr);
    }
}

void EditUI::SetSelAll() {
    edit_->selectAll();
}

void EditUI::SetNormalImage(const QString& image) {
    normal_.Set(image);
}
void EditUI::SetHotImage(const QString& image) {
    hot_.Set(image);
}
void EditUI::SetFocusedImage(const QString& image) {
    focused_.Set(image);
}
void EditUI::SetDisabledImage(const QString& image) {
    disabled_.Set(image);
}

AttributeResult EditUI::ApplyAttribute(std::string_view key, const QString& value) {
    if (const auto* entry = findAttribute(kEditAttributes, key)) {
        return entry->apply(*this, value);
    }
    return LabelUI::ApplyAttribute(key, value);
}

void EditUI::PaintStatusImage(QPainter& p) {
    const ImageAttr* image = &normal_;
    if (!isEnabled() && !disabled_.empty()) {
        image = &disabled_;
    } else if (IsFocused() && !focused_.empty()) {
        image = &focused_;
    } else if (IsHot() && !hot_.empty()) {
        image = &hot_;
    }
    DrawImage(p, *image);
}

void EditUI::PaintText(QPainter& /*p*/) {
    // The field draws its own text.
}

void EditUI::paintEvent(QPaintEvent* event) {
    syncEditor();
    LabelUI::paintEvent(event);
}

void EditUI::resizeEvent(QResizeEvent* event) {
    LabelUI::resizeEvent(event);
    edit_->setGeometry(rect().marginsRemoved(VisualTextPadding()));
}

void EditUI::syncEditor() {
    const QFont f = CurrentFont();
    if (edit_->font() != f) {
        edit_->setFont(f);
    }
    QPalette pal = edit_->palette();
    const QColor text = QColor::fromRgba(CurrentTextColor());
    if (pal.color(QPalette::Text) != text) {
        pal.setColor(QPalette::Text, text);
        edit_->setPalette(pal);
    }
    const Qt::Alignment align = GetAlign() == HAlign::Left     ? Qt::AlignLeft
                                : GetAlign() == HAlign::Center ? Qt::AlignHCenter
                                                               : Qt::AlignRight;
    if (edit_->alignment() != (align | Qt::AlignVCenter)) {
        edit_->setAlignment(align | Qt::AlignVCenter);
    }
    edit_->setGeometry(rect().marginsRemoved(VisualTextPadding()));
}

bool EditUI::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && isControlFocusChange(event)) {
        if (event->type() == QEvent::FocusIn) {
            update();
            SendNotify(notify::SetFocus);
        } else if (event->type() == QEvent::FocusOut) {
            update();
            SendNotify(notify::KillFocus);
        }
    }
    return LabelUI::eventFilter(watched, event);
}

} // namespace glide::toolkit
