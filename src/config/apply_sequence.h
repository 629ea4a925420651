// The apply sequence: how Glide's documents reach the mouse. Every change on the mouse pages,
// every profile switch, macro download, import and reset is written by one worker, the apply
// thread, from the apply request in ApplyFlags: it builds the apply image, writes the groups
// the request needs (each WriteTimes times over the dongle, once over the cable or Bluetooth
// LE), reads back what the mouse holds when it already held the profile, saves
// MouseConfig.json and the DPI mirror, and renews the profile signatures.
//
// Threads:
// - start(), wait(), configReplaced() and ensureSignatures() run on the UI thread;
//   run() and readBack() on whichever thread owns the device link at the time (the link
//   worker, on which start() queues the apply, or a command-line program's only thread).
// - While an apply runs (ApplyFlags::applyBusy), the apply thread owns the device link, the
//   device's MouseConfig and FeatureProfile and the signature drawer; the UI leaves them
//   alone and reads them again after applyBusy has been cleared. The macro library and the
//   key-sequence lists are only read and must stay unchanged meanwhile.
// - The apply thread never touches a control: it tells the UI what to show through the
//   ApplyObserver, whose calls arrive on the apply thread (the UI posts itself a message).
#pragma once

#include "catalogue/feature_profile.h"
#include "config/apply_flags.h"
#include "config/apply_image.h"
#include "config/mouse_config.h"
#include "config/profile_signatures.h"
#include "device/device_link.h"
#include "device/link_worker.h"
#include "keys/key_catalogue.h"
#include "macros/macro_library.h"
#include "settings/app_settings.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace glide::config {

enum class ProgressForm : std::uint8_t {
    Full,    // the overlay with the ring and its text
    Partial, // the progress bar only
};

// What an apply fell short of, for the user.
struct ApplyShortfall {
    bool busy = false;                 // another program held the mouse: nothing was written
    bool unreached = false;            // the mouse was out of reach: nothing was written
    std::vector<GroupItem> notWritten; // groups none of whose sends reached the mouse
    std::vector<GroupItem> needSensor; // groups left out: the sensor is unknown
    std::string notSaved;              // why the configuration was not saved; "" when it was
    [[nodiscard]] bool empty() const {
        return !busy && !unreached && notWritten.empty() && needSensor.empty() && notSaved.empty();
    }
};

// What the apply thread asks of the UI. Called on the apply thread; an implementation posts
// itself a message and returns at once.
class ApplyObserver {
public:
    virtual ~ApplyObserver() = default;
    virtual void showProgress(ProgressForm form) = 0;
    // The apply ended; `changed` when it wrote anything to the mouse.
    virtual void hideProgress(bool changed) = 0;
    // Select lighting mode `modeIndex` (0..13) of `profile` in the lighting-mode list, ignoring
    // the selection notification that causes.
    virtual void selectLightingMode(int profile, int modeIndex) = 0;
    // Select DPI level `level` (0..7) of `profile` on the DPI page, without an apply request.
    virtual void selectDpiLevel(int profile, int level) = 0;
    // Select rate index `rateIndex` in the report-rate options of `profile`.
    virtual void selectReportRate(int profile, int rateIndex) = 0;
    // Start the state timer again (not called over Bluetooth LE).
    virtual void restartPollTimer() = 0;
    // MouseConfig.json was saved (or not: `outcome` says why).
    virtual void configurationSaved(const macros::SaveOutcome& outcome) = 0;
    // The apply did not do all it was asked: `shortfall` says what (describeShortfall puts it
    // in words). Called once, before applyBusy is cleared.
    virtual void applyFailed(const ApplyShortfall& shortfall) = 0;
    // A full apply met a mouse set up elsewhere (first_contact.h) and wrote nothing: the user
    // is to choose between keeping what it holds and replacing it. Called before applyBusy
    // is cleared.
    virtual void firstContact() {}
};

// The observer of a program without windows (glidectl, benchmarks, page tests): nothing to
// show or re-select.
class QuietApplyObserver final : public ApplyObserver {
public:
    void showProgress(ProgressForm) override {}
    void hideProgress(bool) override {}
    void selectLightingMode(int, int) override {}
    void selectDpiLevel(int, int) override {}
    void selectReportRate(int, int) override {}
    void restartPollTimer() override {}
    void configurationSaved(const macros::SaveOutcome&) override {}
    void applyFailed(const ApplyShortfall&) override {}
};

// The device an apply is for. The pointers are not owned and must stay valid until the apply
// has ended.
struct ApplyDevice {
    std::filesystem::path folder; // the model's device folder (holding Config/)
    std::string model;            // the model name: "R210" and "R260" have rate codes of their own
    Connection connection = Connection::Cable;
    catalogue::FeatureProfile* feature = nullptr;
    MouseConfig* config = nullptr;
    // False when the caller knows the mouse is out of reach (the receiver reported its link
    // down): the apply then writes nothing and reports it.
    bool reachable = true;
    // The mouse's writer lock (util::writerLockPath), held for the whole apply; empty: none.
    std::filesystem::path writerLock{};
    // A full apply over cable or dongle that meets a mouse set up elsewhere writes nothing
    // and asks the observer (firstContact) instead. Off for callers that were told to write.
    bool askOnFirstContact = false;
};

// How many times each group is sent: once over the cable and Bluetooth LE, WriteTimes of the
// model over the dongle.
int repeatCount(Connection connection, const catalogue::FeatureProfile& feature);

enum class ApplyPath : std::uint8_t {
    FullWrite,    // the whole profile (or with keysOnly all buttons) was written
    AlreadyHeld,  // the mouse held the profile: at most the profile switch was written
    RapidFire,    // the rapid-fire buttons were rewritten
    DirtyItem,    // the first dirty advanced item was written
    Group,        // the requested group was written
    FirstContact, // a mouse set up elsewhere: nothing was written, the user is asked
};

// One write group as it went out (repeats folded together).
struct SentGroup {
    GroupItem at;
    int button = -1; // groups 4 and 5: the document's button number
    int times = 0;
    int result = 0;    // the last send's result (nonzero = sent; -1 macro image too long)
    int succeeded = 0; // sends the transport took
    int slot = -1;     // a signature's profile slot

    [[nodiscard]] bool reached() const { return succeeded > 0; }
};

// What a read-back stored in the document; nullopt where the query failed.
struct ReadBack {
    std::optional<int> ledMode;   // selected lighting mode index
    std::optional<int> dpiLevel;  // current DPI level, 0..7
    std::optional<int> rateIndex; // rate index of the present connection
};

struct ApplyReport {
    int profile = 0;
    Connection connection = Connection::Cable;
    int repeat = 1;
    ApplyPath path = ApplyPath::Group;
    bool fullApply = false;
    bool keysOnly = false;
    bool queryFailed = false;       // a query of the full path went unanswered
    bool wroteConfig = false;       // anything besides a profile switch was written
    bool unreached = false;         // the mouse was out of reach: nothing was written
    std::string busy;               // another writer held the mouse (why): nothing was written
    std::vector<SentGroup> sent;    // in order
    std::vector<GroupItem> skipped; // not written: they need the sensor, which is unknown
    std::vector<Signature> newSignatures; // (profile, value) drawn and stored for the documents
    // Whether the new signatures went to the mouse: only when every group of the profile
    // reached it. Otherwise its slot holds 0 and the profile stays marked for a full rewrite.
    bool signaturesWritten = false;
    std::optional<ReadBack> readBack;
    macros::SaveOutcome saved;
    bool mirrorWritten = false;
    // The documents took in what another program saved to them since they were loaded (the
    // pages are to show them again).
    bool tookOtherChanges = false;
    // A change the mouse did not take (a group of a partial apply failed) was dropped: the
    // document holds what the file held before it, as the mouse does.
    bool droppedRefused = false;

    // Configuration groups (not the profile switch or a signature) none of whose sends the
    // transport took.
    [[nodiscard]] int failedGroups() const;
    // Everything asked for reached the mouse and the documents were saved.
    [[nodiscard]] bool ok() const {
        return !unreached && busy.empty() && skipped.empty() && failedGroups() == 0 && saved.saved;
    }
};

// The name of a write group as the user reads it ("DPI table", "button", ...).
std::string writeGroupName(GroupItem at);

ApplyShortfall shortfallOf(const ApplyReport& report);

// Gives the user's words for the language key `key`, or `english` when the language has none.
using TextLookup = std::function<std::string(std::string_view key, std::string_view english)>;
// The shortfall in one or a few sentences, each from `text` (its "%1" replaced by the group
// names or the reason); "" when there is none. Without `text`: in English.
std::string describeShortfall(const ApplyShortfall& shortfall, const TextLookup& text = {});
// describeShortfall of `report`, leaving out the groups skipped for want of the sensor (a
// Bluetooth start applies before the sensor is known; the profile stays marked, so the next
// full apply writes them); "" when nothing else went wrong.
std::string describeFailure(const ApplyReport& report);

class ApplySequence {
public:
    // Every reference must outlive the sequence. `drawer` draws the profile signatures.
    ApplySequence(device::DeviceLink& link, ApplyFlags& flags, ApplyObserver& observer,
                  const settings::AppSettings& settings, const macros::MacroLibrary& library,
                  const keys::KeyCatalogue& keys, SignatureDrawer drawer = SignatureDrawer());
    // Waits for a running apply to end.
    ~ApplySequence();
    ApplySequence(const ApplySequence&) = delete;
    ApplySequence& operator=(const ApplySequence&) = delete;

    // UI thread. Unless an apply runs, sets applyBusy and queues the apply of the request in
    // the flags on the link worker. Returns false (and changes nothing) when an apply runs.
    bool start(ApplyDevice device);
    // UI thread. Queues a full apply behind the one that runs (or starts it when none does);
    // applyBusy stays set from now until the last queued apply has ended.
    void startFullAfterRunning(ApplyDevice device);
    // UI thread. Waits until every job queued on the link worker has run.
    void wait();
    // The thread that owns the device link while the window runs: applies run there, and so
    // does every other exchange of the window with the mouse.
    [[nodiscard]] device::LinkWorker& worker() { return worker_; }
    // Called on the worker before each queued apply (the window waits there for the macro
    // library and the key-sequence lists it loads meanwhile). Before the first start().
    void setBeforeEachRun(std::function<void()> hook) { beforeEachRun_ = std::move(hook); }

    // Runs the apply of the request in the flags on the calling thread, from setting
    // applyBusy to clearing it. Returns what it did (also kept as lastReport()).
    ApplyReport run(const ApplyDevice& device);

    // Reads lighting mode, current DPI level and report rate of `profile` back from the mouse
    // into the document (cable or dongle). Values whose query failed are left as they were.
    ReadBack readBack(const ApplyDevice& device, int profile);
    // Reads the report rate the mouse uses back into the present connection's rate index of
    // `profile` (cable or dongle); nullopt, with the document untouched, when the query fails.
    std::optional<int> readRate(const ApplyDevice& device, int profile);

    // After the documents took in what the mouse holds (adopt_reading.h) and were saved: draws
    // a new signature for each of `profiles`, stores them (clearing their pending marks) and
    // writes them to the mouse, `repeat` times each, so that the mouse counts as holding these
    // documents. Nothing else is written. Returns whether every signature was sent. On the
    // thread that owns the link, while applyBusy keeps others away.
    bool adoptSignatures(const ApplyDevice& device, std::span<const int> profiles);

    // Saves a document changed without an apply (MouseConfig.json and the DPI mirror) and
    // marks `profile` as not held by the mouse, so that the next full apply writes all of it.
    // Not while an apply runs.
    macros::SaveOutcome saveUnapplied(const ApplyDevice& device, int profile);

    // After an import or a reset replaced the document: draws four new signatures and sets
    // configReplaced and fullApply, so that the next apply writes everything. UI thread, not
    // while an apply runs.
    void configReplaced(const ApplyDevice& device);
    // When the device's four stored signatures are all 0, draws four. UI thread, not while an
    // apply runs.
    bool ensureSignatures(const ApplyDevice& device);

    // How long an apply waits for another writer of the same mouse to finish (default 15 s,
    // two full applies over the dongle). Not while an apply runs.
    void setWriterWait(std::chrono::milliseconds wait) { writerWait_ = wait; }

    // The lighting value the mouse reported last, sent back with every lighting write.
    // Any thread.
    void setLightingValue(std::uint16_t value) { lightingValue_.store(value); }
    [[nodiscard]] std::uint16_t lightingValue() const { return lightingValue_.load(); }

    // The report of the apply that ended last. UI thread, while no apply runs.
    [[nodiscard]] const ApplyReport& lastReport() const { return lastReport_; }

private:
    friend class ApplyRun;
    void queue(ApplyDevice device, bool full);
    // The end of one run: applyBusy is cleared when no other apply waits behind it.
    void endRun();

    device::DeviceLink& link_;
    ApplyFlags& flags_;
    ApplyObserver& observer_;
    const settings::AppSettings& settings_;
    const macros::MacroLibrary& library_;
    const keys::KeyCatalogue& keys_;
    SignatureDrawer drawer_;
    std::atomic<std::uint16_t> lightingValue_{0};
    std::chrono::milliseconds writerWait_{15'000};
    ApplyReport lastReport_;
    std::function<void()> beforeEachRun_;
    std::atomic<int> queued_{0}; // applies queued or running on the worker
    device::LinkWorker worker_;  // last: its thread ends before the rest goes
};

} // namespace glide::config
