// How a macro step is shown: its display text (the key or button name, the movement, the
// scroll amount, ...) and the contents of its row in the step list of the macro page (the
// kind's icon and tag, the text, the press/release or direction icon, the scroll amount and
// the delay). Pure functions; the key names follow the catalogue's keyboard layout. Any
// thread that may call KeyCatalogue::KeyName.
#pragma once

#include "keys/key_catalogue.h"
#include "macros/macro_steps.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace glide::macros {

// The names of the five mouse buttons (codes 0xF1..0xF5), "" for other codes.
std::string_view mouseButtonName(std::uint8_t code);
// The key name of a keyboard step's usage code (0xFF and unknown usages: "Unknown Key").
std::string usageKeyName(std::uint8_t usage, const keys::KeyCatalogue& keys);
// The movement text of a state and two distances: "[←]:%d,[↑]:%d" and its three siblings;
// "[X]:error,[Y]:error" for a state that is no direction.
std::string moveText(std::uint8_t state, int x, int y);

// The display text of a step (code, state, first and second value).
std::string stepText(std::uint8_t code, std::uint8_t state, std::int16_t value1,
                     std::int16_t value2, const keys::KeyCatalogue& keys);

// The row of a step in the step list.
struct StepRow {
    int tag = -1;              // the kind: 0 key, 1 mouse button, 2 movement, 3 DPI, 4 scroll
    std::string typeIcon;      // "MacroDock/png/KB2.png", ... ("" for kinds without one)
    std::string keyText;       // the "key" text; for a scroll the text id "ScrollUp", ...
    bool keyTextIsId = false;  // keyText is a text id of the page's texts (scroll directions)
    std::string optionIcon;    // press/release or direction icon, "" for none
    std::string scrollText;    // the scroll amount, "" for other kinds
    std::string delayText;     // "%d ms"
};
StepRow stepRow(const MacroSteps& steps, int index, const keys::KeyCatalogue& keys);

} // namespace glide::macros
