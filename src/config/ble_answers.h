// The mouse's answers over Bluetooth LE, applied where they belong. Over Bluetooth LE a query
// only sends its request; the answer comes back later as an event of the component, which
// device::decodeBleAnswer turns into a typed answer. Here it reaches the shown device's
// document (current profile, DPI table and colours, the lighting of the current profile), the
// advanced values of Set.ini, the button-function table and the profile signatures; the fields
// an answer keeps in the request block are handed back for the link's owner to store, and a
// lighting header asks for its mode's block (the query's second step).
//
// UI thread. Only the signatures may be applied while an apply runs (the apply thread waits
// for them; ApplyFlags::bleSignatures are atomics): everything else belongs to the apply thread
// meanwhile, and the caller keeps those answers until it has ended.
#pragma once

#include "catalogue/feature_profile.h"
#include "config/apply_flags.h"
#include "config/mouse_config.h"
#include "device/ble_answer.h"
#include "device/button_function.h"
#include "device/device_request.h"
#include "settings/app_settings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace glide::config {

// The function words the mouse reported for the entries of its key table (group 4) and of its
// second table (group 5, the wheel): the button-function table the button page reads.
struct KeyFunctionTable {
    std::array<std::optional<device::FunctionWord>, 16> keys{};
    std::array<std::optional<device::FunctionWord>, 2> second{};
};

// Where the answers go. Not owned; a null pointer takes nothing (no device shown, say).
struct BleAnswerTarget {
    MouseConfig* config = nullptr;
    const catalogue::FeatureProfile* feature = nullptr; // its sensorCode is the sensor chip
    settings::AppSettings* settings = nullptr;
    ApplyFlags* flags = nullptr;
    KeyFunctionTable* keys = nullptr;
};

// One result field of an answer: payload byte `at` of the request block.
struct RequestByte {
    std::size_t at = 0;
    std::uint8_t value = 0;
    friend bool operator==(const RequestByte&, const RequestByte&) = default;
};

// What an applied answer changed, for the caller to show, keep and follow up.
struct BleAnswerEffect {
    bool document = false;   // the document changed: the pages show it again, it is saved
    bool settings = false;   // advanced values were written to Set.ini
    bool signatures = false; // the four signatures are in ApplyFlags::bleSignatures
    std::optional<std::uint16_t> lightingValue; // to send back with every lighting write
    std::vector<RequestByte> requestBytes;      // for the request block, in this order
    // The lighting header came: send the lighting query's second step for this mode (its
    // block lies at (mode & 0x3F) × 25), with p0 holding the mode. None for a mode whose
    // block would be the header itself.
    std::optional<std::uint8_t> lightingBlockOf;
};

// Stores an answer's result fields in the request block. The link's thread.
void storeRequestBytes(std::span<const RequestByte> bytes, device::DeviceRequest& request);

class BleAnswers {
public:
    // The step that a lighting answer (group 9) with this text answers: the header is read at
    // offset 0, a mode's block at (mode & 0x3F) × 25, which is never 0 (no block is asked there).
    [[nodiscard]] static std::uint8_t lightingStep(std::string_view answerText);
    // Applies one decoded answer.
    BleAnswerEffect apply(const device::BleAnswer& answer, const BleAnswerTarget& target);

private:
    int modeIndex_ = -1; // the lighting mode the last header named, -1 when none matched
};

} // namespace glide::config
