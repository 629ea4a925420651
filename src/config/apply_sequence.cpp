#include "config/apply_sequence.h"

#include "config/apply_run.h"
#include "config/dpi_mirror.h"
#include "config/profile_signatures.h"
#include "util/log.h"

#include <algorithm>
#include <exception>

namespace glide::config {

namespace {

constexpr std::uint8_t kPowerSavingBit = 0x40;

} // namespace

namespace {

struct GroupName {
    std::uint8_t group;
    int item; // -1: any
    const char* name;
};
constexpr GroupName kGroupNames[] = {
    {2, 1, "signature"},    {2, 2, "profile switch"}, {2, 3, "sleep time"},
    {2, 4, "second timer"}, {2, 5, "motion options"}, {2, 6, "lift-off"},
    {3, -1, "report rate"}, {4, -1, "button"},        {5, -1, "wheel"},
    {6, -1, "DPI table"},   {7, -1, "DPI colours"},   {9, -1, "lighting"},
    {10, 2, "short press"}, {10, 6, "motion wake"},   {10, 10, "DPI adjust"},
    {10, 11, "Acpan"},      {10, 12, "fast wheel"},
};

std::string joinNames(const std::vector<GroupItem>& groups) {
    std::string out;
    for (const GroupItem& g : groups) {
        const std::string name = writeGroupName(g);
        if (out.find(name) != std::string::npos) {
            continue;
        }
        out += out.empty() ? "" : ", ";
        out += name;
    }
    return out;
}

} // namespace

std::string writeGroupName(GroupItem at) {
    for (const GroupName& g : kGroupNames) {
        if (g.group == at.group && (g.item < 0 || g.item == at.item)) {
            return g.name;
        }
    }
    return "group " + std::to_string(at.group);
}

std::string describeFailure(const ApplyReport& r) {
    if (!r.busy.empty()) {
        return "Another program is writing to this mouse: nothing was written.";
    }
    if (r.unreached) {
        return "The mouse is out of the receiver's reach: nothing was written.";
    }
    std::string text;
    std::vector<GroupItem> failed;
    for (const SentGroup& g : r.sent) {
        if (!g.reached()) {
            failed.push_back(g.at);
        }
    }
    if (!failed.empty()) {
        text += "Not written to the mouse: " + joinNames(failed) + ".";
    }
    if (!r.saved.saved) {
        text += (text.empty() ? "" : " ") + std::string("The configuration was not saved: ") +
                r.saved.error;
    }
    return text;
}

int repeatCount(Connection connection, const catalogue::FeatureProfile& feature) {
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
    wait();
}

bool ApplySequence::start(ApplyDevice device) {
    bool idle = false;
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
    queued_.fetch_add(1);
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
            observer_.hideProgress();
            endRun();
        } catch (...) {
            util::debugLog("apply stopped\n");
            observer_.hideProgress();
            endRun();
        }
    });
}

void ApplySequence::endRun() {
    // A run of its own thread (glidectl) was never queued.
    if (queued_.fetch_sub(1) <= 1) {
        queued_.store(0);
        flags_.applyBusy.store(false, std::memory_order_release);
    }
}

void ApplySequence::wait() {
    worker_.waitIdle();
}

ApplyReport ApplySequence::run(const ApplyDevice& device) {
    if (device.feature == nullptr || device.config == nullptr) {
        endRun();
        return {};
    }
    return ApplyRun(*this, device).execute();
}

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
        const int mode = req.u8(0) & ~kPowerSavingBit & 0xFF;
        const auto& map = feature.ledModeMap;
        const auto* it = std::find(map.begin(), map.end(), mode);
        if (mode != 0 && it != map.end()) {
            const int index = static_cast<int>(it - map.begin());
            config.lighting[p][0].selectedMode = index;
            setLightingValue(req.u16(6));
            rb.ledMode = index;
        }
    }

    req.group = device::kGroupDpiTable;
    req.payload.fill(0);
    if (link_.QueryDevice() != 0) {
        const int level = req.u8(36);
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
    const int index = rateIndexFromCode(device.model, req.u8(0));
    ProfileSettings& ps = device.config->profiles[p];
    (device.connection == Connection::Cable ? ps.usbRateIndex : ps.dongleRateIndex) = index;
    return index;
}

void ApplySequence::configReplaced(const ApplyDevice& device) {
    if (device.feature != nullptr) {
        renewAllSignatures(drawer_, *device.feature, device.folder);
    }
    flags_.configReplaced.store(true);
    flags_.fullApply.store(true);
}

macros::SaveOutcome ApplySequence::saveUnapplied(const ApplyDevice& device, int profile) {
    macros::SaveOutcome saved = device.config->save(mouseConfigFile(device.folder));
    if (!saved.saved) {
        return saved;
    }
    const int p = std::clamp(profile, 0, kProfileCount - 1);
    device.feature->pending[static_cast<std::size_t>(p)] = true;
    const auto file = catalogue::featureFile(device.folder);
    bool written = false;
    try {
        written = settings::iniModify(file, [&](settings::IniDocument& ini) {
            putDpiMirror(ini, *device.feature, *device.config);
            putPending(ini, p, true);
            return true;
        });
    } catch (const std::exception& e) {
        util::debugLog("%s: %s\n", file.string().c_str(), e.what());
    }
    if (!written) {
        saved.saved = false;
        saved.error = "cannot write " + file.string();
    }
    return saved;
}

bool ApplySequence::ensureSignatures(const ApplyDevice& device) {
    return device.feature != nullptr &&
           config::ensureSignatures(drawer_, *device.feature, device.folder);
}

} // namespace glide::config
