// Two writers of one mouse, each with its own data folder and device link, on two threads:
// with the mouse's writer lock the second waits for the first (or gives up after its wait)
// and their frames never mix; the folder of the one that wrote last is the one that matches.
#include "apply_rig.h"
#include "util/writer_lock.h"

#include <mutex>
#include <thread>

namespace glide::config {
namespace {

using namespace std::chrono_literals;
using testing::ApplyRig;
namespace fs = std::filesystem;

// A second program's documents, link and apply sequence on the rig's mouse.
struct SecondWriter {
    explicit SecondWriter(ApplyRig& rig)
        : handle(rig.backend.open("virtual:wired", device::HidAccess::Write)), link(clock, nullptr),
          settings(dir / "res/Set.ini"), library(dir / "res/MacroDock/MacroData/macroConfig.json"),
          sequence(link, flags, observer, settings, library, keys, SignatureDrawer(99)) {
        fs::copy(glide::testing::sourceResDir(), dir / "res", fs::copy_options::recursive);
        const fs::path folder = dir / "res/MouseDock/MouseA";
        feature = catalogue::FeatureProfile::load(folder, 7);
        EXPECT_TRUE(config.load(folder).loaded());
        EXPECT_TRUE(library.Load().loaded());
        device = {folder, "GM-1", Connection::Cable, &feature, &config};
        device.writerLock = rig.device.writerLock;
        link.setWriteHandle(handle.get());
        sequence.ensureSignatures(device); // as the device page does
    }
    ApplyReport fullApply() {
        flags.setRequest(kFullApplyBit | 2, 0);
        flags.profileSelected = true;
        return sequence.run(device);
    }

    glide::testing::TempDir dir;
    device::VirtualPacer clock;
    std::unique_ptr<device::HidHandle> handle;
    ApplyFlags flags;
    device::DeviceLink link;
    settings::AppSettings settings;
    macros::MacroLibrary library;
    keys::KeyCatalogue keys;
    catalogue::FeatureProfile feature;
    MouseConfig config;
    QuietApplyObserver observer;
    ApplySequence sequence;
    ApplyDevice device;
};

// Runs `during` on a thread of its own when the rig's first DPI table frame goes out, and
// records which thread sent each frame.
class Interleaving final : public testing::PassThroughHandle {
public:
    Interleaving(device::HidHandle& inner, std::function<void()> during)
        : PassThroughHandle(inner), during_(std::move(during)) {}
    ~Interleaving() override {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    bool setFeature(std::span<const std::uint8_t> report) override {
        if (report[1 + device::kFrameCommand] == 6 && during_) {
            thread_ = std::thread(std::exchange(during_, {}));
            std::this_thread::sleep_for(30ms); // let it reach the lock
        }
        return PassThroughHandle::setFeature(report);
    }
    void join() { thread_.join(); }

private:
    std::function<void()> during_;
    std::thread thread_;
};

struct Trace {
    std::mutex mutex;
    std::vector<std::thread::id> writers; // the thread of each frame the mouse received
    // How many runs of frames from one thread the trace holds.
    int runs() {
        std::lock_guard lock(mutex);
        int n = 0;
        for (std::size_t i = 0; i < writers.size(); ++i) {
            n += i == 0 || writers[i] != writers[i - 1] ? 1 : 0;
        }
        return n;
    }
};

class TwoWriters : public ::testing::Test {
protected:
    TwoWriters() {
        rig.device.writerLock = rig.dir / "locks/GM-1.lock";
        rig.mouse.setTraceSink([this](std::string_view) {
            std::lock_guard lock(trace.mutex);
            trace.writers.push_back(std::this_thread::get_id());
        });
    }
    ApplyRig rig;
    Trace trace;
};

TEST_F(TwoWriters, TheSecondWaitsAndTheirFramesNeverMix) {
    SecondWriter other(rig);
    ApplyReport second;
    Interleaving during(*rig.handle, [&] { second = other.fullApply(); });
    rig.link.setWriteHandle(&during);
    const ApplyReport first = rig.switchTo(0);
    during.join();

    EXPECT_TRUE(first.ok());
    EXPECT_TRUE(second.ok()) << second.busy;
    EXPECT_EQ(second.path, ApplyPath::FullWrite); // the mouse held the other folder's profile
    EXPECT_EQ(trace.runs(), 2);
    // The folder that wrote last is the one the mouse matches.
    const int held = rig.state()["signatures"][0];
    EXPECT_EQ(held, other.feature.signatures[0]);
    EXPECT_NE(held, rig.feature.signatures[0]);
    EXPECT_EQ(rig.switchTo(0).path, ApplyPath::FullWrite);
}

TEST_F(TwoWriters, TheSecondGivesUpAfterItsWaitAndWritesNothing) {
    SecondWriter other(rig);
    other.sequence.setWriterWait(0ms);
    const auto stored = other.feature.signatures;
    ApplyReport second;
    Interleaving during(*rig.handle, [&] { second = other.fullApply(); });
    rig.link.setWriteHandle(&during);
    const ApplyReport first = rig.switchTo(0);
    during.join();

    EXPECT_TRUE(first.ok());
    EXPECT_EQ(second.busy, "another program is writing to this mouse");
    EXPECT_FALSE(second.ok());
    EXPECT_TRUE(second.sent.empty());
    EXPECT_EQ(other.feature.signatures, stored);
    EXPECT_TRUE(other.feature.pending[0]); // its documents are not on the mouse
    EXPECT_EQ(trace.runs(), 1);
    EXPECT_FALSE(other.flags.applyBusy);
}

} // namespace
} // namespace glide::config
