#include "config/apply_run.h"

#include "config/button_rules.h"
#include "config/dpi_mirror.h"
#include "config/first_contact.h"
#include "util/log.h"
#include "util/writer_lock.h"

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

// What the profile switch and the signatures send is not part of a profile's configuration.
bool changesConfig(GroupItem at) {
    return at != groupItemOf(WriteGroup::CurrentProfile) &&
           at != groupItemOf(WriteGroup::Signature);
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

    // One writer per mouse, for the whole apply.
    std::optional<util::WriterLock> lock;
    if (!device_.writerLock.empty()) {
        std::string why;
        lock = util::WriterLock::acquire(device_.writerLock, seq_.writerWait_, &why);
        if (!lock) {
            report_.busy = why;
            util::debugLog("apply not started: %s\n", why.c_str());
        }
    }

    if (report_.busy.empty()) {
        takeOtherWritersChanges();
    }
    // Signatures never drawn would match a mouse that was never written.
    ensureSignatures(seq_.drawer_, feature_, device_.folder);
    pendingBefore_ = feature_.pending;
    if (ble_) {
        for (ProfileSettings& ps : config_.profiles) {
            ps.bleRateIndex = 0;
        }
    }

    if (!device_.reachable || !report_.busy.empty()) {
        report_.unreached = report_.busy.empty();
        flags_.fireChanged.store(false);
        for (auto& d : flags_.itemDirty) {
            d.store(false);
        }
    } else if (full) {
        ble_ ? fullApplyBle() : fullApplyHid();
    } else {
        partialApply();
    }
    finish();
    seq_.observer_.selectLightingMode(
        profile_, config_.lighting[static_cast<std::size_t>(profile_)][0].selectedMode);
    seq_.observer_.hideProgress(!report_.sent.empty());
    flags_.configReplaced.store(false);
    flags_.keysOnly.store(false);
    flags_.profileSelected.store(false);
    flags_.pageChangePending.store(false);
    if (const ApplyShortfall shortfall = shortfallOf(report_); !shortfall.empty()) {
        seq_.observer_.applyFailed(shortfall);
    }
    seq_.lastReport_ = report_;
    seq_.endRun();
    if (!ble_) {
        seq_.observer_.restartPollTimer();
    }
    return std::move(report_);
}

void ApplyRun::takeOtherWritersChanges() {
    // Under the writer lock the files say what the mouse holds (signatures, pending marks)
    // and what it should hold: another program's apply may have changed both.
    catalogue::reloadSignatures(device_.folder, feature_);
    if (config_.takeChangesFrom(device_.folder)) {
        fillAltCodes(config_, feature_);
        report_.tookOtherChanges = true;
    }
}

void ApplyRun::dropRefusedChange() {
    // The mouse kept what it held before: so does the document, as the file still has it,
    // with what the mouse answers about its lighting mode, DPI level and rate.
    if (!config_.load(device_.folder).loaded()) {
        return;
    }
    fillAltCodes(config_, feature_);
    report_.droppedRefused = true;
    if (!ble_) {
        report_.readBack = seq_.readBack(device_, profile_);
    }
}

void ApplyRun::takeSavedDocument() {
    config_.load(device_.folder);
    fillAltCodes(config_, feature_);
    report_.tookOtherChanges = true;
    feature_.pending.fill(true);
    settings::iniModify(catalogue::featureFile(device_.folder), [](settings::IniDocument& ini) {
        for (int p = 0; p < catalogue::kProfileSignatures; ++p) {
            putPending(ini, p, true);
        }
        return true;
    });
}

void ApplyRun::fullApplyHid() {
    link_.request().payload.fill(0); // no answer of an earlier query can pass for this one
    bool failed = false;
    if (!flags_.profileFromDevice.exchange(false)) {
        failed = !query(device::kGroupProfile, 2) || failed;
    }
    failed = !query(device::kGroupProfile, 1) || failed;
    const auto p = static_cast<std::size_t>(profile_);
    const auto held = link_.request().u16(2 + 2 * p);
    report_.queryFailed = failed;
    if (failed && outOfReach()) {
        report_.unreached = true;
        return;
    }
    if (!failed && device_.askOnFirstContact && !flags_.keysOnly.load() &&
        !flags_.configReplaced.load()) {
        std::array<std::uint16_t, kSignatureSlots> onMouse{};
        for (std::size_t k = 0; k < onMouse.size(); ++k) {
            onMouse[k] = link_.request().u16(2 + 2 * k);
        }
        if (asksBeforeWriting(onMouse, feature_.signatures,
                              documentsAsShipped(device_.folder, config_))) {
            report_.path = ApplyPath::FirstContact;
            seq_.observer_.firstContact();
            return;
        }
    }
    // 0 is never drawn: a slot holding it was left by a write that did not finish.
    if (failed || held == 0 || held != feature_.signatures[p] || feature_.pending[p] ||
        flags_.keysOnly.load() || flags_.configReplaced.load()) {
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
    } else if (const auto rate = seq_.readRate(device_, profile_)) {
        // The mouse keeps one rate whichever way it is connected: after a connection change
        // it may hold the rate chosen for the other one. The options show what it holds.
        seq_.observer_.selectReportRate(profile_, *rate);
        ReadBack rb;
        rb.rateIndex = rate;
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
    const auto p = static_cast<std::size_t>(profile_);
    const int held = flags_.bleSignatures[p].load();
    report_.queryFailed = !sent || held == kNoSignature;
    if (report_.queryFailed || held == 0 || held != feature_.signatures[p] || feature_.pending[p] ||
        flags_.keysOnly.load() || flags_.configReplaced.load()) {
        fullWrite(true);
        return;
    }
    report_.path = ApplyPath::AlreadyHeld;
    buildImage();
    query(device::kGroupDpiTable);
    query(device::kGroupLighting);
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
    // Until every group is in, the slot matches no folder's documents.
    sendSignature(profile_, 0, n);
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

bool ApplyRun::outOfReach() {
    if (device_.connection != Connection::Dongle) {
        return false;
    }
    auto& req = link_.request();
    req.payload.fill(0);
    // The receiver answers the state query itself, with link 0 while the mouse is away.
    return query(device::kGroupDeviceState) && req.group == device::kGroupDeviceState &&
           req.i32(0) == 0;
}

std::vector<int> ApplyRun::renewedProfiles() const {
    if (report_.keysOnly) {
        return {0, 1, 2};
    }
    return {profile_};
}

void ApplyRun::beginWriting() {
    if (writing_) {
        return;
    }
    writing_ = true;
    std::vector<Signature> drawn;
    for (const int p : renewedProfiles()) {
        auto& kept = feature_.signatures[static_cast<std::size_t>(p)];
        kept = seq_.drawer_.drawOtherThan(kept);
        feature_.pending[static_cast<std::size_t>(p)] = true;
        drawn.emplace_back(p, kept);
    }
    report_.newSignatures = drawn;
    const auto file = catalogue::featureFile(device_.folder);
    try {
        preSaved_ = settings::iniModify(file, [&](settings::IniDocument& ini) {
            putSignatures(ini, drawn);
            for (const auto& [p, value] : drawn) {
                putPending(ini, p, true);
            }
            return true;
        });
    } catch (const std::exception& e) {
        util::debugLog("saving the new signatures failed: %s\n", e.what());
        preSaved_ = false;
    }
    if (!preSaved_) {
        util::debugLog("new signatures not saved to %s: the mouse keeps slot 0\n",
                       file.string().c_str());
    }
}

void ApplyRun::finish() {
    if (report_.failedGroups() > 0 && report_.path != ApplyPath::FullWrite) {
        dropRefusedChange();
    }
    const std::vector<int> profiles = renewedProfiles();
    if (!writing_) {
        if (report_.unreached || !report_.busy.empty()) {
            // The documents may now say more than the mouse holds.
            for (const int p : profiles) {
                feature_.pending[static_cast<std::size_t>(p)] = true;
            }
            persist({}, profiles);
        } else {
            persist({}, {});
        }
        if (report_.saved.tookOtherChanges) {
            takeSavedDocument();
        }
        seq_.observer_.configurationSaved(report_.saved);
        return;
    }
    // The mouse may claim to hold the documents only when it took every group of them, and
    // only a full write of the profile makes up for groups an earlier run left out.
    const bool complete = preSaved_ && report_.skipped.empty() && report_.failedGroups() == 0;
    const bool wholeProfile = report_.path == ApplyPath::FullWrite && !report_.keysOnly;
    std::vector<Signature> toMouse;
    for (const auto& [p, value] : report_.newSignatures) {
        const auto i = static_cast<std::size_t>(p);
        const bool holds = complete && (wholeProfile || !pendingBefore_[i]);
        feature_.pending[i] = !holds;
        toMouse.emplace_back(p, holds ? value : 0);
    }
    // The files take their time on disk; the mouse takes its fixed waits meanwhile. The
    // helper only reads the documents, and nothing here changes them.
    std::thread saver([this, &profiles] { persist(report_.newSignatures, profiles); });
    buildImage();
    bool taken = true;
    for (const auto& [p, value] : toMouse) {
        sendSignature(p, value, repeat_);
        taken = taken && value != 0 && report_.sent.back().reached();
    }
    saver.join();
    if (report_.saved.tookOtherChanges) {
        // A program without the writer lock saved the document meanwhile: the mouse holds
        // less than the file now says.
        takeSavedDocument();
        taken = false;
    }
    report_.signaturesWritten = taken;
    seq_.observer_.configurationSaved(report_.saved);
}

void ApplyRun::persist(std::span<const Signature> renewed, std::span<const int> marked) noexcept {
    try {
        report_.saved = config_.save(mouseConfigFile(device_.folder));
        if (!report_.saved.saved) {
            util::debugLog("MouseConfig.json not saved: %s\n", report_.saved.error.c_str());
        }
        report_.mirrorWritten = settings::iniModify(
            catalogue::featureFile(device_.folder), [&](settings::IniDocument& ini) {
                putDpiMirror(ini, feature_, config_);
                putSignatures(ini, renewed);
                for (const int p : marked) {
                    putPending(ini, p, feature_.pending[static_cast<std::size_t>(p)]);
                }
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

bool ApplyRun::sensorAllows(WriteGroup group) const {
    switch (group) {
    case WriteGroup::DpiTable:
        return feature_.sensorCode != 0 && feature_.gearCount() > 0;
    case WriteGroup::LiftOff:
    case WriteGroup::MotionOptions:
        return feature_.sensorCode != 0; // their codes depend on the sensor chip
    default:
        return true;
    }
}

void ApplyRun::send(WriteGroup group, int times, int profile) {
    if (!hasWrite(group)) {
        return; // prepared in the image, but the mouse has no write for it
    }
    if (!sensorAllows(group)) {
        report_.skipped.push_back(groupItemOf(group));
        util::debugLog("group %d,%d not written: the mouse did not report its sensor\n",
                       groupItemOf(group).group, groupItemOf(group).item);
        return;
    }
    if (changesConfig(groupItemOf(group))) {
        beginWriting();
    }
    for (int i = 0; i < times; ++i) {
        fillRequest(image_, profile, group, link_.request());
        record(groupItemOf(group), -1, link_.SendDeviceCommand(),
               group == WriteGroup::Signature ? profile : -1);
    }
}

void ApplyRun::sendSignature(int profile, std::uint16_t value, int times) {
    image_.signatures[static_cast<std::size_t>(profile)] = value;
    send(WriteGroup::Signature, times, profile);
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
    sendButtonTo(keyTarget(deviceKey, b), b, times);
}

void ApplyRun::sendWheel(int entry, int times) {
    const auto e = static_cast<std::size_t>(entry);
    const ImageButton& b = image_.profiles[static_cast<std::size_t>(profile_)].wheel[e];
    sendButtonTo(wheelTarget(image_, entry), b, times);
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
    beginWriting();
    for (int i = 0; i < times; ++i) {
        record(at, button.button, writeButton(link_, target, button, seq_.library_, lists_));
    }
}

void ApplyRun::record(GroupItem at, int button, int result, int slot) {
    if (changesConfig(at)) {
        report_.wroteConfig = true;
    }
    const int took = result > 0 ? 1 : 0;
    if (!report_.sent.empty() && report_.sent.back().at == at &&
        report_.sent.back().button == button && report_.sent.back().slot == slot) {
        SentGroup& g = report_.sent.back();
        ++g.times;
        g.result = result;
        g.succeeded += took;
        return;
    }
    report_.sent.push_back({at, button, 1, result, took, slot});
}

int ApplyReport::failedGroups() const {
    return static_cast<int>(std::count_if(sent.begin(), sent.end(), [](const SentGroup& g) {
        return changesConfig(g.at) && !g.reached();
    }));
}

} // namespace glide::config
