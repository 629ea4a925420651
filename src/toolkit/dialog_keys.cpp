#include "toolkit/dialog_keys.h"

#include "toolkit/button.h"
#include "toolkit/control.h"

namespace glide::toolkit {

namespace {

constexpr WParam kVirtualKeyReturn = 0x0D; // Return and keypad Enter
constexpr WParam kVirtualKeyEscape = 0x1B;

} // namespace

DialogKey dialogKey(const WindowMessage& msg) {
    if (msg.id != WM_KEYDOWN) {
        return DialogKey::None;
    }
    switch (msg.wParam) {
    case kVirtualKeyReturn:
        return DialogKey::Confirm;
    case kVirtualKeyEscape:
        return DialogKey::Cancel;
    default:
        return DialogKey::None;
    }
}

bool clickFirstShown(PaintManagerUI& pm, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        ControlUI* c = pm.FindControl(QLatin1String(name));
        if (c != nullptr && c->IsVisible() && c->IsEnabled()) {
            pm.SendNotify(c, notify::Click);
            return true;
        }
    }
    return false;
}

bool confirmByKey(PaintManagerUI& pm, std::initializer_list<const char*> names) {
    ControlUI* focus = pm.GetFocus();
    if (focus != nullptr && focus->HasKeyboardFocus() && ControlCast<ButtonUI>(focus) != nullptr) {
        return false;
    }
    return clickFirstShown(pm, names);
}

} // namespace glide::toolkit
