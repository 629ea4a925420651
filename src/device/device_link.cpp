// The transport: frames into reports, reports to the HID handle or the Bluetooth LE
// component, answers from the HID handle, with the protocol's fixed waits.
#include "device/device_link.h"

#include "device/command_tables.h"

#include "util/log.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace glide::device {

DeviceLink::DeviceLink(Pacer& pacer, BleComponent* ble) : pacer_(pacer), ble_(ble) {
}

void DeviceLink::checkOwner() const {
    const std::thread::id owner = owner_.load(std::memory_order_relaxed);
    if (owner == std::thread::id() || owner == std::this_thread::get_id()) {
        return;
    }
    ownerFaults_.fetch_add(1);
    util::debugLog("the device link was used outside its thread\n");
#ifndef NDEBUG
    std::abort();
#endif
}

int DeviceLink::SendFrame(std::span<const std::uint8_t> frame) {
    checkOwner();
    if (frame.size() > kMaxFrameSize) {
        return 0;
    }
    report_.fill(0);
    report_[0] = kReportId;
    std::copy(frame.begin(), frame.end(), report_.begin() + 1);

    int result = 0;
    if (bleActive()) {
        if (ble_ != nullptr) {
            reportToText(report_, reportText_);
            const std::string_view text(reportText_.data(), reportText_.size());
            result = ble_->sendFrame(text);
        }
    } else if (HidHandle* handle = writeHandle(); handle != nullptr) {
        result = handle->setFeature(report_) ? 1 : 0;
    }
    pacer_.wait(kWaitAfterFrameMs);
    return result;
}

int DeviceLink::ReadAnswer(std::span<std::uint8_t, kReportSize> answer) {
    checkOwner();
    pacer_.wait(kWaitBeforeReadMs);
    report_.fill(0);
    report_[0] = kReportId;
    int result = 0;
    if (HidHandle* handle = writeHandle(); handle != nullptr) {
        const int n = handle->getFeature(report_);
        result = n == static_cast<int>(kReportSize) && report_[0] == kReportId ? 1 : 0;
    }
    std::copy(report_.begin(), report_.end(), answer.begin());
    return result;
}

int DeviceLink::BuildAndSend(std::uint8_t command, std::uint8_t value, std::uint16_t offset,
                             std::uint8_t length, std::span<const std::uint8_t> data) {
    checkOwner();
    pacer_.wait(kWaitBeforeFrameMs);
    commandBuffer_.fill(0);
    commandBuffer_[kFrameCommand] = command;
    commandBuffer_[kFrameSequence] = ++sequence_;
    commandBuffer_[kFrameValue] = value;
    commandBuffer_[kFrameOffsetLow] = static_cast<std::uint8_t>(offset & 0xFF);
    commandBuffer_[kFrameOffsetHigh] = static_cast<std::uint8_t>(offset >> 8);
    commandBuffer_[kFrameLength] = length;
    // Data that cannot fit the buffer belongs to a frame SendFrame refuses anyway.
    const std::size_t room = kCommandBufferSize - kFrameData;
    const std::size_t n = std::min({data.size(), std::size_t{length}, room});
    std::copy_n(data.begin(), n, commandBuffer_.begin() + kFrameData);

    // A frame longer than the buffer is still longer than 40 bytes: SendFrame refuses it.
    const std::size_t total = kFrameData + length;
    return SendFrame(std::span(commandBuffer_).first(std::min(total, kCommandBufferSize)));
}

int DeviceLink::QueryWithRetry(std::uint8_t command, std::uint8_t value, std::uint16_t offset,
                               std::uint8_t length, std::span<std::uint8_t, kReportSize> answer) {
    checkOwner();
    for (int attempt = 0; attempt < kQueryAttempts; ++attempt) {
        BuildAndSend(command, value, offset, length);
        const int read = ReadAnswer(answer);
        // An answer echoing another command is an earlier query's, left in the device when
        // this request did not reach it: that attempt does not count. (An answer without an
        // echoed command, 0, is taken as it is.)
        if (read != 0 && answer[kAnswerCommand] != 0 && answer[kAnswerCommand] != command) {
            continue;
        }
        if (answer[kAnswerLength] != 0) {
            return read;
        }
    }
    return 0;
}

int DeviceLink::writeMacroBlock(std::uint8_t slot, std::uint16_t offset,
                                std::span<const std::uint8_t> block) {
    return BuildAndSend(tables::kMacroCommand, slot, offset,
                        static_cast<std::uint8_t>(block.size()), block);
}

} // namespace glide::device
