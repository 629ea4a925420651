// The DPI popup in the corner of the screen.
#include "toolkit/anim_layout.h"
#include "toolkit/progress.h"
#include "ui/popups/popups.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace glide::ui {

namespace {

// Unlike the message box's helper, this one writes empty texts too, so a value from an earlier
// popup does not linger.
void setText(toolkit::PaintManagerUI& pm, const QString& name, const QString& text) {
    if (toolkit::ControlUI* c = pm.FindControl(name)) {
        c->SetText(text);
    }
}

} // namespace

CPopPush::CPopPush(toolkit::Toolkit& toolkit) : WindowImplBase(toolkit) {
}

Qt::WindowFlags CPopPush::ExtraWindowFlags() const {
    // A corner notice over whatever runs (a game, often): above it, never taking its keys.
    return Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
}

// InitWindow casts the control named "animlayout" to this class. Every other class name gets
// nullptr, meaning that nothing is created here.
toolkit::ControlUI* CPopPush::CreateControl(const QString& className) {
    if (className.compare(QStringLiteral("AnimLayout"), Qt::CaseInsensitive) == 0) {
        return new toolkit::AnimLayout();
    }
    return nullptr;
}

void CPopPush::InitWindow() {
    anim_ = dynamic_cast<toolkit::AnimLayout*>(
        GetPaintManager().FindControl(QStringLiteral("animlayout")));
    // The size is remembered now because collapse shrinks the window to 0 x 0; CornerRect needs
    // the full size to bring it back.
    size_ = GetPaintManager().GetWindowAttributes().size;
    if (size_.isEmpty() && GetWidget() != nullptr) {
        size_ = GetWidget()->size();
    }
}

// QRect's right() and bottom() are the last pixels inside, hence the + 1. For a work area of 1920
// x 1040 at (0, 0) and a popup of 300 x 120, the reduced area ends at pixel 1903, 1023, so the
// popup starts at 1604, 904 and leaves 16 pixels free on both sides.
QRect CPopPush::CornerRect() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return QRect(QPoint(0, 0), size_);
    }
    const QRect area = screen->availableGeometry().adjusted(0, 0, -kCornerMargin, -kCornerMargin);
    return QRect(area.right() - size_.width() + 1, area.bottom() - size_.height() + 1,
                 size_.width(), size_.height());
}

void CPopPush::placeInCorner() {
    MoveWindow(CornerRect());
}

void CPopPush::restartHideTimer() {
    // While the cursor rests on the popup it stays; leaving starts the two seconds again.
    if (!hovered_) {
        SetTimer(kHideTimer, kHideAfterMs);
    }
}

void CPopPush::Notify(toolkit::TNotifyUI& msg) {
    // This must come before the click is handled: collapse stops the timer, and starting it
    // afterwards would leave it running for a popup that is already going.
    restartHideTimer();
    if (msg.type == toolkit::notify::WindowInit) {
        placeInCorner();
        if (anim_ != nullptr) {
            anim_->StartEffect(kShowEffect, true);
        }
        // From here on Show may start the effect itself; before this it only makes the layout
        // visible.
        positioned_ = true;
    } else if (msg.type == toolkit::notify::Click &&
               msg.senderName() == QLatin1String("btn_close")) {
        collapse();
    }
}

// Ends in one of two ways: if an effect starts or is still playing, the effect timer takes over
// and effectTick hides the window later; otherwise the window is hidden at once. visible_ is
// cleared first because effectTick reads it to decide between hiding and showing again.
void CPopPush::collapse() {
    KillTimer(kHideTimer);
    visible_ = false;
    // The window may vanish under the cursor without a leave message; a flag left true would keep
    // restartHideTimer from ever starting the next countdown.
    hovered_ = false;
    if (anim_ != nullptr && anim_->StartEffect(kHideEffect, false)) {
        // The window goes once the effect has played (see effectTick).
        SetTimer(kEffectTimer, toolkit::AnimLayout::kFrameMs);
        return;
    }
    if (anim_ != nullptr && anim_->IsAnimating()) {
        SetTimer(kEffectTimer, toolkit::AnimLayout::kFrameMs);
        return;
    }
    MoveWindow(QRect(0, 0, 0, 0));
    ShowWindow(false);
}

// Runs once per effect timer tick and does nothing until the animation has ended. What follows
// depends on visible_ at that moment, not on its value when the hide began.
void CPopPush::effectTick() {
    if (anim_ != nullptr && anim_->IsAnimating()) {
        return;
    }
    KillTimer(kEffectTimer);
    if (visible_) {
        // Shown again while the hide effect played: show it once more.
        if (anim_ != nullptr && !anim_->StartEffect(kShowEffect, true)) {
            anim_->SetVisible(true);
        }
        return;
    }
    MoveWindow(QRect(0, 0, 0, 0));
    ShowWindow(false);
}

toolkit::LResult CPopPush::HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) {
    // No branch sets handled, so these messages also stay open to the window's other handling.
    handled = false;
    switch (msg.id) {
    case toolkit::WM_TIMER:
        if (msg.wParam == kHideTimer) {
            collapse();
        } else if (msg.wParam == kEffectTimer) {
            effectTick();
        }
        break;
    case toolkit::WM_MOUSEHOVER:
        hovered_ = true;
        KillTimer(kHideTimer);
        break;
    case toolkit::WM_MOUSELEAVE:
        hovered_ = false;
        // A leave that arrives after collapse must not start a countdown for a hidden popup.
        if (visible_) {
            SetTimer(kHideTimer, kHideAfterMs);
        }
        break;
    default:
        break;
    }
    return 0;
}

void CPopPush::fill(const DpiPopupContent& content) {
    toolkit::PaintManagerUI& pm = GetPaintManager();
    setText(pm, QStringLiteral("dpilevel"), QString::number(content.level));
    setText(pm, QStringLiteral("dpivalue"), content.dpiText);
    setText(pm, QStringLiteral("dev_name"), content.deviceName);
    if (auto* slider =
            dynamic_cast<toolkit::ProgressUI*>(pm.FindControl(QStringLiteral("slider_dpi")))) {
        slider->SetValue(content.rawDpi);
    }
    setText(pm, QStringLiteral("DPIText"), content.caption);
    setText(pm, QStringLiteral("curmode"), content.profileText);
}

// When the popup is already up, only its values, its stacking and the countdown are renewed; the
// effect is not replayed, so quick DPI changes do not make it flicker.
void CPopPush::Show(const DpiPopupContent& content) {
    fill(content);
    if (!visible_) {
        // Filled first, so that the show effect plays with the new values.
        placeInCorner();
        ShowWindow(true, false);
        visible_ = true;
        // Before "windowinit" that notification plays the effect; while the hide effect
        // still plays, effectTick shows the popup again when it ends.
        if (anim_ != nullptr && !anim_->IsAnimating() &&
            (!positioned_ || !anim_->StartEffect(kShowEffect, true))) {
            anim_->SetVisible(true);
        }
    }
    if (QWidget* w = GetWidget()) {
        w->raise();
    }
    restartHideTimer();
}

// Acts on the slider directly and stores nothing, so a call made before the skin's controls exist
// has no effect.
void CPopPush::SetSliderMaximum(int maximum) {
    if (auto* slider = dynamic_cast<toolkit::ProgressUI*>(
            GetPaintManager().FindControl(QStringLiteral("slider_dpi")))) {
        slider->SetMaxValue(maximum);
    }
}

} // namespace glide::ui
