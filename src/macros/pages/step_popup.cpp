/*
 * Runs a small editor window for one macro step, from a StepRecord to controls and back. Init
 * turns the record into a StepForm and fills the controls, and showKind then leaves just the
 * controls of the step's kind visible. Notify handles clicks, choices and typing, while
 * HandleCustomMessage takes the key messages during a capture. Apply reads the controls through
 * form(), builds a new record with stepOf and sends it to the owner. The flag answered_ is shared
 * by apply, cancel and the WM_CLOSE handling, so the owner gets one answer per window, and nothing
 * sets it back.
 */
#include "macros/pages/step_popup.h"

#include "device/window_messages.h"
#include "keys/linux_key_codes.h"
#include "macros/step_text.h"
#include "toolkit/combo.h"
#include "toolkit/edit.h"
#include "toolkit/input_messages.h"
#include "toolkit/option.h"

#include <array>

namespace glide::macros::pages {

namespace {

namespace notify = toolkit::notify;
namespace msg = device::msg;

// These names go to FindControl exactly as spelt, "Motify" included. The lookups test for null, so
// a name that finds nothing is skipped without an error.
constexpr const char* kKindCombo = "btn_Modify_ListKeyType";
constexpr const char* kMouseCombo = "btn_Modify_MouseType";
constexpr const char* kKeyBox = "chk_Modify_KeyboardValue";
constexpr const char* kMoveCombo = "btn_Motify_XYType";
constexpr const char* kScrollCombo = "btn_Modify_ScrollType";
constexpr const char* kStatusBox = "btn_Motify_Status";
constexpr const char* kDelayEdit = "edit_Motify_Delay";

// The number fields and their limits.
struct NumberField {
    const char* name;
    int max;
};
// Notify applies these limits on every text change, and stepOf applies the same constants again
// when the record is built.
constexpr std::array<NumberField, 4> kNumberFields{{
    {kDelayEdit, kMaxStepDelay},
    {"edit_Motify_Xvalue", kMaxMoveDistance},
    {"edit_Motify_Yvalue", kMaxMoveDistance},
    {"edit_Scroll_value", kMaxScrollAmount},
}};

// The kind label's text id and what each kind shows.
struct KindView {
    // Serves as the label's text id and also as its text until ApplyText runs.
    const char* label;
    bool mouse, key, move, scroll, status;
};
// The rows must stand in the order of StepKind, because showKind uses the enum value as the index.
// A new kind needs its row at the matching place.
constexpr std::array<KindView, 5> kKindViews{{
    {"MouseType", true, false, false, false, true},     // mouse button
    {"KeyboardValue", false, true, false, false, true}, // keyboard key
    {"XYType", false, false, true, false, false},       // movement
    {"ScrollType", false, false, false, true, false},   // scroll
    {"DPIType", false, false, false, false, false},     // DPI: only the delay
}};

} // namespace

CPopMacroSetWnd::CPopMacroSetWnd(toolkit::Toolkit& toolkit, const keys::KeyCatalogue& keys)
    : WindowImplBase(toolkit), keys_(keys) {
}

void CPopMacroSetWnd::InitWindow() {
    GetToolkit().GetResourceManager().ReloadText();
}

// Finds a control by name as type T. Callers test the result for null before they use it.
template <class T> static T* control(toolkit::PaintManagerUI& pm, const char* name) {
    return toolkit::ControlCast<T>(pm.FindControl(QLatin1String(name)));
}

void CPopMacroSetWnd::Init(int mode, const StepRecord& step, const QString& insertTitle,
                           const QString& editTitle) {
    toolkit::PaintManagerUI& pm = GetPaintManager();
    // Picks the title here and goes back to the owner as wParam in apply().
    mode_ = mode;
    const StepForm f = formOf(step);
    // The key box holds only a name, so the code is kept here for form() to return. For a step
    // that is not a key this is the StepForm default.
    keyCode_ = f.keyCode;
    if (auto* title = pm.FindControl(QStringLiteral("lab_Motify_Title"))) {
        title->SetText(isInsertMode(mode) ? insertTitle : editTitle);
    }
    SetWindowText(isInsertMode(mode) ? insertTitle : editTitle);
    const auto select = [&](const char* name, int index) {
        if (auto* combo = control<toolkit::ComboUI>(pm, name)) {
            combo->SelectItem(index, false, false);
        }
    };
    // A DPI step passes -1 instead of its enum value. The kind is still kept, because form() takes
    // it from kind_ and not from this combo.
    select(kKindCombo, f.kind == StepKind::Dpi ? -1 : static_cast<int>(f.kind));
    select(kMouseCombo, f.mouseButton);
    select(kMoveCombo, f.moveDirection);
    select(kScrollCombo, f.scrollDirection);
    const auto setText = [&](const char* name, const std::string& text) {
        if (auto* c = pm.FindControl(QLatin1String(name))) {
            c->SetText(QString::fromStdString(text));
        }
    };
    setText(kKeyBox, f.keyName);
    setText("edit_Motify_Xvalue", f.moveX);
    setText("edit_Motify_Yvalue", f.moveY);
    setText("edit_Scroll_value", f.scrollAmount);
    setText(kDelayEdit, f.delay);
    if (auto* status = control<toolkit::CheckBoxUI>(pm, kStatusBox)) {
        status->SetCheck(f.release, false);
    }
    // The key box is a check box whose tick means "capturing", so it starts unticked.
    if (auto* box = control<toolkit::CheckBoxUI>(pm, kKeyBox)) {
        box->SetCheck(false, false);
    }
    // Also sets kind_, which form() and RefreshKeyName depend on.
    showKind(f.kind);
}

void CPopMacroSetWnd::showKind(StepKind kind) {
    kind_ = kind;
    toolkit::PaintManagerUI& pm = GetPaintManager();
    // The index is not checked here, so callers must pass a valid StepKind. Notify tests the combo
    // index before its cast for this reason.
    const KindView& v = kKindViews[static_cast<std::size_t>(kind)];
    const auto show = [&](const char* name, bool visible) {
        if (auto* c = pm.FindControl(QLatin1String(name))) {
            c->SetVisible(visible);
        }
    };
    show(kMouseCombo, v.mouse);
    show(kKeyBox, v.key);
    show(kMoveCombo, v.move);
    show("Layout_Motify_XYValue", v.move);
    show(kScrollCombo, v.scroll);
    show("edit_Scroll_value", v.scroll);
    show("lab_ScrollText", v.scroll);
    show(kStatusBox, v.status);
    show("lab_Motify_StatusText", v.status);
    // A scroll step hides the status box and its text but keeps this row visible.
    show("Layout_Motify_Status", v.status || v.scroll); // no empty row for a movement or DPI
    if (auto* label = pm.FindControl(QStringLiteral("lab_Motify_TypeName"))) {
        label->SetTextId(QLatin1String(v.label));
        label->SetText(QLatin1String(v.label));
        GetToolkit().GetResourceManager().ApplyText(*label);
    }
}

// Reads the fields of all kinds, hidden ones too, and stepOf later uses those that belong to
// f.kind. Values typed for one kind therefore survive a switch to another kind and back. The
// const_cast serves only to reach the paint manager, and no control is changed.
StepForm CPopMacroSetWnd::form() const {
    auto& pm = const_cast<CPopMacroSetWnd*>(this)->GetPaintManager();
    StepForm f;
    f.kind = kind_;
    // A missing combo and one without a selection both give the fallback, so a negative index
    // never gets into the form.
    const auto index = [&](const char* name, int fallback) {
        const auto* combo = control<toolkit::ComboUI>(pm, name);
        const int sel = combo != nullptr ? combo->GetCurSel() : -1;
        return sel >= 0 ? sel : fallback;
    };
    const auto text = [&](const char* name) {
        const auto* c = pm.FindControl(QLatin1String(name));
        return c != nullptr ? c->GetText().toStdString() : std::string();
    };
    f.mouseButton = index(kMouseCombo, 0);
    f.keyCode = keyCode_;
    f.keyName = text(kKeyBox);
    f.moveDirection = index(kMoveCombo, 1);
    f.moveX = text("edit_Motify_Xvalue");
    f.moveY = text("edit_Motify_Yvalue");
    f.scrollDirection = index(kScrollCombo, 0);
    f.scrollAmount = text("edit_Scroll_value");
    const auto* status = control<toolkit::CheckBoxUI>(pm, kStatusBox);
    f.release = status != nullptr && status->IsSelected();
    f.delay = text(kDelayEdit);
    return f;
}

// Keeps the flag and the tick of the box in step. Changing only one would show a capture that is
// not running, or hide one that is.
void CPopMacroSetWnd::setCapture(bool on) {
    capturing_ = on;
    if (auto* box = control<toolkit::CheckBoxUI>(GetPaintManager(), kKeyBox)) {
        box->SetCheck(on, false);
    }
}

// Builds the name again from keyCode_, not from the shown text. For other kinds the hidden box is
// left as it is.
void CPopMacroSetWnd::RefreshKeyName() {
    if (kind_ != StepKind::Key) {
        return;
    }
    if (auto* box = GetPaintManager().FindControl(QLatin1String(kKeyBox))) {
        box->SetText(QString::fromStdString(usageKeyName(keyCode_, keys_)));
    }
}

void CPopMacroSetWnd::Notify(toolkit::TNotifyUI& n) {
    const QString sender = n.senderName();
    // Must come before the test that ends a capture, otherwise the box's own click would count as
    // another action and stop the capture it belongs to.
    if (sender == QLatin1String(kKeyBox)) {
        // The box ticks itself after its click: capture while it is ticked.
        if (n.type == notify::SelectChanged) {
            const auto* box = toolkit::ControlCast<toolkit::CheckBoxUI>(n.sender);
            capturing_ = box != nullptr && box->IsSelected();
        }
        return;
    }
    // The capture ends before the action itself is handled, so a click on Apply stores the last
    // key captured. Text changes do not end it.
    if (capturing_ && (n.type == notify::Click || n.type == notify::ItemSelect ||
                       n.type == notify::SetFocus)) {
        setCapture(false); // any other action ends the capture
    }
    if (n.type == notify::ItemSelect && sender == QLatin1String(kKindCombo)) {
        // Guards the cast and the table lookup in showKind against an index past the offered
        // kinds.
        if (n.wParam < kStepKindChoices) {
            showKind(static_cast<StepKind>(n.wParam));
        }
    } else if (n.type == notify::ItemSelect && sender == QLatin1String(kMoveCombo)) {
        // Choosing a direction makes the step a movement, so the kind combo is set to match kind_.
        showKind(StepKind::Move);
        if (auto* kindCombo = control<toolkit::ComboUI>(GetPaintManager(), kKindCombo)) {
            kindCombo->SelectItem(static_cast<int>(StepKind::Move), false, false);
        }
    } else if (n.type == notify::TextChanged) {
        for (const NumberField& field : kNumberFields) {
            if (sender == QLatin1String(field.name)) {
                const QString typed = n.sender->GetText();
                const QString limited =
                    QString::fromStdString(limitedNumberText(typed.toStdString(), field.max));
                // Writes back only a changed text. With a limit of 100, "250" becomes "100", and a
                // second pass leaves "100" alone, so a change caused by SetText cannot go round
                // endlessly.
                if (limited != typed) {
                    n.sender->SetText(limited);
                }
            }
        }
    } else if (n.type == notify::Return && sender == QLatin1String(kDelayEdit)) {
        // Return in the delay field moves the focus out of it and does not apply the step.
        if (auto* temp = GetPaintManager().FindControl(QStringLiteral("btn_Motify_Temp"))) {
            temp->SetFocus();
        }
    } else if (n.type == notify::Click && sender == u"btn_Motify_Apply") {
        // apply() and cancel() ask the window to close, so these clicks are not passed on to the
        // base class.
        apply();
        return;
    } else if (n.type == notify::Click && (sender == u"btn_Motify_Cancel" || sender == u"closebtn")) {
        cancel();
        return;
    }
    WindowImplBase::Notify(n);
}

toolkit::LResult CPopMacroSetWnd::HandleCustomMessage(const toolkit::WindowMessage& m,
                                                      bool& handled) {
    const bool keyMessage = m.id == toolkit::WM_KEYDOWN || m.id == toolkit::WM_SYSKEYDOWN ||
                            m.id == toolkit::WM_KEYUP || m.id == toolkit::WM_SYSKEYUP;
    // Key releases are swallowed as well, so the base class does not see half of a key press.
    // Capture stays on after a key, and a further key replaces the first until another action ends
    // it.
    if (keyMessage && capturing_) {
        handled = true; // the key is the step's, not the popup's (Tab included)
        const auto* input = std::any_cast<toolkit::KeyInput>(&m.payload);
        const bool down = m.id == toolkit::WM_KEYDOWN || m.id == toolkit::WM_SYSKEYDOWN;
        // The payload pointer is null when the message carries no KeyInput. Scan codes below 8
        // would turn negative in the subtraction that follows.
        if (!down || input == nullptr || input->nativeScanCode < 8) {
            return 0;
        }
        // Native scan codes under X11 and Wayland are the Linux key codes plus 8. The A key
        // arrives as 38, and 38 - 8 = 30 is KEY_A.
        const auto scan = keys::scanFromLinuxKey(static_cast<int>(input->nativeScanCode) - 8);
        if (!scan) {
            return 0;
        }
        const std::uint8_t usage = keys::KeyCatalogue::ScanToUsage(*scan);
        // A key without a usage is stored too: keyCode_ becomes kNoUsage and the box shows the
        // unknown key name.
        keyCode_ = usage;
        if (auto* box = GetPaintManager().FindControl(QLatin1String(kKeyBox))) {
            box->SetText(QString::fromStdString(usage == keys::kNoUsage
                                                    ? std::string(keys::kUnknownKeyName)
                                                    : keys_.KeyName(*scan)));
        }
        return 0;
    }
    // After apply() or cancel() answered_ is already true, so their own close sends no second
    // answer. The message still goes on to the base class below.
    if (m.id == toolkit::WM_CLOSE && !answered_) {
        answered_ = true; // closed otherwise (Escape, the window system): a cancel
        if (WindowWnd* owner = GetOwner()) {
            owner->SendMessage(msg::WM_MacSetCancel, 0, 0);
        }
    }
    return WindowImplBase::HandleCustomMessage(m, handled);
}

void CPopMacroSetWnd::apply() {
    if (answered_) {
        return;
    }
    // Set before the message goes out, so a close or second click that arrives while the owner
    // handles it finds the window already answered.
    answered_ = true;
    // The controls are read before Close. stepOf limits the numbers once more, so an empty delay
    // field gives 0.
    const StepRecord step = stepOf(form());
    if (WindowWnd* owner = GetOwner()) {
        owner->SendMessage(msg::WM_MacSetClose, static_cast<toolkit::WParam>(mode_), 0, step);
    }
    Close(1);
}

// Follows the same order as apply(): mark as answered, tell the owner, then close, here with
// result 0.
void CPopMacroSetWnd::cancel() {
    if (answered_) {
        return;
    }
    answered_ = true;
    if (WindowWnd* owner = GetOwner()) {
        owner->SendMessage(msg::WM_MacSetCancel, 0, 0);
    }
    Close(0);
}

} // namespace glide::macros::pages
