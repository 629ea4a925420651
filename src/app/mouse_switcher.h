// The left card's switcher of mice: the strip "mouse_switcher" at the top of the device card
// (mouse_switcher.xml), shown while more than one mouse is present, one chip per mouse from
// mouse_switch_item.xml with its picture, name, connection and battery. A chip is chosen by
// clicking its option "mouse_choice_N" (N: the chip's place in the strip). UI thread only.
#pragma once

#include "toolkit/paint_manager.h"

#include <optional>
#include <vector>

#include <QString>

namespace glide::app {

struct MouseChip {
    QString name;
    // The model's picture from above, a file of the skin; the skin's own picture when it has
    // no such file.
    QString picture;
    QString connection; // the connection's text ("Cable", "Receiver"), in the chip's tooltip
    QString linkIcon;   // the connection's icon
    int battery = -1;   // 0..100; -1 unknown
    bool charging = false;
    bool selected = false;
};

class MouseSwitcher {
public:
    static constexpr int kMaxChips = 16;

    // The window's controls exist (after every build of its skin).
    void attach(toolkit::PaintManagerUI& pm) { pm_ = &pm; }
    // Shows `chips` (the strip hides with fewer than two); `chargingText` is said in the
    // tooltip of a chip whose mouse charges.
    void show(const std::vector<MouseChip>& chips, const QString& chargingText);
    // The chip a click on `senderName` chose, or nullopt for another control.
    [[nodiscard]] static std::optional<int> chipIndex(const QString& senderName);

private:
    [[nodiscard]] QString itemXml();

    toolkit::PaintManagerUI* pm_ = nullptr;
    QString itemXml_;
};

} // namespace glide::app
