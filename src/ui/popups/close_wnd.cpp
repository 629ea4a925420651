// The close confirmation: hide to the tray or exit, and whether to ask again.
#include "device/window_messages.h"
#include "toolkit/dialog_keys.h"
#include "toolkit/option.h"
#include "toolkit/resource_manager.h"
#include "toolkit/tray_icon.h"
#include "ui/popups/popups.h"

namespace glide::ui {

namespace {

const QString kMinimize = QStringLiteral("Minimize");
const QString kExit = QStringLiteral("Exit");
const QString kNotRemind = QStringLiteral("NotRemindAgain");

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

CCloseWnd::CCloseWnd(toolkit::Toolkit& toolkit, int closeOption, int remind)
    : WindowImplBase(toolkit), closeOption_(closeOption), remind_(remind) {
}

// A control the skin lacks, or one of another class, leaves its pointer null, so every later use
// of the three pointers checks for null first.
void CCloseWnd::InitWindow() {
    toolkit::PaintManagerUI& pm = GetPaintManager();
    minimize_ = dynamic_cast<toolkit::OptionUI*>(pm.FindControl(kMinimize));
    exit_ = dynamic_cast<toolkit::OptionUI*>(pm.FindControl(kExit));
    notRemind_ = dynamic_cast<toolkit::CheckBoxUI*>(pm.FindControl(kNotRemind));
    if (minimize_ != nullptr && !toolkit::TrayIcon::IsSystemTrayAvailable()) {
        // Without a tray the choice is to minimise the window (what hiding does there).
        minimize_->SetTextId(QStringLiteral("Close_MinimizeWindow"));
        minimize_->SetText(QStringLiteral("Minimise the window"));
        GetToolkit().GetResourceManager().ApplyText(*minimize_);
    }
    // Shown here and again on "windowinit", so the controls match the constructor's values before
    // the user touches anything.
    showChoice();
}

// Any option other than 1 shows as minimise, but closeOption_ keeps its value: a 5 passed in
// selects the minimise option and is still sent as 5 unless the user clicks one of the two.
void CCloseWnd::showChoice() {
    if (minimize_ != nullptr) {
        minimize_->Selected(closeOption_ != 1, false);
    }
    if (exit_ != nullptr) {
        exit_->Selected(closeOption_ == 1, false);
    }
    // The flag is the inverse of the box: remind_ 0 shows a tick, any other value none.
    if (notRemind_ != nullptr) {
        notRemind_->SetCheck(remind_ == 0, false);
    }
}

// Both options are redrawn from the one stored value, so one is selected and the other cleared
// whichever was clicked.
void CCloseWnd::choose(int option) {
    closeOption_ = option;
    showChoice();
}

void CCloseWnd::Notify(toolkit::TNotifyUI& msg) {
    const QString name = msg.senderName();
    if (msg.type == toolkit::notify::WindowInit) {
        showChoice();
        return;
    }
    // The check box's state is read once it has changed, so that the stored flag is always
    // the one the box shows.
    if (msg.type == toolkit::notify::SelectChanged && notRemind_ != nullptr &&
        msg.sender == notRemind_) {
        remind_ = notRemind_->GetCheck() ? 0 : 1;
        return;
    }
    if (msg.type != toolkit::notify::Click) {
        return;
    }
    if (sameName(name, kMinimize)) {
        choose(0);
    } else if (sameName(name, kExit)) {
        choose(1);
    } else if (sameName(name, QStringLiteral("OkButton"))) {
        confirm();
    } else if (sameName(name, QStringLiteral("CancelButton")) ||
               sameName(name, QStringLiteral("btn_close"))) {
        Close(0);
    }
}

// The owner gets the option, then the remind flag, then the action, so both settings have reached
// it before it acts on them. Its handlers may destroy this window during a call, so the token is
// taken first, on the stack, and checked before each later use of a member.
void CCloseWnd::confirm() {
    const std::weak_ptr<void> alive = AliveToken();
    if (toolkit::WindowWnd* owner = GetOwner()) {
        // Each WM_CloseConfig carries one setting, with -1 in the other parameter for "not given".
        // Exit with a ticked box sends (1, -1), then (-1, 0).
        const auto unset = static_cast<toolkit::WParam>(-1);
        owner->SendMessage(device::msg::WM_CloseConfig, static_cast<toolkit::WParam>(closeOption_),
                           -1);
        if (!alive.expired()) {
            owner->SendMessage(device::msg::WM_CloseConfig, unset, remind_);
        }
        if (!alive.expired()) {
            owner->SendMessage(device::msg::WM_CloseAction, 0, 0);
        }
    }
    if (!alive.expired()) {
        // Result 1 tells a confirmed close from the 0 of the cancel and close buttons.
        Close(1);
    }
}

toolkit::LResult CCloseWnd::HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) {
    handled = false;
    // Posted rather than sent, because the owner deletes this object on receiving it, which must
    // not happen while this handler is still running. handled stays false, so the window's own
    // closing goes on as well.
    if (msg.id == toolkit::WM_CLOSE && GetOwner() != nullptr) {
        GetOwner()->PostMessage(device::msg::WM_CloseWndDone, 0, 0);
    }
    switch (toolkit::dialogKey(msg)) {
    case toolkit::DialogKey::Confirm:
        handled = toolkit::confirmByKey(GetPaintManager(), {"OkButton"});
        break;
    case toolkit::DialogKey::Cancel:
        handled = toolkit::clickFirstShown(GetPaintManager(), {"CancelButton", "btn_close"});
        break;
    case toolkit::DialogKey::None:
        break;
    }
    return 0;
}

} // namespace glide::ui
