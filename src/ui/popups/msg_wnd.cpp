// The message box and its two ways of being shown: modal with a result, and non-modal.
#include "device/window_messages.h"
#include "toolkit/control.h"
#include "toolkit/dialog_keys.h"
#include "ui/popups/popups.h"
#include "util/log.h"

#include <utility>

namespace glide::ui {

namespace {

using toolkit::ControlUI;

const QString kTitle = QStringLiteral("MessageTitle");
const QString kText = QStringLiteral("MessageText");
const QString kTextNoDevice = QStringLiteral("MessageTextNoDevice");
const QString kTextWireless = QStringLiteral("MessageTextWirelessUnconnect");
const QString kConfirm = QStringLiteral("confirm_btn");
const QString kCancel = QStringLiteral("cancel_btn");
const QString kClose = QStringLiteral("closebtn");
const QString kOther = QStringLiteral("other_btn"); // the choice box's second answer
constexpr int kChoiceMode = 3;

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Sets the text of a control of the box when the text is not empty and the control exists.
void setControlText(toolkit::PaintManagerUI& pm, const QString& name, const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    if (ControlUI* c = pm.FindControl(name)) {
        c->SetText(text);
    }
}

} // namespace

CMsgWnd::CMsgWnd(toolkit::Toolkit& toolkit, int mode, MsgTextVariant variant, bool quitFlag)
    : WindowImplBase(toolkit), mode_(mode), variant_(variant), quit_(quitFlag) {
}

QString CMsgWnd::GetSkinFile() const {
    switch (mode_) {
    case 1:
        return QStringLiteral("msg.xml");
    case 2:
        return QStringLiteral("msg3.xml");
    case kChoiceMode:
        return QStringLiteral("msg_choice.xml");
    default:
        return QStringLiteral("msg2.xml");
    }
}

void CMsgWnd::InitWindow() {
    // A skin without a control of its mode still shows; what it lacks is only reported.
    const QString* text = mode_ == 2 ? &kTextNoDevice : &kText;
    for (const QString* name : {&kTitle, text, &kConfirm, &kClose}) {
        if (GetPaintManager().FindControl(*name) == nullptr) {
            util::debugLog("message box: %s has no control %s\n",
                           GetSkinFile().toUtf8().constData(), name->toUtf8().constData());
        }
    }
}

void CMsgWnd::SetTitle(const QString& title) {
    setControlText(GetPaintManager(), kTitle, title);
    if (!title.isEmpty()) {
        SetWindowText(title); // the window system names the box as the box does
    }
}

void CMsgWnd::SetText(const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    toolkit::PaintManagerUI& pm = GetPaintManager();
    if (mode_ != 2) {
        setControlText(pm, kText, text);
        return;
    }
    if (variant_ == MsgTextVariant::None) {
        return;
    }
    const bool noDevice = variant_ == MsgTextVariant::NoDevice;
    ControlUI* shown = pm.FindControl(noDevice ? kTextNoDevice : kTextWireless);
    ControlUI* hidden = pm.FindControl(noDevice ? kTextWireless : kTextNoDevice);
    if (shown != nullptr) {
        shown->SetText(text);
        shown->SetVisible(true);
    }
    if (hidden != nullptr) {
        hidden->SetVisible(false);
    }
}

void CMsgWnd::SetButtonTexts(const QString& okText, const QString& cancelText) {
    setControlText(GetPaintManager(), kConfirm, okText);
    setControlText(GetPaintManager(), kCancel, cancelText);
    setControlText(GetPaintManager(), kOther, cancelText);
}

void CMsgWnd::Notify(toolkit::TNotifyUI& msg) {
    if (msg.type != toolkit::notify::Click) {
        return;
    }
    const QString name = msg.senderName();
    if (sameName(name, kClose)) {
        if (mode_ == 2 && GetOwner() != nullptr) {
            // The owner closes the box (and hides to the tray); the box may be gone after.
            GetOwner()->SendMessage(device::msg::WM_NoDeviceBoxClose, 0, 0);
        } else {
            Close(0);
        }
    } else if (sameName(name, kConfirm)) {
        Close(1);
        if (variant_ == MsgTextVariant::NoDevice || std::exchange(quit_, false)) {
            requestExit();
        }
    } else if (sameName(name, kCancel)) {
        Close(0);
    } else if (sameName(name, kOther)) {
        Close(2);
    }
}

toolkit::LResult CMsgWnd::HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) {
    handled = false;
    switch (toolkit::dialogKey(msg)) {
    case toolkit::DialogKey::Confirm:
        handled = toolkit::confirmByKey(GetPaintManager(), {"confirm_btn", "cancel_btn"});
        break;
    case toolkit::DialogKey::Cancel:
        // Escape dismisses the box and nothing else (the no-device box's close button also
        // hides the application).
        if (!toolkit::clickFirstShown(GetPaintManager(), {"cancel_btn"})) {
            Close(0);
        }
        handled = true;
        break;
    case toolkit::DialogKey::None:
        break;
    }
    return 0;
}

void CMsgWnd::requestExit() {
    // Through the owner's WM_CLOSE, so that the exit sequence saves before the loop ends.
    if (GetOwner() != nullptr && GetOwner()->PostMessage(toolkit::WM_CLOSE, 0, 0)) {
        return;
    }
    GetToolkit().PostQuitMessage(0);
}

void CMsgWnd::OnFinalMessage() {
    if (const auto onClosed = std::exchange(onClosed_, nullptr)) {
        onClosed();
    }
    delete this;
}

namespace {

// A modal box of `mode` owned by `parent`, centred, with its texts; returns its result (0 when
// it cannot be built).
int runModalBox(toolkit::WindowImplBase* parent, int mode, const QString& title,
                const QString& text, const QString& okText, const QString& otherText) {
    if (parent == nullptr) {
        return 0;
    }
    auto* box = new CMsgWnd(parent->GetToolkit(), mode);
    if (!box->Create(parent, QStringLiteral("msgwnd"), toolkit::WS_POPUP,
                     toolkit::WS_EX_TOOLWINDOW)) {
        util::debugLog("message box: skin %s cannot be built\n",
                       box->GetSkinFile().toUtf8().constData());
        delete box;
        return 0;
    }
    box->CenterWindow();
    box->SetTitle(title);
    box->SetText(text);
    box->SetButtonTexts(okText, otherText);
    // The box deletes itself after its last message, inside or after the modal run.
    return box->ShowModal();
}

} // namespace

int ShowMessageBox(toolkit::WindowImplBase* parent, const QString& title, const QString& text,
                   int mode, const QString& okText, const QString& cancelText) {
    return runModalBox(parent, mode, title, text, okText, cancelText) == 1 ? 1 : 0;
}

int ShowChoiceBox(toolkit::WindowImplBase* parent, const QString& title, const QString& text,
                  const QString& first, const QString& second) {
    const int result = runModalBox(parent, kChoiceMode, title, text, first, second);
    return result == 1 || result == 2 ? result : 0;
}

CMsgWnd* ShowInfoBox(toolkit::WindowImplBase* parent, const QString& title, const QString& text,
                     const QString& caption) {
    if (parent == nullptr) {
        return nullptr;
    }
    auto* box = new CMsgWnd(parent->GetToolkit(), 0);
    // Created hidden and shown once centred and filled, so that it never flashes elsewhere.
    if (!box->Create(parent, QStringLiteral("msgwnd"), toolkit::WS_OVERLAPPEDWINDOW)) {
        util::debugLog("message box: skin %s cannot be built\n",
                       box->GetSkinFile().toUtf8().constData());
        delete box;
        return nullptr;
    }
    box->CenterWindow();
    box->SetTitle(title);
    box->SetText(text);
    box->SetButtonTexts({}, caption);
    // One button: the information box closes with "cancel_btn", under the given caption.
    if (ControlUI* confirm = box->GetPaintManager().FindControl(kConfirm)) {
        confirm->SetVisible(false);
    }
    box->ShowWindow(true, true);
    return box;
}

} // namespace glide::ui
