// CPopColorWnd, the colour picker: window class "PopColorWnd", skin "popcolor.xml". It offers
// the palette "Pallet", the default colours "def_color0".."def_color7", the custom colours
// "cust_color0".."cust_color7" (a chosen one follows every change of the colour), the edits
// "colorHex", "colorR", "colorG", "colorB" (read when left or confirmed with Return), and the
// buttons "popok" and "popcancel" (Escape and the close button cancel too). The colours come
// from the colour file (colour_pick.h); "popok" writes the custom colours back to it, sends
// WM_PopColorOk (1, colour as 0xRRGGBB) to the owner and closes; a cancel closes without an
// answer and writes nothing.
//
// UI thread only.
#pragma once

#include "config/pages/colour_pick.h"
#include "config/pages/notify_table.h"
#include "toolkit/window_impl_base.h"

#include <cstdint>
#include <filesystem>

namespace glide::config::pages {

// Where the picker stands: its owner's left + 410, top + 200.
inline constexpr QPoint kPickerOffset{410, 200};
inline constexpr QSize kPickerSize{374, 480};

class CPopColorWnd final : public toolkit::WindowImplBase {
public:
    // `colourFile` is PopColor.ini; `start` (0xRRGGBB) the colour the picker starts from.
    CPopColorWnd(toolkit::Toolkit& toolkit, std::filesystem::path colourFile, std::uint32_t start);

    [[nodiscard]] QString GetWindowClassName() const override { return "PopColorWnd"; }
    [[nodiscard]] QString GetSkinFile() const override { return "popcolor.xml"; }
    void InitWindow() override;
    void Notify(toolkit::TNotifyUI& msg) override;
    toolkit::LResult HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) override;

    [[nodiscard]] const ColourPick& pick() const { return pick_; }

private:
    static std::span<const NotifyRoute<CPopColorWnd>> routes();

    void onDefault(toolkit::TNotifyUI& msg, int index);
    void onCustom(toolkit::TNotifyUI& msg, int index);
    void onPalette(toolkit::TNotifyUI& msg, int index);
    void onHex(toolkit::TNotifyUI& msg, int index);
    void onChannel(toolkit::TNotifyUI& msg, int index);
    void onOk(toolkit::TNotifyUI& msg, int index);
    void onCancel(toolkit::TNotifyUI& msg, int index);

    // The edits, the palette and the chosen custom button from the selected colour.
    void showSelected(bool palette);
    [[nodiscard]] std::string editText(const char* name);

    std::filesystem::path file_;
    ColourPick pick_;
};

// Runs the picker modally over `owner` (placed as above, kept on the owner's screen) and
// returns once it closed. Returns false when its skin cannot be built.
bool RunColourPicker(toolkit::WindowImplBase& owner, const std::filesystem::path& colourFile,
                     std::uint32_t start);

} // namespace glide::config::pages
