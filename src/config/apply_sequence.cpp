/*
 * Queues applies on the link worker, reads mouse state back into the document, keeps signatures
 * and pending marks on disk and in memory, and puts a run's shortfalls into words. Both start
 * functions go through queue(), whose job calls run(), which hands the work to an ApplyRun on the
 * stack. applyBusy is the gate for the whole time, and queued_ decides when endRun() may open it
 * again. The read-back and signature functions fill the link's one request object, and queries
 * leave their answer in it. A finished ApplyReport goes through shortfallOf() to become sentences.
 */
#include "config/apply_sequence.h"

#include "config/apply_run.h"
#include "config/dpi_mirror.h"
#include "config/profile_signatures.h"
#include "util/log.h"

#include <algorithm>
#include <exception>

namespace glide::config {

namespace {

// One row of the name table; an exact item names a single setting, -1 takes in the whole group.
struct GroupName {
    std::uint8_t group;
    int item;        // -1: any
    const char* key; // in the language files
    const char* name;
};
constexpr GroupName kGroupNames[] = {
    {2, 1, "ApplyGroupSignature", "signature"},
    {2, 2, "ApplyGroupProfile", "profile switch"},
    {2, 3, "ApplyGroupSleep", "sleep time"},
    {2, 4, "ApplyGroupSecondTimer", "second timer"},
    {2, 5, "ApplyGroupMotion", "motion options"},
    {2, 6, "ApplyGroupLiftOff", "lift-off"},
    {3, -1, "ApplyGroupRate", "report rate"},
    {4, -1, "ApplyGroupButton", "button"},
    {5, -1, "ApplyGroupWheel", "wheel"},
    {6, -1, "ApplyGroupDpiTable", "DPI table"},
    {7, -1, "ApplyGroupDpiColours", "DPI colours"},
    {9, -1, "ApplyGroupLighting", "lighting"},
    {10, 2, "ApplyGroupShortPress", "short press"},
    {10, 6, "ApplyGroupMotionWake", "motion wake"},
    {10, 10, "ApplyGroupDpiAdjust", "DPI adjust"},
    {10, 11, "ApplyGroupAcpan", "Acpan"},
    {10, 12, "ApplyGroupFastWheel", "fast wheel"},
};

// Returns the first matching row, or nullptr for a group or item the table lacks, such as group 10
// with item 7.
const GroupName* findGroupName(GroupItem at) {
    for (const GroupName& g : kGroupNames) {
        if (g.group == at.group && (g.item < 0 || g.item == at.item)) {
            return &g;
        }
    }
    return nullptr;
}

// The sentences of a shortfall: language key and English words.
struct Sentence {
    const char* key;
    const char* english;
};
constexpr Sentence kBusy{"ApplyBusy",
                         "Another program is writing to this mouse: nothing was written."};
constexpr Sentence kUnreached{"ApplyOutOfReach",
                              "The mouse is out of the receiver's reach: nothing was written."};
constexpr Sentence kNotWritten{"ApplyNotWritten", "Not written to the mouse: %1."};
constexpr Sentence kNeedSensor{"ApplyNoSensor", "The mouse did not say which sensor it has, so "
                                                "these were not written: %1."};
constexpr Sentence kNotSaved{"ApplyNotSaved", "The configuration was not saved: %1"};
constexpr Sentence kOtherGroup{"ApplyGroupOther", "group %1"};

// Replaces the first "%1" only and does not scan the inserted value again. A translation without
// "%1" drops the value.
std::string replaced(std::string text, const std::string& value) {
    if (const auto at = text.find("%1"); at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

// An empty lookup is allowed and gives the English words.
std::string say(const TextLookup& text, const Sentence& s, const std::string& value = {}) {
    return replaced(text ? text(s.key, s.english) : std::string(s.english), value);
}

std::string groupWords(const TextLookup& text, GroupItem at) {
    if (const GroupName* g = findGroupName(at)) {
        return text ? text(g->key, g->name) : std::string(g->name);
    }
    // An unlisted group still gets a name from its number: group 8 reads "group 8".
    return say(text, kOtherGroup, std::to_string(at.group));
}

// Removes duplicates by wording, not by group and item: buttons 3 and 7 followed by the DPI table
// give "button, DPI table".
std::string joinNames(const std::vector<GroupItem>& groups, const TextLookup& text = {}) {
    std::string out;
    std::vector<std::string> named;
    for (const GroupItem& g : groups) {
        std::string name = groupWords(text, g);
        if (std::find(named.begin(), named.end(), name) != named.end()) {
            continue;
        }
        out += out.empty() ? "" : ", ";
        out += name;
        // Moved only now, after `name` has been searched for and appended.
        named.push_back(std::move(name));
    }
    return out;
}

} // namespace

std::string writeGroupName(GroupItem at) {
    return groupWords({}, at);
}

ApplyShortfall shortfallOf(const ApplyReport& r) {
    ApplyShortfall s;
    s.busy = !r.busy.empty();
    s.unreached = r.unreached;
    // Nothing was written in either case, so the lists and the save result stay out of the
    // shortfall.
    if (s.busy || s.unreached) {
        return s;
    }
    for (const SentGroup& g : r.sent) {
        // A signature is the apply's own bookkeeping, nothing the user chose.
        if (!g.reached() && g.at != groupItemOf(WriteGroup::Signature)) {
            s.notWritten.push_back(g.at);
        }
    }
    s.needSensor = r.skipped;
    if (!r.saved.saved) {
        // A non-empty notSaved is what marks the failure, so an outcome without a reason needs
        // substitute text; otherwise empty() would count it as saved.
        s.notSaved = r.saved.error.empty() ? "unknown error" : r.saved.error;
    }
    return s;
}

// Busy and unreached each stand alone as the whole message; the other sentences are joined by a
// space in a fixed order.
std::string describeShortfall(const ApplyShortfall& s, const TextLookup& text) {
    if (s.busy) {
        return say(text, kBusy);
    }
    if (s.unreached) {
        return say(text, kUnreached);
    }
    std::string out;
    const auto add = [&](const std::string& sentence) {
        out += (out.empty() ? "" : " ") + sentence;
    };
    if (!s.notWritten.empty()) {
        add(say(text, kNotWritten, joinNames(s.notWritten, text)));
    }
    if (!s.needSensor.empty()) {
        add(say(text, kNeedSensor, joinNames(s.needSensor, text)));
    }
    if (!s.notSaved.empty()) {
        add(say(text, kNotSaved, s.notSaved));
    }
    return out;
}

std::string describeFailure(const ApplyReport& r) {
    ApplyShortfall s = shortfallOf(r);
    s.needSensor.clear();
    return describeShortfall(s);
}

int repeatCount(Connection connection, const catalogue::FeatureProfile& feature) {
    // The lower bound of 1 keeps a model with WriteTimes 0 from sending nothing over the dongle.
    // WriteTimes 3 gives 3 there and 1 over the cable.
    return connection == Connection::Dongle ? std::max(feature.writeTimes, 1) : 1;
}

ApplySequence::ApplySequence(device::DeviceLink& link, ApplyFlags& flags, ApplyObserver& observer,
                             const settings::AppSettings& settings,
                             const macros::MacroLibrary& library, const keys::KeyCatalogue& keys,
                             SignatureDrawer drawer)
    : link_(link), flags_(flags), observer_(observer), settings_(settings), library_(library),
      keys_(keys), drawer_(drawer), worker_(link) {
}

ApplySequence::~ApplySequence() {
    // Queued jobs capture `this`, so they have to finish while the members still exist.
    wait();
}

bool ApplySequence::start(ApplyDevice device) {
    bool idle = false;
    // Test and set are one atomic step, so two callers cannot both claim the gate.
    if (!flags_.applyBusy.compare_exchange_strong(idle, true)) {
        return false;
    }
    queue(std::move(device), false);
    return true;
}

void ApplySequence::startFullAfterRunning(ApplyDevice device) {
    flags_.applyBusy.store(true);
    queue(std::move(device), true);
}

void ApplySequence::queue(ApplyDevice device, bool full) {
    // Counted before posting, so that the job cannot reach endRun() ahead of its own count.
    queued_.fetch_add(1);
    // The job owns its copy of `device`, but the feature and config pointers in it are still
    // borrowed.
    worker_.post([this, device = std::move(device), full](device::DeviceLink&) {
        try {
            if (beforeEachRun_) {
                beforeEachRun_();
            }
            if (full) {
                flags_.fullApply.store(true); // the run before has read its own request
            }
            run(device);
        } catch (const std::exception& e) {
            // The request is given up and the UI set free.
            util::debugLog("apply stopped: %s\n", e.what());
            // The progress goes first, because endRun() may let the UI start the next apply.
            observer_.hideProgress(false);
            endRun();
        } catch (...) {
            util::debugLog("apply stopped\n");
            observer_.hideProgress(false);
            endRun();
        }
    });
}

// fetch_sub returns the count before the subtraction. With two applies queued the first gets 2 and
// leaves applyBusy set, the second gets 1 and clears it. An unqueued run gets 0, and the store
// brings the count back from -1 to 0.
void ApplySequence::endRun() {
    // A run of its own thread (glidectl) was never queued.
    if (queued_.fetch_sub(1) <= 1) {
        queued_.store(0);
        // Release order: a thread that reads the cleared flag with acquire order also sees the
        // document changes made before it.
        flags_.applyBusy.store(false, std::memory_order_release);
    }
}

void ApplySequence::wait() {
    worker_.waitIdle();
}

ApplyReport ApplySequence::run(const ApplyDevice& device) {
    // Even a run without documents has to end properly, or applyBusy would stay set. The observer
    // is not called and lastReport_ keeps its value.
    if (device.feature == nullptr || device.config == nullptr) {
        endRun();
        return {};
    }
    return ApplyRun(*this, device).execute();
}

// Makes three independent queries, so one that fails leaves only its own value unset. Over
// Bluetooth nothing is asked and the result is empty.
ReadBack ApplySequence::readBack(const ApplyDevice& device, int profile) {
    ReadBack rb;
    if (device.feature == nullptr || device.config == nullptr ||
        device.connection == Connection::Bluetooth) {
        return rb;
    }
    const auto p = static_cast<std::size_t>(std::clamp(profile, 0, kProfileCount - 1));
    const catalogue::FeatureProfile& feature = *device.feature;
    MouseConfig& config = *device.config;
    auto& req = link_.request();

    req.group = device::kGroupLighting;
    req.item = 0;
    req.step = 1;
    req.payload.fill(0); // mode 0 is no mode: a header that never came matches nothing
    if (link_.QueryDevice() != 0) {
        // The power-saving flag shares this byte with the mode number and has to go before the
        // lookup.
        const int mode = req.u8(0) & ~kPowerSavingBit & 0xFF;
        const auto& map = feature.ledModeMap;
        const auto* it = std::find(map.begin(), map.end(), mode);
        // Mode 0 is excluded explicitly, since a 0 entry in the map would otherwise match the
        // cleared payload.
        if (mode != 0 && it != map.end()) {
            // The document stores the position in ledModeMap, not the mouse's number: with a map
            // of 5, 9, 12, mode 9 becomes index 1.
            const int index = static_cast<int>(it - map.begin());
            config.lighting[p][0].selectedMode = index;
            setLightingValue(req.u16(6));
            rb.ledMode = index;
        }
    }

    // Item and step keep the values set for the lighting query; only the group and the payload
    // change.
    req.group = device::kGroupDpiTable;
    req.payload.fill(0);
    if (link_.QueryDevice() != 0) {
        const int level = req.u8(36);
        // The mouse counts levels from 1 and the document from 0, so 3 is stored as 2. The check
        // also rejects the 0 of a payload that was never filled.
        if (level >= 1 && level <= kDpiLevelCount) {
            config.profiles[p].currentDpiLevel = level - 1;
            rb.dpiLevel = level - 1;
        }
    }

    rb.rateIndex = readRate(device, profile);
    return rb;
}

std::optional<int> ApplySequence::readRate(const ApplyDevice& device, int profile) {
    if (device.config == nullptr || device.connection == Connection::Bluetooth) {
        return std::nullopt;
    }
    const auto p = static_cast<std::size_t>(std::clamp(profile, 0, kProfileCount - 1));
    auto& req = link_.request();
    // The rate query fails when no answer came; an answer of 0 is a code like any other.
    req.group = device::kGroupReportRate;
    req.payload.fill(0);
    if (link_.QueryDevice() == 0) {
        return std::nullopt;
    }
    // The same code can mean different rates on different models, hence the model name.
    const int index = rateIndexFromCode(device.model, req.u8(0));
    ProfileSettings& ps = device.config->profiles[p];
    (device.connection == Connection::Cable ? ps.usbRateIndex : ps.dongleRateIndex) = index;
    return index;
}

// Only prepares the request: the caller still has to start an apply. The flags are set even
// without a feature profile, when no signatures can be drawn.
void ApplySequence::configReplaced(const ApplyDevice& device) {
    if (device.feature != nullptr) {
        renewAllSignatures(drawer_, *device.feature, device.folder);
    }
    flags_.configReplaced.store(true);
    flags_.fullApply.store(true);
}

// Needs both pointers in `device` set. MouseConfig.json goes first; if that fails, neither the
// mirror nor the pending mark is touched.
macros::SaveOutcome ApplySequence::saveUnapplied(const ApplyDevice& device, int profile) {
    macros::SaveOutcome saved = device.config->save(mouseConfigFile(device.folder));
    if (!saved.saved) {
        return saved;
    }
    const int p = std::clamp(profile, 0, kProfileCount - 1);
    // Set in memory before the file is written, so the mark holds for this session even if the
    // write below fails.
    device.feature->pending[static_cast<std::size_t>(p)] = true;
    const auto file = catalogue::featureFile(device.folder);
    bool written = false;
    try {
        // Mirror and mark go into one modification of the file, so neither is saved without the
        // other.
        written = settings::iniModify(file, [&](settings::IniDocument& ini) {
            putDpiMirror(ini, *device.feature, *device.config);
            putPending(ini, p, true);
            return true;
        });
    } catch (const std::exception& e) {
        util::debugLog("%s: %s\n", file.string().c_str(), e.what());
    }
    // Covers an exception as well as a false return. The outcome then reads as not saved although
    // MouseConfig.json already is.
    if (!written) {
        saved.saved = false;
        saved.error = "cannot write " + file.string();
    }
    return saved;
}

// Works in the order memory, file, mouse. A failed file write is only logged; the return value
// speaks for the sends alone.
bool ApplySequence::adoptSignatures(const ApplyDevice& device, std::span<const int> profiles) {
    if (device.feature == nullptr) {
        return false;
    }
    catalogue::FeatureProfile& feature = *device.feature;
    std::vector<Signature> drawn;
    for (const int p : profiles) {
        // Numbers outside the range are skipped. If none remain, nothing is sent and the result is
        // true.
        if (p >= 0 && p < kProfileCount) {
            const auto i = static_cast<std::size_t>(p);
            feature.signatures[i] = drawer_.drawOtherThan(feature.signatures[i]);
            feature.pending[i] = false;
            drawn.emplace_back(p, feature.signatures[i]);
        }
    }
    const auto file = catalogue::featureFile(device.folder);
    try {
        settings::iniModify(file, [&](settings::IniDocument& ini) {
            putSignatures(ini, drawn);
            for (const Signature& s : drawn) {
                putPending(ini, s.first, false);
            }
            return true;
        });
    } catch (const std::exception& e) {
        util::debugLog("%s: %s\n", file.string().c_str(), e.what());
    }
    // Only the signatures are filled in, which is enough because no other group is sent from this
    // image.
    ApplyImage image;
    image.signatures = feature.signatures;
    const int times = repeatCount(device.connection, feature);
    bool all = true;
    for (const Signature& s : drawn) {
        int took = 0;
        for (int i = 0; i < times; ++i) {
            // Filled anew for each repeat, so that no send depends on what the previous one left
            // in the request.
            fillRequest(image, s.first, WriteGroup::Signature, link_.request());
            took += link_.SendDeviceCommand() != 0 ? 1 : 0;
        }
        // One successful send out of the repeats is enough: 1 of 3 counts, 0 of 3 makes the result
        // false. The remaining profiles are still sent.
        all = all && took > 0;
    }
    return all;
}

// The `config::` qualifier is required: inside the class the plain name finds this member, not the
// free function.
bool ApplySequence::ensureSignatures(const ApplyDevice& device) {
    return device.feature != nullptr &&
           config::ensureSignatures(drawer_, *device.feature, device.folder);
}

} // namespace glide::config
