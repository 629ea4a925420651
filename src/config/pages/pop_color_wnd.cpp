/*
 * Runs the modal colour picker. Notifications go through a route table to small handlers, which
 * hand the input to pick_ and then redraw the controls from it with showSelected, so pick_ alone
 * holds the chosen colour and the controls only mirror it. Confirming saves the custom colours,
 * sends the answer to the owner and closes, in that order. RunColourPicker builds the window,
 * places it beside its owner and blocks until it is closed.
 */
#include "config/pages/pop_color_wnd.h"

#include "device/window_messages.h"
#include "toolkit/button.h"
#include "toolkit/color_palette.h"
#include "toolkit/edit.h"
#include "toolkit/option.h"
#include "util/log.h"

#include <array>

#include <QGuiApplication>
#include <QScreen>

namespace glide::config::pages {

namespace {

namespace notify = toolkit::notify;

constexpr QLatin1StringView kDefault{"def_color"};
constexpr QLatin1StringView kCustom{"cust_color"};
constexpr QLatin1StringView kPalette{"Pallet"};
constexpr QLatin1StringView kHex{"colorHex"};
constexpr QLatin1StringView kRed{"colorR"};
constexpr QLatin1StringView kGreen{"colorG"};
constexpr QLatin1StringView kBlue{"colorB"};
constexpr QLatin1StringView kOk{"popok"};
constexpr QLatin1StringView kCancel{"popcancel"};
constexpr QLatin1StringView kClose{"btn_close"};
constexpr QLatin1StringView kColourChanged{"colorchanged"};
constexpr toolkit::WParam kKeyEscape = 0x1B;

QString member(QLatin1StringView family, int index) {
    return family + QString::number(index);
}

} // namespace

// The colours are loaded from file_, not from colourFile, which has been moved from by then. This
// relies on file_ being declared before pick_ in the class, since members are initialised in
// declaration order.
CPopColorWnd::CPopColorWnd(toolkit::Toolkit& toolkit, std::filesystem::path colourFile,
                           std::uint32_t start)
    : WindowImplBase(toolkit), file_(std::move(colourFile)),
      pick_(loadPickerColours(file_), start) {
}

// The first matching row wins. The two colour families pass the button's number to their handler,
// so "cust_color3" calls onCustom with 3, while the exact rows pass -1. Each edit has a row for
// losing the focus and one for Return, so a text confirmed with Return may be read again when the
// edit is left; the handlers must bear that repeat. The table is static, which keeps the returned
// span valid after the call.
std::span<const NotifyRoute<CPopColorWnd>> CPopColorWnd::routes() {
    static constexpr std::array<NotifyRoute<CPopColorWnd>, 14> kRoutes{{
        {notify::Click, kDefault, kPickerColours, &CPopColorWnd::onDefault},
        {notify::Click, kCustom, kPickerColours, &CPopColorWnd::onCustom},
        {kColourChanged, kPalette, 0, &CPopColorWnd::onPalette},
        {notify::KillFocus, kHex, 0, &CPopColorWnd::onHex},
        {notify::Return, kHex, 0, &CPopColorWnd::onHex},
        {notify::KillFocus, kRed, 0, &CPopColorWnd::onChannel},
        {notify::Return, kRed, 0, &CPopColorWnd::onChannel},
        {notify::KillFocus, kGreen, 0, &CPopColorWnd::onChannel},
        {notify::Return, kGreen, 0, &CPopColorWnd::onChannel},
        {notify::KillFocus, kBlue, 0, &CPopColorWnd::onChannel},
        {notify::Return, kBlue, 0, &CPopColorWnd::onChannel},
        {notify::Click, kOk, 0, &CPopColorWnd::onOk},
        {notify::Click, kCancel, 0, &CPopColorWnd::onCancel},
        {notify::Click, kClose, 0, &CPopColorWnd::onCancel},
    }};
    return kRoutes;
}

// Paints all the default and custom buttons once, from the loaded colours. Later changes repaint
// only the chosen custom button, in showSelected, as the other colours do not follow the
// selection.
void CPopColorWnd::InitWindow() {
    toolkit::PaintManagerUI& pm = GetPaintManager();
    for (int i = 0; i < kPickerColours; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (toolkit::ControlUI* button = pm.FindControl(member(kDefault, i))) {
            button->SetBkColor(opaque(pick_.colours().defaults[index]));
        }
        if (toolkit::ControlUI* button = pm.FindControl(member(kCustom, i))) {
            button->SetBkColor(opaque(pick_.colours().custom[index]));
        }
    }
    showSelected(true);
}

// What no row takes goes on to the base class, so its own handling of other notifications stays in
// place.
void CPopColorWnd::Notify(toolkit::TNotifyUI& msg) {
    if (!dispatchNotify<CPopColorWnd>(*this, routes(), msg)) {
        WindowImplBase::Notify(msg);
    }
}

toolkit::LResult CPopColorWnd::HandleCustomMessage(const toolkit::WindowMessage& msg,
                                                   bool& handled) {
    // Escape ends with the same Close(0) as the cancel button. For other messages handled is left
    // as the caller set it.
    if (msg.id == toolkit::WM_KEYDOWN && msg.wParam == kKeyEscape) {
        handled = true;
        Close(0);
    }
    return 0;
}

// Redraws the edits, the chosen custom button and the marks from pick_, skipping controls that are
// not found. Handlers call it after they have changed pick_, so it also replaces what was typed
// with the colour pick_ settled on. `palette` is false when the palette itself raised the change,
// which avoids setting its colour back into it.
void CPopColorWnd::showSelected(bool palette) {
    toolkit::PaintManagerUI& pm = GetPaintManager();
    const std::uint32_t colour = pick_.selected();
    const std::array<std::string, 3> channels = channelTexts(colour);
    const std::pair<QLatin1StringView, std::string> texts[] = {
        {kHex, hexText(colour)}, {kRed, channels[0]}, {kGreen, channels[1]}, {kBlue, channels[2]}};
    for (const auto& [name, text] : texts) {
        if (toolkit::ControlUI* edit = pm.FindControl(name)) {
            edit->SetText(QString::fromStdString(text));
        }
    }
    if (palette) {
        if (auto* pallet =
                toolkit::ControlCast<toolkit::ColorPaletteUI>(pm.FindControl(kPalette))) {
            pallet->SetSelectColor(colour);
        }
    }
    // A negative index means that no custom button is chosen. With index 3, "cust_color3" takes
    // the background of custom colour 3, which may just have changed along with the selection.
    if (const int custom = pick_.customIndex(); custom >= 0) {
        if (toolkit::ControlUI* button = pm.FindControl(member(kCustom, custom))) {
            button->SetBkColor(opaque(pick_.colours().custom[static_cast<std::size_t>(custom)]));
        }
    }
    // The chosen colour button is marked while the selected colour is its colour.
    toolkit::OptionUI* chosen = nullptr;
    // Clears the mark of every button and only remembers the one to mark, so at most one ends up
    // selected. The custom check comes second and wins over a default button. A default button
    // needs its colour to match as well, since its colour stays fixed while the selection moves
    // on; a custom one needs only its index.
    for (int i = 0; i < kPickerColours; ++i) {
        const auto index = static_cast<std::size_t>(i);
        auto* def = toolkit::ControlCast<toolkit::OptionUI>(pm.FindControl(member(kDefault, i)));
        auto* custom = toolkit::ControlCast<toolkit::OptionUI>(pm.FindControl(member(kCustom, i)));
        if (def != nullptr) {
            def->Selected(false, false);
            if (i == pick_.defaultIndex() && opaque(pick_.colours().defaults[index]) == colour) {
                chosen = def;
            }
        }
        if (custom != nullptr) {
            custom->Selected(false, false);
            if (i == pick_.customIndex()) {
                chosen = custom;
            }
        }
    }
    if (chosen != nullptr) {
        chosen->Selected(true, false);
    }
}

// A skin without the edit yields an empty text, so the callers need no check of their own.
std::string CPopColorWnd::editText(const char* name) {
    toolkit::ControlUI* edit = GetPaintManager().FindControl(QLatin1StringView(name));
    return edit != nullptr ? edit->GetText().toStdString() : std::string();
}

void CPopColorWnd::onDefault(toolkit::TNotifyUI& /*msg*/, int index) {
    pick_.chooseDefault(index);
    showSelected(true);
}

void CPopColorWnd::onCustom(toolkit::TNotifyUI& /*msg*/, int index) {
    pick_.chooseCustom(index);
    showSelected(true);
}

void CPopColorWnd::onPalette(toolkit::TNotifyUI& msg, int /*index*/) {
    pick_.paletteChanged(static_cast<std::uint32_t>(msg.wParam));
    showSelected(false); // the palette shows the colour already
}

void CPopColorWnd::onHex(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    pick_.typeHex(editText("colorHex"));
    showSelected(true);
}

// The three channels are read together whichever edit raised the notification, because the colour
// is built from all of them.
void CPopColorWnd::onChannel(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    pick_.typeChannels(editText("colorR"), editText("colorG"), editText("colorB"));
    showSelected(true);
}

void CPopColorWnd::onOk(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    // Saved before the owner is told, so the file already holds the new custom colours when the
    // owner's handler runs. A failed write is only logged and does not hold back the answer.
    if (!saveCustomColours(file_, pick_.colours().custom)) {
        util::debugLog("colour picker: %s was not written\n", file_.string().c_str());
    }
    // The owner's handler runs inside SendMessage and may end this window. The token is taken
    // beforehand, and Close is called only if it still holds; no member may be used after the send
    // without that check.
    const std::weak_ptr<void> alive = AliveToken();
    if (toolkit::WindowWnd* owner = GetOwner()) {
        owner->SendMessage(device::msg::WM_PopColorOk, 1, pick_.answer());
    }
    if (!alive.expired()) {
        Close(1);
    }
}

void CPopColorWnd::onCancel(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    Close(0);
}

// The result tells whether the picker was shown, not whether a colour was chosen: a cancel returns
// true as well. The choice itself reaches the owner through WM_PopColorOk, before this returns.
bool RunColourPicker(toolkit::WindowImplBase& owner, const std::filesystem::path& colourFile,
                     std::uint32_t start) {
    CPopColorWnd picker(owner.GetToolkit(), colourFile, start);
    if (!picker.Create(&owner, QStringLiteral("PopColorWnd"), toolkit::WS_POPUP,
                       toolkit::WS_EX_TOOLWINDOW)) {
        util::debugLog("colour picker: skin %s cannot be built\n",
                       picker.GetSkinFile().toUtf8().constData());
        return false;
    }
    picker.CenterWindow();
    const QRect frame = owner.GetWindowRect();
    QRect rect(frame.topLeft() + kPickerOffset, kPickerSize);
    // On a screen too small for that place the picker stays whole on it.
    if (const QScreen* screen = QGuiApplication::screenAt(frame.center())) {
        const QRect area = screen->availableGeometry();
        rect.moveRight(std::min(rect.right(), area.right()));
        rect.moveBottom(std::min(rect.bottom(), area.bottom()));
        rect.moveLeft(std::max(rect.left(), area.left()));
        rect.moveTop(std::max(rect.top(), area.top()));
    }
    picker.MoveWindow(rect);
    picker.ShowModal();
    return true;
}

} // namespace glide::config::pages
