// The one place where Glide translates between the ways it denotes a key: scan codes of set 1
// (0xE000 | code for extended keys; 0xF0..0xF4 for the five mouse buttons), HID keyboard
// usages as macro steps store them (0xFF: no usage), and the names shown to the user, which
// follow the keyboard layout. It also holds the two ready-made key-sequence lists
// (ShortCutMac.json and OtherKeyMac.json) that the button assignment offers.
//
// Thread: the static functions are pure, any thread. KeyName may run on any thread while no
// one calls setLayout. The lists are loaded and replaced by the UI thread; the apply thread
// may read them while the UI leaves them unchanged.
#pragma once

#include "keys/keyboard_layout.h"
#include "macros/macro_entry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glide::keys {

inline constexpr std::uint8_t kNoUsage = 0xFF;
inline constexpr std::uint32_t kNoScan = 0xFF;
inline constexpr std::string_view kUnknownKeyName = "Unknown Key";

// The fixed name of a scan code ("Escape", "L-Ctrl", "Left Click", "↑"), or nullopt.
std::optional<std::string_view> fixedKeyName(std::uint32_t scan);

// The entries of a key-sequence list, from the file's text; each entry is read as the parser
// completes it, so that the list never stands in memory as a whole tree. Throws
// macros::JsonError.
std::vector<macros::MacroEntry> readKeySequenceList(std::string_view text);

class KeyCatalogue {
public:
    // `layout` decides the names of keys that type a character; without one those keys have
    // their fixed name or "Unknown Key".
    explicit KeyCatalogue(std::shared_ptr<const KeyboardLayout> layout = nullptr)
        : layout_(std::move(layout)) {}

    void setLayout(std::shared_ptr<const KeyboardLayout> layout) { layout_ = std::move(layout); }
    [[nodiscard]] const KeyboardLayout* layout() const { return layout_.get(); }

    // The HID usage of a scan code; kNoUsage when it has none (0x36 and every code above
    // 0xE05D among them).
    static std::uint8_t ScanToUsage(std::uint32_t scan);
    // The scan code of a usage (its low byte); kNoScan when none. Usage 0x32 gives 0x2B, as 0x31.
    static std::uint32_t UsageToScan(std::uint32_t usage);
    // The display name of a key or mouse button: the character its key types on the layout,
    // upper-cased, except for the keys that always show their fixed name (Tab, Space, Enter,
    // Escape, BackSpace, Scroll Lock, Print Screen, Num *, Num -, Num +); otherwise the fixed
    // name, else "Unknown Key".
    [[nodiscard]] std::string KeyName(std::uint32_t scan) const;

    // Reads a key-sequence list: an object whose "MacroInfo" array holds macro objects, in
    // order. A missing file, or one that is not JSON or does not fit, gives an empty list and
    // the reason in `error`.
    static std::vector<macros::MacroEntry> LoadKeySequenceList(const std::filesystem::path& file,
                                                               std::string* error = nullptr);

    // Loads both lists from <dataRoot>/res/MouseDock/ (ShortCutMac.json, then OtherKeyMac.json),
    // each replaced whole. A list whose file cannot be loaded stays as it was (empty at first);
    // then the result is false and `error` holds the reasons, one line each.
    bool loadKeySequenceLists(const std::filesystem::path& dataRoot, std::string* error = nullptr);
    [[nodiscard]] const std::vector<macros::MacroEntry>& shortcutList() const { return shortcuts_; }
    [[nodiscard]] const std::vector<macros::MacroEntry>& otherKeyList() const { return otherKeys_; }

private:
    std::shared_ptr<const KeyboardLayout> layout_;
    std::vector<macros::MacroEntry> shortcuts_;
    std::vector<macros::MacroEntry> otherKeys_;
};

} // namespace glide::keys
