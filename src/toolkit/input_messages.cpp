/*
 * Translates one Qt mouse, wheel or key event into a WindowMessage and keeps no state between
 * calls. inputMessage picks the branch by event type. Mouse branches take the id from
 * buttonMessage and the held buttons and modifiers from mouseState, which the wheel shares for its
 * low bits. Key branches take wParam from virtualKeyFromQt, which works out whole key ranges by
 * arithmetic before it searches kKeyCodes. An event without a counterpart here gives nullopt.
 */
#include "toolkit/input_messages.h"

#include <array>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace glide::toolkit {

namespace {

struct KeyCode {
    int qt;
    std::uint32_t vk;
};

// Keys whose codes cannot be computed from the Qt value. The search is linear, so the rows may
// stand in any order, but the array size must be raised with each new row. Several Qt keys share a
// code (Tab and Backtab, Return and Enter), so the table cannot be read backwards.
constexpr std::array<KeyCode, 40> kKeyCodes{{
    {Qt::Key_Backspace, 0x08},    {Qt::Key_Tab, 0x09},         {Qt::Key_Backtab, 0x09},
    {Qt::Key_Return, 0x0D},       {Qt::Key_Enter, 0x0D},       {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},      {Qt::Key_Alt, 0x12},         {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},     {Qt::Key_Escape, 0x1B},      {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},       {Qt::Key_PageDown, 0x22},    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},         {Qt::Key_Left, 0x25},        {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},        {Qt::Key_Down, 0x28},        {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},       {Qt::Key_Delete, 0x2E},      {Qt::Key_Meta, 0x5B},
    {Qt::Key_Menu, 0x5D},         {Qt::Key_NumLock, 0x90},     {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_Semicolon, 0xBA},    {Qt::Key_Equal, 0xBB},       {Qt::Key_Comma, 0xBC},
    {Qt::Key_Minus, 0xBD},        {Qt::Key_Period, 0xBE},      {Qt::Key_Slash, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},    {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_Backslash, 0xDC},
    {Qt::Key_BracketRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},  {Qt::Key_Asterisk, 0x6A},
    {Qt::Key_Plus, 0x6B},
}};

// Each flag is its own bit, so left button plus Shift gives 0x0001 | 0x0004 = 0x0005. On a release
// Qt has already taken the released button out of `buttons`, so a lone left release carries no
// MK_LBUTTON.
WParam mouseState(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WParam w = 0;
    w |= (buttons & Qt::LeftButton) ? MK_LBUTTON : 0;
    w |= (buttons & Qt::RightButton) ? MK_RBUTTON : 0;
    w |= (buttons & Qt::MiddleButton) ? MK_MBUTTON : 0;
    w |= (mods & Qt::ShiftModifier) ? MK_SHIFT : 0;
    w |= (mods & Qt::ControlModifier) ? MK_CONTROL : 0;
    return w;
}

// The button selects a column of the two id tables. Buttons other than these three (back, forward)
// have no column, and the event then yields no message.
std::optional<MessageId> buttonMessage(QEvent::Type type, Qt::MouseButton button) {
    const int column = button == Qt::LeftButton     ? 0
                       : button == Qt::RightButton  ? 1
                       : button == Qt::MiddleButton ? 2
                                                    : -1;
    if (column < 0) {
        return std::nullopt;
    }
    static constexpr MessageId kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr MessageId kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    switch (type) {
    case QEvent::MouseButtonPress:
        return kDown[column];
    case QEvent::MouseButtonRelease:
        return kUp[column];
    case QEvent::MouseButtonDblClick:
        // Windows reports the second press of a right or middle double click as a press.
        return column == 0 ? WM_LBUTTONDBLCLK : kDown[column];
    default:
        return std::nullopt;
    }
}

} // namespace

std::uint32_t virtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    // Must come before the plain digit test, which would also match: keypad 5 gives 0x60 + 5 =
    // 0x65, the top-row 5 gives 0x35.
    if ((modifiers & Qt::KeypadModifier) && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return 0x60 + static_cast<std::uint32_t>(qtKey - Qt::Key_0);
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return static_cast<std::uint32_t>(qtKey); // Qt uses the ASCII codes, as Windows does
    }
    // F1 to F24 are consecutive in both numberings: F5 gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return 0x70 + static_cast<std::uint32_t>(qtKey - Qt::Key_F1);
    }
    for (const KeyCode& k : kKeyCodes) {
        if (k.qt == qtKey) {
            return k.vk;
        }
    }
    return 0;
}

std::optional<WindowMessage> inputMessage(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto& e = static_cast<const QMouseEvent&>(event);
        const QPoint at = e.position().toPoint();
        WindowMessage msg;
        // A move has no button of its own, so buttonMessage could not name it.
        if (event.type() == QEvent::MouseMove) {
            msg.id = WM_MOUSEMOVE;
        } else if (const auto id = buttonMessage(event.type(), e.button())) {
            msg.id = *id;
        } else {
            return std::nullopt;
        }
        msg.wParam = mouseState(e.buttons(), e.modifiers());
        msg.lParam = makePointParam(at.x(), at.y());
        return msg;
    }
    case QEvent::Wheel: {
        const auto& e = static_cast<const QWheelEvent&>(event);
        const QPoint at = e.position().toPoint();
        // Narrowed to 16 bits first so that a negative delta keeps its two's complement form
        // without setting higher bits: -120 becomes 0xFF88 and lands in wParam as 0xFF880000.
        const auto delta =
            static_cast<std::uint16_t>(static_cast<std::int16_t>(e.angleDelta().y()));
        WindowMessage msg;
        msg.id = WM_MOUSEWHEEL;
        msg.wParam = (WParam{delta} << 16) | mouseState(e.buttons(), e.modifiers());
        msg.lParam = makePointParam(at.x(), at.y());
        return msg;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto& e = static_cast<const QKeyEvent&>(event);
        const bool press = event.type() == QEvent::KeyPress;
        // Alt's own press and release count as system keys too; the modifier flag alone does not
        // settle those two events.
        const bool alt = (e.modifiers() & Qt::AltModifier) || e.key() == Qt::Key_Alt;
        WindowMessage msg;
        msg.id = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        msg.wParam = virtualKeyFromQt(e.key(), e.modifiers());
        // Repeat count 1 and the scan code masked to one byte, so that a larger code cannot run
        // into the flag bits. Scan code 0x24 gives 0x00240001 on a first press, 0x40240001 on a
        // repeat and 0xC0240001 on release.
        std::uint32_t l = 1 | ((e.nativeScanCode() & 0xFFu) << 16);
        // The key was already down before a repeat, and before a release.
        if (e.isAutoRepeat() || !press) {
            l |= 1u << 30;
        }
        if (!press) {
            l |= 1u << 31;
        }
        msg.lParam = static_cast<LParam>(l);
        msg.payload = KeyInput{e.key(),       e.nativeScanCode(), e.nativeVirtualKey(),
                               e.modifiers(), e.text(),           e.isAutoRepeat(),
                               e.timestamp()};
        return msg;
    }
    default:
        return std::nullopt;
    }
}

} // namespace glide::toolkit
