// CPopMacroSetWnd, the step editor: the small modal window ("MacroMotifyWnd", skin
// popmacroset.xml, texts of MacroPopUI) in which one macro step is made or changed: its kind
// (mouse button, keyboard key, movement, scroll; a DPI step keeps its kind), the button, key,
// direction and distances, press or release, and the delay. Number fields keep their limits
// while the user types. The key box captures the next key pressed in the popup itself (Tab
// too). Apply sends WM_MacSetClose (wParam the mode, payload the StepRecord) to the owner
// and closes; Cancel sends WM_MacSetCancel. UI thread only.
#pragma once

#include "keys/key_catalogue.h"
#include "macros/step_form.h"
#include "toolkit/window_impl_base.h"

namespace glide::macros::pages {

class CPopMacroSetWnd final : public toolkit::WindowImplBase {
public:
    CPopMacroSetWnd(toolkit::Toolkit& toolkit, const keys::KeyCatalogue& keys);
    [[nodiscard]] QString GetWindowClassName() const override { return "CPopMacroSetWnd"; }
    [[nodiscard]] QString GetSkinFile() const override { return "popmacroset.xml"; }
    void InitWindow() override;
    void Notify(toolkit::TNotifyUI& msg) override;
    toolkit::LResult HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) override;

    // Fills the controls from `step` for `mode` (isInsertMode: "Insert item", else "Edit item")
    // and the title texts; call after Create.
    void Init(int mode, const StepRecord& step, const QString& insertTitle,
              const QString& editTitle);
    // The key name again after a change of the keyboard layout.
    void RefreshKeyName();

    // The form as it stands, and whether a key is being captured.
    [[nodiscard]] StepForm form() const;
    [[nodiscard]] bool capturing() const { return capturing_; }

private:
    void showKind(StepKind kind);
    void setCapture(bool on);
    void apply();
    void cancel();

    const keys::KeyCatalogue& keys_;
    int mode_ = kInsertMode;
    StepKind kind_ = StepKind::Mouse;
    std::uint8_t keyCode_ = 0x04;
    bool capturing_ = false;
    bool answered_ = false;
};

} // namespace glide::macros::pages
