// The toolkit's basic vocabulary: message numbers and parameters, window messages with their
// owned payload, and the notification record that controls deliver to their window.
#pragma once

#include <any>
#include <cstdint>

#include <QPoint>
#include <QString>

namespace glide::toolkit {

class ControlUI;

using MessageId = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// Standard message numbers the toolkit delivers to HandleCustomMessage. Input messages carry
// the point in window coordinates in lParam (x in the low 16 bits, y in the next 16, both
// signed); key messages carry a virtual-key code in wParam and the native scan code in bits
// 16..31 of lParam (see input_messages.h).
inline constexpr MessageId WM_MOVE = 0x0003;
inline constexpr MessageId WM_SIZE = 0x0005;
inline constexpr MessageId WM_ACTIVATE = 0x0006;
inline constexpr MessageId WM_CLOSE = 0x0010;
inline constexpr MessageId WM_KEYDOWN = 0x0100;
inline constexpr MessageId WM_KEYUP = 0x0101;
inline constexpr MessageId WM_SYSKEYDOWN = 0x0104;
inline constexpr MessageId WM_SYSKEYUP = 0x0105;
inline constexpr MessageId WM_SYSCOMMAND = 0x0112;
inline constexpr MessageId WM_TIMER = 0x0113;
inline constexpr MessageId WM_MOUSEMOVE = 0x0200;
inline constexpr MessageId WM_LBUTTONDOWN = 0x0201;
inline constexpr MessageId WM_LBUTTONUP = 0x0202;
inline constexpr MessageId WM_LBUTTONDBLCLK = 0x0203;
inline constexpr MessageId WM_RBUTTONDOWN = 0x0204;
inline constexpr MessageId WM_RBUTTONUP = 0x0205;
inline constexpr MessageId WM_MBUTTONDOWN = 0x0207;
inline constexpr MessageId WM_MBUTTONUP = 0x0208;
inline constexpr MessageId WM_MOUSEWHEEL = 0x020A;
inline constexpr MessageId WM_MOUSEHOVER = 0x02A1;
inline constexpr MessageId WM_MOUSELEAVE = 0x02A3;
inline constexpr MessageId WM_USER = 0x0400;
// The tray icon's default callback message and the menu's item message.
inline constexpr MessageId WM_TRAYICON = WM_USER + 1;
inline constexpr MessageId WM_MENUCLICK = WM_USER + 3;

// WM_SYSCOMMAND commands handled by the window's default handling.
inline constexpr WParam SC_MINIMIZE = 0xF020;
inline constexpr WParam SC_MAXIMIZE = 0xF030;
inline constexpr WParam SC_CLOSE = 0xF060;
inline constexpr WParam SC_RESTORE = 0xF120;

// Window styles accepted by WindowWnd::Create (the numbers the application's Parts use).
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;

// Results of OnNcHitTest.
enum class HitTest { Client, Caption };

// A window message. What Windows passed as a pointer (a text, a record) travels as an owned
// copy in `payload`.
struct WindowMessage {
    MessageId id = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    std::any payload;

    // The payload as text, or nullptr when it holds none.
    [[nodiscard]] const QString* text() const { return std::any_cast<QString>(&payload); }
};

// Point packing of input messages: x in bits 0..15, y in bits 16..31, each signed.
[[nodiscard]] constexpr LParam makePointParam(int x, int y) {
    return static_cast<LParam>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(x))) |
                               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}
[[nodiscard]] constexpr QPoint pointFromParam(LParam p) {
    return {static_cast<std::int16_t>(p & 0xFFFF), static_cast<std::int16_t>((p >> 16) & 0xFFFF)};
}

// A control notification: the type text ("click", "selectchanged", ...), the sender, two
// numbers whose meaning the type gives, the cursor in window coordinates and an optional
// owned payload (the item name of "MyMenuClick", for example).
struct TNotifyUI {
    QString type;
    ControlUI* sender = nullptr;
    WParam wParam = 0;
    LParam lParam = 0;
    QPoint point;
    std::any payload;

    // The sender's name ("" without sender).
    [[nodiscard]] QString senderName() const;
};

// Receives the notifications of a paint manager. UI thread only.
class INotifyUI {
public:
    virtual void Notify(TNotifyUI& msg) = 0;

protected:
    ~INotifyUI() = default;
};

// The notification type texts the toolkit's controls send.
namespace notify {
inline constexpr QLatin1StringView WindowInit{"windowinit"};
inline constexpr QLatin1StringView Click{"click"};
inline constexpr QLatin1StringView SelectChanged{"selectchanged"};
inline constexpr QLatin1StringView ItemSelect{"itemselect"};
inline constexpr QLatin1StringView ItemClick{"itemclick"};
inline constexpr QLatin1StringView ItemRClick{"itemrclick"};
inline constexpr QLatin1StringView TreeItemDbClick{"treeitemdbclick"};
inline constexpr QLatin1StringView ValueChanged{"valuechanged"};
inline constexpr QLatin1StringView MoveValueChanged{"movevaluechanged"};
inline constexpr QLatin1StringView TextChanged{"textchanged"};
inline constexpr QLatin1StringView SetFocus{"setfocus"};
inline constexpr QLatin1StringView KillFocus{"killfocus"};
inline constexpr QLatin1StringView Return{"return"};
inline constexpr QLatin1StringView MouseEnter{"mouseenter"};
inline constexpr QLatin1StringView MouseLeave{"mouseleave"};
inline constexpr QLatin1StringView PreDropDown{"predropdown"};
inline constexpr QLatin1StringView DropDown{"dropdown"};
inline constexpr QLatin1StringView ColorChanged{"colorchanged"};
inline constexpr QLatin1StringView TabSelect{"tabselect"};
inline constexpr QLatin1StringView Scroll{"scroll"};
} // namespace notify

} // namespace glide::toolkit
