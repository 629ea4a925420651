// The apply request: what the next run of the apply thread writes, and the flags the pages,
// the main window and the apply thread share. One instance, owned by the application and
// handed to the pages and to ApplySequence by reference.
//
// Every member is atomic, so any thread may read or write it. The protocol between the
// threads: the UI thread sets the request, sets applyBusy and starts the thread
// (ApplySequence::start); the apply thread reads and clears the one-shot flags and clears
// applyBusy last (release), after which the UI may read what the thread changed.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace glide::config {

// The single advanced items that can be marked dirty, in the order the partial apply looks at
// them (the first one set is the one written).
enum class DirtyItem : std::uint8_t {
    SleepTime,     // 2, 3
    PdTime,        // 2, 4 (prepared, but the mouse has no write for it)
    MotionOptions, // 2, 5: straight line, ripple control or jitter correction, smooth line
    LiftOff,       // 2, 6
    ShortPress,    // 10, 2
    MoveWake,      // 10, 6
    DpiAdjust,     // 10, 10
    Acpan,         // 10, 11
    FastWheel,     // 10, 12
};
inline constexpr std::size_t kDirtyItemCount = 9;

struct GroupItem {
    std::uint8_t group = 0;
    std::uint8_t item = 0;
    friend bool operator==(const GroupItem&, const GroupItem&) = default;
};

// The write group and item of each dirty item, in DirtyItem order.
inline constexpr std::array<GroupItem, kDirtyItemCount> kDirtyItems{{
    {2, 3},
    {2, 4},
    {2, 5},
    {2, 6},
    {10, 2},
    {10, 6},
    {10, 10},
    {10, 11},
    {10, 12},
}};

// The dirty item written as (group, item), or nullopt when that pair is not one.
constexpr std::optional<DirtyItem> dirtyItemFor(GroupItem g) {
    for (std::size_t i = 0; i < kDirtyItems.size(); ++i) {
        if (kDirtyItems[i] == g) {
            return static_cast<DirtyItem>(i);
        }
    }
    return std::nullopt;
}

// A profile signature the mouse has not reported (yet).
inline constexpr int kNoSignature = -1;

// Bit 7 of the apply request's wParam asks for a full apply; bits 0..6 carry the group.
inline constexpr int kFullApplyBit = 0x80;

struct ApplyFlags {
    std::atomic<bool> applyBusy{false}; // an apply (or a state refresh) runs
    std::atomic<int> requestKind{0};    // group of a partial apply: 2, 3, 4, 5, 6, 7, 9, 10
    std::atomic<int> editedButton{0};   // button (0..19) a partial apply of group 4 or 5 writes
    std::atomic<int> currentProfile{0}; // profile applied, 0..2
    std::atomic<bool> fullApply{false}; // write the whole configuration
    std::atomic<bool> keysOnly{false};  // full apply of the buttons only (macro download)
    std::atomic<bool> configReplaced{false};    // after an import or reset: always rewrite
    std::atomic<bool> profileSelected{false};   // the user picked a profile: switch first
    std::atomic<bool> profileFromDevice{false}; // the mouse switched: skip one profile query
    std::atomic<bool> fireChanged{false};       // rewrite every rapid-fire button
    std::array<std::atomic<bool>, kDirtyItemCount> itemDirty{};
    std::atomic<bool> pageChangePending{false}; // a page change waits for the apply to end
    // Over Bluetooth LE the signature answers arrive as events: whoever decodes them stores
    // them here. The apply thread resets them to kNoSignature before it asks.
    std::array<std::atomic<int>, 4> bleSignatures{};

    ApplyFlags() {
        for (auto& s : bleSignatures) {
            s.store(kNoSignature);
        }
    }
    ApplyFlags(const ApplyFlags&) = delete;
    ApplyFlags& operator=(const ApplyFlags&) = delete;

    // The request of a WM_ApplyRequest message: the group from bits 0..6 of `wParam`, a full
    // apply from bit 7, and the profile.
    void setRequest(int wParam, int profile) {
        requestKind.store(wParam & 0x7F);
        fullApply.store((wParam & kFullApplyBit) != 0);
        currentProfile.store(profile);
    }
    void markDirty(DirtyItem item) { itemDirty[static_cast<std::size_t>(item)].store(true); }
    [[nodiscard]] bool dirty(DirtyItem item) const {
        return itemDirty[static_cast<std::size_t>(item)].load();
    }
};

} // namespace glide::config
