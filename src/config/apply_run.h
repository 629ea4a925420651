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
    // Over the dongle after its queries went unanswered: whether the receiver says the mouse
    // is out of its reach.
    bool outOfReach();
    // Before the first write that changes the mouse's configuration: draws the new signatures
    // of the profiles this run renews and saves them marked pending, so that a run cut short
    // leaves a mouse that matches no documents.
    void beginWriting();
    // Reads again what another program wrote to the documents since they were loaded.
    void takeOtherWritersChanges();
    // After a save that merged another program's changes: the record loads the file again,
    // and every profile is marked for a full rewrite (the mouse holds less than the file).
    void takeSavedDocument();
    // After a change that did not reach the mouse: the document goes back to the file's.
    void dropRefusedChange();
    // Saves the documents and, when anything was written, ends the renewal: the mouse takes
    // the new signatures when every group reached it (else 0), while a helper thread saves.
    void finish();
    // Saves MouseConfig.json and, in one save of DeviceFeature.ini, the DPI mirror, the
    // `renewed` signatures and the pending marks of `marked`. Never throws.
    void persist(std::span<const Signature> renewed, std::span<const int> marked) noexcept;
    // The profiles whose signatures a write renews: all three with keysOnly, else the one
    // applied.
    [[nodiscard]] std::vector<int> renewedProfiles() const;
    // Whether the mouse's sensor is known well enough to write `group`.
    [[nodiscard]] bool sensorAllows(WriteGroup group) const;

    bool query(std::uint8_t group, std::uint8_t item = 0);
    void buildImage(bool bleAltCodes = false);
    // Sends `group` of `profile` `times` times.
    void send(WriteGroup group, int times, int profile);
    void send(WriteGroup group, int times) { send(group, times, profile_); }
    void sendSignature(int profile, std::uint16_t value, int times);
    // Writes button `button` (0..19) `times` times where the model keeps it.
    void sendButton(int button, int times);
    void sendKey(int deviceKey, int times);
    void sendWheel(int entry, int times);
    void sendButtonTo(const ButtonTarget& target, const ImageButton& button, int times);
    void record(GroupItem at, int button, int result, int slot = -1);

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
    std::array<bool, catalogue::kProfileSignatures> pendingBefore_{};
    bool writing_ = false;  // beginWriting() ran
    bool preSaved_ = false; // and saved the new signatures
};

} // namespace glide::config
