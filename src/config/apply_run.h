// One run of the apply thread, from showing the progress to clearing applyBusy. Internal to
// ApplySequence: it lives on the stack of the thread that runs it.
#pragma once

#include "config/apply_sequence.h"
#include "config/assign_macro.h"

namespace glide::config {

class ApplyRun {
public:
    ApplyRun(ApplySequence& sequence, const ApplyDevice& device);
    ApplyReport execute();

private:
    // The full apply over the cable or the dongle, and over Bluetooth LE.
    void fullApplyHid();
    void fullApplyBle();
    // The whole profile (or, with keysOnly, every button) in the established order.
    void fullWrite(bool bleAltCodes);
    // A partial apply: the rapid-fire buttons, the first dirty item or the requested group.
    void partialApply();
    void writeRapidFire();
    void writeRequested();
    // Saves the documents and, when anything was written, renews the signatures: the mouse
    // takes the new ones while a helper thread saves the files.
    void saveAndRenew();
    // Saves MouseConfig.json and, in one save of DeviceFeature.ini, the DPI mirror and the
    // `renewed` signatures. Never throws.
    void persist(std::span<const Signature> renewed) noexcept;

    bool query(std::uint8_t group, std::uint8_t item = 0);
    void buildImage(bool bleAltCodes = false);
    // Sends `group` of `profile` `times` times.
    void send(WriteGroup group, int times, int profile);
    void send(WriteGroup group, int times) { send(group, times, profile_); }
    // Writes button `button` (0..19) `times` times where the model keeps it.
    void sendButton(int button, int times);
    void sendKey(int deviceKey, int times);
    void sendWheel(int entry, int times);
    void sendButtonTo(const ButtonTarget& target, const ImageButton& button, int times);
    void record(GroupItem at, int button, int result);

    ApplySequence& seq_;
    const ApplyDevice& device_;
    ApplyFlags& flags_;
    device::DeviceLink& link_;
    catalogue::FeatureProfile& feature_;
    MouseConfig& config_;
    const bool ble_;
    const int repeat_;
    const int profile_;
    const KeySequences lists_;
    ApplyImage image_;
    ApplyReport report_;
};

} // namespace glide::config
