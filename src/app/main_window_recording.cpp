// The main window while a macro recording runs. Every key event of the window is the
// recording's: no control takes it and Tab moves no focus; with the window's own keys as the
// source they go to the recorder ("Recording_KeyUp", Tab as WM_RecordTabKey), with the
// keyboards as the source they add nothing. Mouse presses and the wheel go nowhere except on
// the record button, and a left release elsewhere says that a recording runs. Minimising
// ends the recording.
#include "app/application.h"
#include "app/main_window.h"
#include "device/window_messages.h"
#include "keys/key_source.h"
#include "toolkit/control.h"
#include "toolkit/input_messages.h"
#include "ui/popups/popups.h"

#include <QMetaObject>
#include <QWidget>

namespace glide::app {

namespace {

using toolkit::WindowMessage;

constexpr std::uint32_t kTabScan = 0x0F;

bool isKey(toolkit::MessageId id) {
    return id == toolkit::WM_KEYDOWN || id == toolkit::WM_KEYUP || id == toolkit::WM_SYSKEYDOWN ||
           id == toolkit::WM_SYSKEYUP;
}

bool isMouseButtonOrWheel(toolkit::MessageId id) {
    switch (id) {
    case toolkit::WM_LBUTTONDOWN:
    case toolkit::WM_LBUTTONDBLCLK:
    case toolkit::WM_RBUTTONDOWN:
    case toolkit::WM_RBUTTONUP:
    case toolkit::WM_MBUTTONDOWN:
    case toolkit::WM_MBUTTONUP:
    case toolkit::WM_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CZPHMainWnd::filterRecordingInput(const WindowMessage& m, bool& handled) {
    const WindowPages::Recording recording = pages_->recording();
    if (recording == WindowPages::Recording::Off) {
        return false;
    }
    const bool minimising =
        (m.id == toolkit::WM_SYSCOMMAND && (m.wParam & 0xFFF0) == toolkit::SC_MINIMIZE) ||
        (m.id == toolkit::WM_ACTIVATE && ((m.wParam >> 16) & 0xFFFF) != 0);
    if (minimising) {
        pages_->stopRecording();
        return false; // the window goes on as usual
    }
    if (isKey(m.id)) {
        handled = true;
        const auto* key = std::any_cast<toolkit::KeyInput>(&m.payload);
        if (recording != WindowPages::Recording::WindowKeys || key == nullptr) {
            return true;
        }
        const bool press = m.id == toolkit::WM_KEYDOWN || m.id == toolkit::WM_SYSKEYDOWN;
        const auto event = keys::windowKeyEvent(key->nativeScanCode, press, key->autoRepeat,
                                                static_cast<std::int64_t>(key->timestamp));
        const auto scan = event ? keys::recordedScan(*event) : std::nullopt;
        if (!scan) {
            return true;
        }
        const std::any time = event->timeMs;
        if (press && *scan == kTabScan) {
            SendMessage(device::msg::WM_RecordTabKey, 0, kTabScan, time);
        } else {
            raise(QStringLiteral("Recording_KeyUp"), m.id, *scan, time);
        }
        return true;
    }
    const bool release = m.id == toolkit::WM_LBUTTONUP;
    if (!release && !isMouseButtonOrWheel(m.id)) {
        return false;
    }
    const toolkit::ControlUI* hit =
        GetPaintManager().FindControl(toolkit::pointFromParam(m.lParam));
    const bool onRecordButton = hit != nullptr && hit->GetName() == u"btn_Macro_Record";
    const bool leftButton =
        m.id == toolkit::WM_LBUTTONDOWN || m.id == toolkit::WM_LBUTTONDBLCLK || release;
    if (onRecordButton && leftButton) {
        return false; // the button stops the recording
    }
    handled = true;
    if (release && GetWidget() != nullptr) {
        // Said once the release is over, and once at a time.
        QMetaObject::invokeMethod(
            GetWidget(),
            [this] {
                if (pages_->recording() == WindowPages::Recording::Off ||
                    app_.toolkit().FindWindow({}, QStringLiteral("msgwnd")) != nullptr) {
                    return;
                }
                const auto text = [this](const char* key) {
                    return language_.macro.text(QLatin1String(key), QLatin1String(key));
                };
                ui::ShowMessageBox(this, text("Tip"), text("MacroRecord"), 0, text("MessageOK"),
                                   text("MessageCancel"));
            },
            Qt::QueuedConnection);
    }
    return true;
}

} // namespace glide::app
