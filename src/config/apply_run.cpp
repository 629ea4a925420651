#include "config/apply_run.h"

#include "config/dpi_mirror.h"
#include "util/log.h"

#include <algorithm>
#include <exception>
#include <thread>

namespace glide::config {

namespace {

constexpr int kRapidFireCode = 102;
constexpr int kKeyGroup = 4;
constexpr int kWheelGroup = 5;
constexpr int kRateGroup = 3;

bool isMacroCode(int code) {
    return code >= kMacroCodeFirst && code <= kMacroCodeLast;
}

int clampProfile(int profile) {
    return std::clamp(profile, 0, kProfileCount - 1);
}

} // namespace

ApplyRun::ApplyRun(ApplySequence& sequence, const ApplyDevice& device)
    : seq_(sequence), device_(device), flags_(sequence.flags_), link_(sequence.link_),
      feature_(*device.feature), config_(*device.config),
      ble_(device.connection == Connection::Bluetooth),
      repeat_(repeatCount(device.connection, *device.feature)),
      profile_(clampProfile(sequence.flags_.currentProfile.load())),
      lists_(KeySequences::from(sequence.keys_)) {
}

ApplyReport ApplyRun::execute() {
    flags_.applyBusy.store(true);
    const bool full = flags_.fullApply.load();
    seq_.observer_.showProgress(full ? ProgressForm::Full : ProgressForm::Partial);
    report_.profile = profile_;
    report_.connection = device_.connection;
    report_.repeat = repeat_;
    report_.fullApply = full;
    report_.keysOnly = flags_.keysOnly.load();

    // Signatures never drawn would match a mouse that was never written.
    ensureSignatures(seq_.drawer_, feature_, device_.folder);
    if (ble_) {
        for (ProfileSettings& ps : config_.profiles) {
            ps.bleRateIndex = 0;
        }
    }

    if (full) {
        ble_ ? fullApplyBle() : fullApplyHid();
    } else {
        partialApply();
    }
    saveAndRenew();
    seq_.observer_.selectLightingMode(
        profile_, config_.lighting[static_cast<std::size_t>(profile_)][0].selectedMode);
    seq_.observer_.hideProgress();
    flags_.configReplaced.store(false);
    flags_.keysOnly.store(false);
    flags_.profileSelected.store(false);
    flags_.pageChangePending.store(false);
    seq_.lastReport_ = report_;
    seq_.endRun();
    if (!ble_) {
        seq_.observer_.restartPollTimer();
    }
    return std::move(report_);
}

void ApplyRun::fullApplyHid() {
    link_.request().payload.fill(0); // no answer of an earlier query can pass for this one
    bool failed = false;
    if (!flags_.profileFromDevice.exchange(false)) {
        failed = !query(device::kGroupProfile, 2) || failed;
    }
    failed = !query(device::kGroupProfile, 1) || failed;
    const auto stored = feature_.signatures[static_cast<std::size_t>(profile_)];
    const auto held = link_.request().u16(2 + 2 * static_cast<std::size_t>(profile_));
    report_.queryFailed = failed;
    if (failed || held != stored || flags_.keysOnly.load() || flags_.configReplaced.load()) {
        fullWrite(false);
        return;
    }
    report_.path = ApplyPath::AlreadyHeld;
    if (flags_.profileSelected.load()) {
        buildImage();
        send(WriteGroup::CurrentProfile, repeat_);
        ReadBack rb = seq_.readBack(device_, profile_);
        if (rb.dpiLevel) {
            seq_.observer_.selectDpiLevel(profile_, *rb.dpiLevel);
        }
        if (rb.rateIndex) {
            seq_.observer_.selectReportRate(profile_, *rb.rateIndex);
        }
        report_.readBack = rb;
    }
}

void ApplyRun::fullApplyBle() {
    if (flags_.profileSelected.load()) {
        buildImage();
        send(WriteGroup::CurrentProfile, 1);
    }
    if (!flags_.profileFromDevice.exchange(false) && !flags_.profileSelected.load()) {
        query(device::kGroupProfile, 2); // the answer arrives as an event
    }
    for (auto& s : flags_.bleSignatures) {
        s.store(kNoSignature);
    }
    // The link waits for the answer event after the request; whoever decodes it stores the
    // signatures in the flags.
    const bool sent = query(device::kGroupProfile, 1);
    const int held = flags_.bleSignatures[static_cast<std::size_t>(profile_)].load();
    report_.queryFailed = !sent || held == kNoSignature;
    if (report_.queryFailed || held != feature_.signatures[static_cast<std::size_t>(profile_)] ||
        flags_.keysOnly.load() || flags_.configReplaced.load()) {
        fullWrite(true);
        return;
    }
    report_.path = ApplyPath::AlreadyHeld;
    buildImage();
    query(device::kGroupDpiTable);
    query(device::kGroupLighting);
    const auto p = static_cast<std::size_t>(profile_);
    seq_.observer_.selectLightingMode(profile_, config_.lighting[p][0].selectedMode);
    seq_.observer_.selectDpiLevel(profile_, config_.profiles[p].currentDpiLevel);
}

void ApplyRun::fullWrite(bool bleAltCodes) {
    report_.path = ApplyPath::FullWrite;
    flags_.fireChanged.store(false); // every rapid-fire button is among the buttons written
    buildImage(ble_ && bleAltCodes);
    const int n = repeat_;
    if (flags_.keysOnly.load()) {
        for (int key = 0; key < kDeviceKeyCount; ++key) {
            sendKey(key, n);
        }
        sendWheel(0, 1);
        sendWheel(1, 1);
        return;
    }
    send(WriteGroup::CurrentProfile, n);
    send(WriteGroup::Signature, n);
    if (!ble_) {
        send(WriteGroup::ReportRate, n);
    }
    for (int key = 0; key < kDeviceKeyCount; ++key) {
        sendKey(key, n);
    }
    sendWheel(0, 1);
    sendWheel(1, 1);
    for (const WriteGroup g : {WriteGroup::DpiTable, WriteGroup::DpiColours, WriteGroup::Lighting,
                               WriteGroup::SleepTime, WriteGroup::MotionOptions,
                               WriteGroup::LiftOff, WriteGroup::ShortPress, WriteGroup::MoveWake}) {
        send(g, n);
    }
}

void ApplyRun::partialApply() {
    const bool fired = flags_.fireChanged.exchange(false);
    if (fired) {
        writeRapidFire();
    }
    const bool anyDirty = std::any_of(flags_.itemDirty.begin(), flags_.itemDirty.end(),
                                      [](const std::atomic<bool>& d) { return d.load(); });
    // The rapid-fire change asks for group 4; anything else asked for still gets written.
    if (!fired || anyDirty || flags_.requestKind.load() != kKeyGroup) {
        writeRequested();
    }
}

void ApplyRun::writeRapidFire() {
    report_.path = ApplyPath::RapidFire;
    buildImage();
    const ButtonTable& table = config_.buttonTables[static_cast<std::size_t>(profile_)];
    for (int b = 0; b < kButtonCount; ++b) {
        if (table[static_cast<std::size_t>(b)].code == kRapidFireCode) {
            sendButton(b, repeat_);
        }
    }
}

void ApplyRun::writeRequested() {
    buildImage();
    std::optional<DirtyItem> first;
    for (std::size_t i = 0; i < kDirtyItemCount; ++i) {
        if (flags_.itemDirty[i].exchange(false) && !first) {
            first = static_cast<DirtyItem>(i);
        }
    }
    if (first) {
        report_.path = ApplyPath::DirtyItem;
        send(writeGroupOf(*first), repeat_);
        return;
    }
    report_.path = ApplyPath::Group;
    const int kind = flags_.requestKind.load();
    if (kind == kKeyGroup || kind == kWheelGroup) {
        sendButton(flags_.editedButton.load(), repeat_);
    } else if (kind == kRateGroup && ble_) {
        // No report rate over Bluetooth LE.
    } else if (const auto g = writeGroupFor({static_cast<std::uint8_t>(kind), 0})) {
        send(*g, repeat_);
    }
}

void ApplyRun::saveAndRenew() {
    if (!report_.wroteConfig) {
        persist({});
    } else {
        std::vector<Signature> renewed{{profile_, 0}};
        if (report_.keysOnly) {
            renewed = {{0, 0}, {1, 0}, {2, 0}};
        }
        for (auto& [p, value] : renewed) {
            auto& kept = feature_.signatures[static_cast<std::size_t>(p)];
            kept = seq_.drawer_.drawOtherThan(kept);
            value = kept;
        }
        report_.newSignatures = renewed;
        // The files take their time on disk; the mouse takes its fixed waits meanwhile. The
        // helper only reads the documents, and nothing here changes them.
        std::thread saver([this, &renewed] { persist(renewed); });
        buildImage();
        for (const auto& [p, value] : renewed) {
            send(WriteGroup::Signature, repeat_, p);
        }
        saver.join();
    }
    seq_.observer_.configurationSaved(report_.saved);
}

void ApplyRun::persist(std::span<const Signature> renewed) noexcept {
    try {
        report_.saved = config_.save(mouseConfigFile(device_.folder));
        if (!report_.saved.saved) {
            util::debugLog("MouseConfig.json not saved: %s\n", report_.saved.error.c_str());
        }
        report_.mirrorWritten = settings::iniModify(catalogue::featureFile(device_.folder),
                                                    [&](settings::IniDocument& ini) {
                                                        putDpiMirror(ini, feature_, config_);
                                                        putSignatures(ini, renewed);
                                                        return true;
                                                    });
        if (!report_.mirrorWritten) {
            util::debugLog("DPI mirror and signatures not written to %s\n",
                           catalogue::featureFile(device_.folder).string().c_str());
        }
    } catch (const std::exception& e) {
        report_.saved.saved = false;
        report_.saved.error = e.what();
        util::debugLog("saving the documents failed: %s\n", e.what());
    } catch (...) {
        report_.saved.saved = false;
        report_.saved.error = "unknown error";
    }
}

bool ApplyRun::query(std::uint8_t group, std::uint8_t item) {
    auto& req = link_.request();
    req.group = group;
    req.item = item;
    req.step = 1; // the lighting query over Bluetooth LE starts with its first step
    return link_.QueryDevice() != 0;
}

void ApplyRun::buildImage(bool bleAltCodes) {
    const AdvancedValues advanced = AdvancedValues::read(seq_.settings_);
    image_ = buildApplyImage({config_, feature_, advanced, device_.model, device_.connection,
                              seq_.lightingValue(), bleAltCodes});
}

void ApplyRun::send(WriteGroup group, int times, int profile) {
    if (!hasWrite(group)) {
        return; // prepared in the image, but the mouse has no write for it
    }
    for (int i = 0; i < times; ++i) {
        fillRequest(image_, profile, group, link_.request());
        record(groupItemOf(group), -1, link_.SendDeviceCommand());
    }
}

void ApplyRun::sendButton(int button, int times) {
    if (button == kWheelUpButton || button == kWheelDownButton) {
        sendWheel(button - kWheelUpButton, times);
    } else if (const int key = deviceKeyOf(feature_, button); key >= 0) {
        sendKey(key, times);
    }
}

void ApplyRun::sendKey(int deviceKey, int times) {
    const ImageButton& b = image_.profiles[static_cast<std::size_t>(profile_)]
                               .keys[static_cast<std::size_t>(deviceKey)];
    const auto key = static_cast<std::uint8_t>(deviceKey);
    sendButtonTo({key, false, key, b.button >= kWheelUpButton}, b, times);
}

void ApplyRun::sendWheel(int entry, int times) {
    const auto e = static_cast<std::size_t>(entry);
    const ImageButton& b = image_.profiles[static_cast<std::size_t>(profile_)].wheel[e];
    sendButtonTo({static_cast<std::uint8_t>(entry), true, image_.wheelSlots[e], true}, b, times);
}

void ApplyRun::sendButtonTo(const ButtonTarget& target, const ImageButton& button, int times) {
    if (button.button < 0) {
        return; // no button of the model sits there
    }
    if (ble_ && isMacroCode(button.code)) {
        return; // macros are not downloaded over Bluetooth LE
    }
    const GroupItem at{static_cast<std::uint8_t>(target.secondTable ? kWheelGroup : kKeyGroup),
                       static_cast<std::uint8_t>(target.secondTable ? target.index : 0)};
    for (int i = 0; i < times; ++i) {
        record(at, button.button, writeButton(link_, target, button, seq_.library_, lists_));
    }
}

void ApplyRun::record(GroupItem at, int button, int result) {
    const bool profileSwitch = at == groupItemOf(WriteGroup::CurrentProfile);
    const bool signature = at == groupItemOf(WriteGroup::Signature);
    if (!profileSwitch && !signature) {
        report_.wroteConfig = true;
    }
    if (!report_.sent.empty() && report_.sent.back().at == at &&
        report_.sent.back().button == button) {
        ++report_.sent.back().times;
        report_.sent.back().result = result;
        return;
    }
    report_.sent.push_back({at, button, 1, result});
}

} // namespace glide::config
