// What the virtual mouse keeps: one memory page per profile (the tables the firmware switches
// with its current profile), one page for the whole device, the macro slots of each profile,
// and the physical state (battery, charging, wireless link, Bluetooth).
//
// The pages are flat byte arrays as the firmware stores them; every addressable table is a
// region of one page, described once in kRegions. The firmware and the state dump both read
// the pages through that table.
#pragma once

#include "emulator/mouse_model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glide::emulator {

inline constexpr int kProfileCount = 3;
inline constexpr int kMacroSlots = 16;
inline constexpr std::size_t kMacroImageMax = 512;

// Addressable tables of the device. Each is a (command, value) pair of the wire protocol.
enum class Table : std::uint8_t {
    Signatures,
    CurrentProfile,
    SleepTime,
    PdTime,
    MotionOptions,
    LiftOff,
    ChargeCount,
    ReportRate,
    Keys,
    Wheel,
    DpiTable,
    DpiColours,
    Lighting,
    Option1,
    Option2,
    Option5,
    Option6,
    Option10,
    Option11,
    Option12,
};

enum class Page : std::uint8_t { Profile, Device };

struct Region {
    Table table;
    std::uint8_t command; // write command; its query is command + 0x80
    std::uint8_t value;   // value byte of the frame
    Page page;
    std::uint16_t offset; // start within the page
    std::uint16_t size;
    bool writable; // false: the device only reports it
};

inline constexpr std::size_t kProfilePageSize = 350;
inline constexpr std::size_t kDevicePageSize = 23;

inline constexpr std::array<Region, 20> kRegions{{
    {Table::Signatures, 0x02, 1, Page::Device, 0, 8, true},
    {Table::CurrentProfile, 0x02, 2, Page::Device, 8, 1, true},
    {Table::SleepTime, 0x02, 3, Page::Device, 9, 2, true},
    {Table::PdTime, 0x02, 4, Page::Device, 11, 2, true},
    {Table::MotionOptions, 0x02, 5, Page::Device, 13, 1, true},
    {Table::LiftOff, 0x02, 6, Page::Device, 14, 1, true},
    {Table::ChargeCount, 0x02, 7, Page::Device, 15, 1, false},
    {Table::ReportRate, 0x03, 0, Page::Profile, 0, 1, true},
    {Table::Keys, 0x04, 0, Page::Profile, 1, 64, true},
    {Table::Wheel, 0x05, 0, Page::Profile, 65, 16, true},
    {Table::DpiTable, 0x06, 0, Page::Profile, 81, 20, true},
    {Table::DpiColours, 0x07, 0, Page::Profile, 101, 24, true},
    {Table::Lighting, 0x09, 0, Page::Profile, 125, 225, true},
    {Table::Option1, 0x0A, 1, Page::Device, 16, 1, true},
    {Table::Option2, 0x0A, 2, Page::Device, 17, 1, true},
    {Table::Option5, 0x0A, 5, Page::Device, 18, 1, true},
    {Table::Option6, 0x0A, 6, Page::Device, 19, 1, true},
    {Table::Option10, 0x0A, 10, Page::Device, 20, 1, true},
    {Table::Option11, 0x0A, 11, Page::Device, 21, 1, true},
    {Table::Option12, 0x0A, 12, Page::Device, 22, 1, true},
}};

// The layout must tile each page exactly; a change to one region shows up here.
constexpr bool regionsTilePages() {
    std::size_t profileEnd = 0;
    std::size_t deviceEnd = 0;
    for (std::size_t i = 0; i < kRegions.size(); ++i) {
        const auto& r = kRegions[i];
        if (static_cast<std::size_t>(r.table) != i) {
            return false;
        }
        auto& end = r.page == Page::Profile ? profileEnd : deviceEnd;
        if (r.offset != end) {
            return false;
        }
        end += r.size;
    }
    return profileEnd == kProfilePageSize && deviceEnd == kDevicePageSize;
}
static_assert(regionsTilePages(), "regions must tile the pages in table order");

// The region addressed by a frame's command (the write form, without bit 7) and value.
const Region* findRegion(std::uint8_t command, std::uint8_t value);
constexpr const Region& region(Table table) {
    return kRegions[static_cast<std::size_t>(table)];
}

struct MouseMemory {
    std::array<std::array<std::uint8_t, kProfilePageSize>, kProfileCount> profiles{};
    std::array<std::uint8_t, kDevicePageSize> device{};
    // Macro images per profile and slot, exactly the bytes written (empty: never written).
    std::array<std::array<std::vector<std::uint8_t>, kMacroSlots>, kProfileCount> macros{};
    std::uint8_t battery = 85; // percent
    bool charging = false;
    bool link = true;       // the mouse is connected to its receiver
    bool bleOn = false;     // Bluetooth is on (a mouse set up with it starts with it on)
    bool bleLinked = false; // a central holds the Bluetooth link

    [[nodiscard]] int currentProfile() const;
    // The bytes of `table` in `profile` (device tables ignore the profile).
    std::span<std::uint8_t> bytes(Table table, int profile);
    [[nodiscard]] std::span<const std::uint8_t> bytes(Table table, int profile) const;
    // The bytes of `table` in the current profile.
    std::span<std::uint8_t> current(Table table) { return bytes(table, currentProfile()); }
    [[nodiscard]] std::span<const std::uint8_t> current(Table table) const {
        return bytes(table, currentProfile());
    }
};

// The memory of a mouse fresh from the factory.
MouseMemory factoryMemory(const MouseModel& model);

// The memory as the JSON text documented in docs/virtual-mouse.md (one line).
std::string stateJson(const MouseMemory& memory);

} // namespace glide::emulator
