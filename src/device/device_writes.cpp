// The write dispatcher: one frame per write from the fields of the write table, the two
// frames of the lighting write, the macro image in blocks, and the two Bluetooth LE calls.
#include "device/command_tables.h"
#include "device/device_link.h"

namespace glide::device {

namespace {

using namespace tables;

using FrameData = std::array<std::uint8_t, kMaxFrameData>;

// Fills the frame data from the payload as the row describes.
void buildData(const Row& r, const DeviceRequest& req, FrameData& data) {
    // The lighting write uses one array for two frames, so bytes of the first must not leak into
    // the second. Bytes that no move fills go out as 0.
    data.fill(0);
    // Keeps the low byte only and ignores positions past the frame, so the cases below can pass
    // shifted values unmasked.
    const auto put = [&data](std::size_t d, std::uint32_t v) {
        if (d < data.size()) {
            data[d] = static_cast<std::uint8_t>(v);
        }
    };
    for (std::uint8_t i = 0; i < r.moveCount; ++i) {
        const Move& m = r.moves[i];
        const auto kind = static_cast<DataField>(m.kind);
        for (std::uint8_t k = 0; k < m.count; ++k) {
            const std::size_t p = m.from + k * payloadWidth(kind);
            const std::size_t d = m.to + k * wireWidth(kind);
            switch (kind) {
            case DataField::Byte:
                put(d, req.u8(p));
                break;
            case DataField::Le16:
            // Both kinds send the low 16 bits and differ in their payload stride. An int of 70000
            // would go out as 4464.
            case DataField::IntLe16:
                put(d, req.u16(p));
                put(d + 1, req.u16(p) >> 8);
                break;
            case DataField::SlotSignatureBe16: {
                // Payload byte 0 selects one entry of a 16-bit array: slot 3 takes the value 6
                // bytes after p. It is sent high byte first, unlike the other 16-bit fields.
                const std::uint16_t v = req.u16(p + std::size_t{2} * req.u8(0));
                put(d, v >> 8);
                put(d + 1, v);
                break;
            }
            // Mirrors the query side: 0x00301020 goes out as 0x10, 0x20, 0x30.
            case DataField::IntColour: { // 0x00BBGGRR -> G, R, B
                const auto c = static_cast<std::uint32_t>(req.i32(p));
                put(d, c >> 8);
                put(d + 1, c);
                put(d + 2, c >> 16);
                break;
            }
            case DataField::FastWheel:
                // The lowest bit of the first byte becomes the top bit and the second gives the
                // other seven: 1 and 5 make 0x85.
                put(d, (req.u8(p) << 7) + (req.u8(p + 1) & 0x7F));
                break;
            }
        }
    }
}

constexpr std::uint8_t kKeyTable = 4;
constexpr std::uint8_t kKeyTable2 = 5;

} // namespace

int DeviceLink::SendDeviceCommand() {
    checkOwner();
    const std::uint8_t group = request_.group;
    if (group == kGroupBleConnect || group == kGroupBleQueryLink) {
        return sendBleCall();
    }
    if (group == kGroupMacro) {
        return macros::DownloadMacro(request_.u8(0), request_.macro, *this);
    }

    FrameData data;
    if (group == kGroupLighting) {
        buildData(kLightingHeaderWrite, request_, data);
        BuildAndSend(kLightingHeaderWrite.command, 0, 0, kLightingHeaderWrite.length, data);
        // The mode is the low six bits, so 0x83 means mode 3. The header frame has gone out by
        // now, so a 0 returned for a mode out of range does not mean that nothing was sent.
        const int mode = request_.u8(0) & 0x3F;
        if (mode == 0 || mode > kMaxLightingMode) {
            return 0;
        }
        buildData(kLightingModeWrite, request_, data);
        return BuildAndSend(kLightingModeWrite.command, 0,
                            static_cast<std::uint16_t>(frameOffset(kLightingModeWrite, request_)),
                            kLightingModeWrite.length, data);
    }

    std::uint8_t command = group;
    if (group == kKeyTable || group == kKeyTable2) {
        // Either key group reaches both tables: the int at p8 decides, 0 for the first and
        // anything else for the second.
        command = request_.i32(8) == 0 ? kKeyTable : kKeyTable2;
    }
    const Row* r = findRow(kWrites, command, hasItems(group) ? request_.item : 0);
    if (r == nullptr) {
        return 0; // unknown selector, or one without a write (the second timer)
    }
    const int offset = frameOffset(*r, request_);
    // Tested before the cast below, which would turn -1 into offset 65535.
    if (offset < 0) {
        return 0; // index or slot out of range: nothing is sent
    }
    buildData(*r, request_, data);
    return BuildAndSend(r->command, r->value, static_cast<std::uint16_t>(offset), r->length, data);
}

int DeviceLink::sendBleCall() {
    // Without a Bluetooth component both calls give 0, so for the link query this cannot be told
    // apart from a status of 0.
    if (ble_ == nullptr) {
        return 0;
    }
    if (request_.group == kGroupBleQueryLink) {
        return ble_->linkStatus();
    }
    return ble_->connect(request_.bleAddress, request_.bleSink,
                         static_cast<std::uint32_t>(request_.i32(8)));
}

} // namespace glide::device
