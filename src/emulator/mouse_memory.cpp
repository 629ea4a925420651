/*
 * Maps tables to bytes of the flat pages, builds the factory contents and dumps the whole memory
 * as JSON. Everything goes through MouseMemory::bytes, which picks the page and cuts out the
 * table's region, so offsets are written down only in kRegions. The spans it returns are views:
 * factoryMemory writes through them, stateJson only reads.
 */
#include "emulator/mouse_memory.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace glide::emulator {

namespace {

using Json = nlohmann::ordered_json;

// Bytes after the list keep their value. The length is not checked, so the list must fit in `out`.
void fill(std::span<std::uint8_t> out, std::initializer_list<std::uint8_t> bytes) {
    std::ranges::copy(bytes, out.begin());
}

std::uint16_t le16(std::span<const std::uint8_t> b) {
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

Json byteArray(std::span<const std::uint8_t> bytes) {
    Json out = Json::array();
    for (auto b : bytes) {
        out.push_back(b);
    }
    return out;
}

// `bytes` cut into groups of `width` bytes, each an array.
Json groups(std::span<const std::uint8_t> bytes, std::size_t width) {
    Json out = Json::array();
    // An incomplete last group is left out. The 64 key bytes at width 4 give 16 groups.
    for (std::size_t i = 0; i + width <= bytes.size(); i += width) {
        out.push_back(byteArray(bytes.subspan(i, width)));
    }
    return out;
}

// Factory lighting: mode 1 on; every mode block speed 3, direction 0, brightness byte 1
// (brightness 5), all seven colours enabled, a rainbow of colours.
void factoryLighting(std::span<std::uint8_t> lighting) {
    fill(lighting, {0x81, 0x00, 0x00});
    constexpr std::array<std::array<std::uint8_t, 3>, 7> kColours{{
        {0x00, 0xFF, 0x00}, // red (green, red, blue order)
        {0x80, 0xFF, 0x00},
        {0xFF, 0xFF, 0x00},
        {0xFF, 0x00, 0x00},
        {0xFF, 0x00, 0xFF},
        {0x00, 0x00, 0xFF},
        {0x00, 0x80, 0xFF},
    }};
    // Modes count from 1, so block 0 is the header filled above and mode 8 takes bytes 200 to 224,
    // the end of the 225-byte table.
    for (int mode = 1; mode <= 8; ++mode) {
        auto block = lighting.subspan(static_cast<std::size_t>(mode) * 25, 25);
        fill(block, {3, 0, 1, 0x7F});
        for (std::size_t k = 0; k < kColours.size(); ++k) {
            // Four setting bytes come first, then seven colours of three bytes: 4 + 21 fills the
            // block of 25.
            std::ranges::copy(kColours[k], block.begin() + 4 + static_cast<long>(3 * k));
        }
    }
}

} // namespace

// Gives null for a pair without a region, which includes the macro command. A found pointer refers
// to the constant table and stays valid.
const Region* findRegion(std::uint8_t command, std::uint8_t value) {
    for (const auto& r : kRegions) {
        if (r.command == command && r.value == value) {
            return &r;
        }
    }
    return nullptr;
}

// The result is used as an array index, so a stored byte above 2 is read as 2.
int MouseMemory::currentProfile() const {
    return std::min<int>(device[region(Table::CurrentProfile).offset], kProfileCount - 1);
}

// An out-of-range profile is clamped rather than refused: 7 selects the last page. The span must
// not outlive this object.
std::span<std::uint8_t> MouseMemory::bytes(Table table, int profile) {
    const auto& r = region(table);
    std::span<std::uint8_t> page =
        r.page == Page::Device
            ? std::span<std::uint8_t>(device)
            : std::span<std::uint8_t>(
                  profiles[static_cast<std::size_t>(std::clamp(profile, 0, kProfileCount - 1))]);
    return page.subspan(r.offset, r.size);
}

std::span<const std::uint8_t> MouseMemory::bytes(Table table, int profile) const {
    // The other overload only computes a view and writes nothing, so dropping const here changes
    // no byte; the result is read-only again.
    return const_cast<MouseMemory*>(this)->bytes(table, profile);
}

MouseMemory factoryMemory(const MouseModel& model) {
    // Both pages start as zeros, so whatever is not filled below, such as signatures, options and
    // the keys after the eighth, stays 0.
    MouseMemory m;
    for (int p = 0; p < kProfileCount; ++p) {
        // Takes the first rate code, so the model must have at least one.
        m.bytes(Table::ReportRate, p)[0] = model.rateCodes.front();
        // Left, right, middle, forward, back, (none), DPI up, DPI down.
        fill(m.bytes(Table::Keys, p), {1, 1, 0, 0, 1, 2, 0, 0, 1, 4, 0, 0, 1, 0x10, 0, 0,
                                       1, 8, 0, 0, 0, 0, 0, 0, 8, 1, 0, 0, 8, 2,    0, 0});
        // Wheel up, wheel down, tilt left, tilt right.
        fill(m.bytes(Table::Wheel, p),
             {0x0B, 0x01, 0, 0, 0x0B, 0x81, 0, 0, 5, 1, 0, 0, 5, 0x81, 0, 0});
        // Levels 1..4 enabled, level 2 current: 400, 800, 1600, 3200, 6400, 12000, then
        // 8000 and 12000 doubled (range code 1).
        fill(m.bytes(Table::DpiTable, p),
             {0x0F, 2, 8, 0, 16, 0, 32, 0, 64, 0, 128, 0, 240, 0, 160, 0, 240, 0, 0x00, 0x50});
        // Red, green, blue, yellow, cyan, magenta, white, orange (green, red, blue order).
        fill(m.bytes(Table::DpiColours, p),
             {0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00,
              0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0xFF, 0x00});
        factoryLighting(m.bytes(Table::Lighting, p));
    }
    // Low byte first: 0x0258 is 600.
    fill(m.bytes(Table::SleepTime, 0), {0x58, 0x02}); // 600 s
    fill(m.bytes(Table::PdTime, 0), {0x08, 0x07});    // 1800 s
    fill(m.bytes(Table::LiftOff, 0), {2});
    return m;
}

std::string stateJson(const MouseMemory& m) {
    // The JSON type keeps insertion order, so the order of these assignments is the order of the
    // output.
    Json j;
    j["currentProfile"] = m.currentProfile();
    const auto sig = m.bytes(Table::Signatures, 0);
    Json signatures = Json::array();
    for (std::size_t k = 0; k < 4; ++k) {
        // Signatures are read high byte first, unlike the le16 values: 0x12, 0x34 gives 0x1234.
        signatures.push_back((sig[2 * k] << 8) | sig[2 * k + 1]);
    }
    j["signatures"] = signatures;
    j["sleepSeconds"] = le16(m.bytes(Table::SleepTime, 0));
    j["pdSeconds"] = le16(m.bytes(Table::PdTime, 0));
    j["motionOptions"] = m.bytes(Table::MotionOptions, 0)[0];
    j["liftOff"] = m.bytes(Table::LiftOff, 0)[0];
    j["chargeCount"] = m.bytes(Table::ChargeCount, 0)[0];
    Json options;
    for (auto t : {Table::Option1, Table::Option2, Table::Option5, Table::Option6, Table::Option10,
                   Table::Option11, Table::Option12}) {
        // The key is the option's wire value as text, such as "10", not its place in the enum.
        options[std::to_string(region(t).value)] = m.bytes(t, 0)[0];
    }
    j["options"] = options;
    j["battery"] = m.battery;
    j["charging"] = m.charging;
    j["link"] = m.link;
    j["bluetooth"] = {{"on", m.bleOn}, {"linked", m.bleLinked}};
    Json profiles = Json::array();
    for (int p = 0; p < kProfileCount; ++p) {
        Json profile;
        profile["reportRate"] = m.bytes(Table::ReportRate, p)[0];
        profile["keys"] = groups(m.bytes(Table::Keys, p), 4);
        profile["wheel"] = groups(m.bytes(Table::Wheel, p), 4);
        profile["dpiTable"] = byteArray(m.bytes(Table::DpiTable, p));
        profile["dpiColours"] = byteArray(m.bytes(Table::DpiColours, p));
        profile["lighting"] = byteArray(m.bytes(Table::Lighting, p));
        Json macros = Json::array();
        // Slots never written appear as empty arrays, so a macro's position in the list is its
        // slot number.
        for (const auto& image : m.macros[static_cast<std::size_t>(p)]) {
            macros.push_back(byteArray(image));
        }
        profile["macros"] = macros;
        profiles.push_back(profile);
    }
    j["profiles"] = profiles;
    return j.dump();
}

} // namespace glide::emulator
