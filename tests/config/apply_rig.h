// A rig for the apply sequence: a data folder copied from the shipped res/, the virtual mouse
// in virtual time behind the device link (cable, dongle, or Bluetooth LE through a component
// that carries the frames to the same mouse), and an observer that records what the UI is
// told. The mouse's trace gives the frames each run sent.
#pragma once

#include "config/apply_sequence.h"
#include "device/ble_answer.h"
#include "device/frame.h"
#include "emulator/virtual_hid_backend.h"
#include "emulator/virtual_mouse.h"
#include "support/temp_dir.h"

#include <array>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace glide::config::testing {

namespace fs = std::filesystem;

// Every call the UI would receive, as text.
class RecordingObserver final : public ApplyObserver {
public:
    void showProgress(ProgressForm form) override {
        calls.push_back(form == ProgressForm::Full ? "show full" : "show partial");
    }
    void hideProgress(bool) override { calls.emplace_back("hide"); }
    void selectLightingMode(int profile, int mode) override {
        calls.push_back("led " + std::to_string(profile) + " " + std::to_string(mode));
    }
    void selectDpiLevel(int profile, int level) override {
        calls.push_back("dpi " + std::to_string(profile) + " " + std::to_string(level));
    }
    void selectReportRate(int profile, int index) override {
        calls.push_back("rate " + std::to_string(profile) + " " + std::to_string(index));
    }
    void restartPollTimer() override { calls.emplace_back("timer"); }
    void configurationSaved(const macros::SaveOutcome& outcome) override {
        calls.push_back(outcome.saved ? "saved" : "not saved");
    }
    void applyFailed(const ApplyShortfall& shortfall) override {
        calls.push_back("failed: " + describeShortfall(shortfall));
    }
    std::vector<std::string> calls;
};

// Bytes of a hexadecimal text (lowercase digits; blanks between bytes are skipped).
inline std::vector<std::uint8_t> fromHex(std::string_view hex) {
    std::vector<std::uint8_t> out;
    int high = -1;
    for (const char c : hex) {
        if (c == ' ') {
            continue;
        }
        const int v = c <= '9' ? c - '0' : c - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

// The Bluetooth LE component for the virtual mouse: each text goes to the mouse as a report,
// and the answer to a query comes back as the answer event would, decoded into the flags.
class VirtualBle final : public device::BleComponent {
public:
    VirtualBle(device::HidHandle& handle, ApplyFlags& flags) : handle_(handle), flags_(flags) {}
    std::uint16_t connect(std::string_view, device::BleEventSink*, std::uint32_t) override {
        return 1;
    }
    std::uint16_t linkStatus() override { return 1; }
    std::uint16_t sendFrame(std::string_view text) override {
        texts.emplace_back(text);
        const std::vector<std::uint8_t> report = fromHex(text);
        if (report.size() != device::kReportSize || !handle_.setFeature(report)) {
            return 0;
        }
        const std::uint8_t command = report[1 + device::kFrameCommand];
        if ((command & 0x80) != 0 && answers) {
            device::Report answer{};
            answer[0] = device::kReportId;
            if (handle_.getFeature(answer) == static_cast<int>(device::kReportSize)) {
                std::array<char, device::kReportTextSize> text{};
                device::reportToText(answer, text);
                const auto decoded = device::decodeBleAnswer(
                    0x600 + (command & 0x0F), std::string_view(text.data(), text.size()), 1);
                if (const auto* s = std::get_if<device::BleSignatures>(&decoded)) {
                    for (std::size_t k = 0; k < 4; ++k) {
                        flags_.bleSignatures[k].store(s->values[k]);
                    }
                }
            }
        }
        return 1;
    }
    std::vector<std::string> texts;
    bool answers = true; // false: the answer events never come

private:
    device::HidHandle& handle_;
    ApplyFlags& flags_;
};

// Passes every call on to `inner`; a test overrides what it watches.
class PassThroughHandle : public device::HidHandle {
public:
    explicit PassThroughHandle(device::HidHandle& inner) : inner_(inner) {}
    bool setFeature(std::span<const std::uint8_t> report) override {
        return inner_.setFeature(report);
    }
    int getFeature(std::span<std::uint8_t> report) override { return inner_.getFeature(report); }
    int readInput(std::span<std::uint8_t> report, int timeoutMs) override {
        return inner_.readInput(report, timeoutMs);
    }
    void cancelRead() override { inner_.cancelRead(); }

private:
    device::HidHandle& inner_;
};

// Before the frame (command, value) is sent, runs `before` once.
class TriggerHandle final : public PassThroughHandle {
public:
    TriggerHandle(device::HidHandle& inner, std::uint8_t command, std::uint8_t value,
                  std::function<void()> before)
        : PassThroughHandle(inner), command_(command), value_(value), before_(std::move(before)) {}
    bool setFeature(std::span<const std::uint8_t> report) override {
        if (report.size() > device::kFrameValue + 1 &&
            report[1 + device::kFrameCommand] == command_ &&
            report[1 + device::kFrameValue] == value_ && before_) {
            std::exchange(before_, {})();
        }
        return PassThroughHandle::setFeature(report);
    }

private:
    std::uint8_t command_;
    std::uint8_t value_;
    std::function<void()> before_;
};

// One frame received by the mouse, read from a trace line.
struct TracedFrame {
    std::uint8_t command = 0;
    std::uint8_t value = 0;
    int offset = 0;
    std::vector<std::uint8_t> data;
};

struct ApplyRig {
    explicit ApplyRig(Connection connection = Connection::Cable,
                      const emulator::MouseModel& model = emulator::defaultMouseModel(),
                      std::string modelName = "GM-1")
        : mouse(model,
                connection == Connection::Dongle ? emulator::Connections::Dongle
                                                 : emulator::Connections::Cable,
                clock),
          backend(mouse),
          handle(backend.open(connection == Connection::Dongle ? "virtual:dongle" : "virtual:wired",
                              device::HidAccess::Write)),
          ble(*handle, flags), link(clock, &ble), settings(dir / "res/Set.ini"),
          library(dir / "res/MacroDock/MacroData/macroConfig.json"),
          sequence(link, flags, observer, settings, library, keys, SignatureDrawer(7)) {
        fs::copy(glide::testing::sourceResDir(), dir / "res", fs::copy_options::recursive);
        folder = dir / "res/MouseDock/MouseA";
        feature = catalogue::FeatureProfile::load(folder, model.sensorCode);
        EXPECT_TRUE(config.load(folder).loaded());
        EXPECT_TRUE(library.Load().loaded());
        keys.loadKeySequenceLists(dir.path());
        device = {folder, std::move(modelName), connection, &feature, &config};
        if (connection == Connection::Bluetooth) {
            link.setBleActive(true);
        } else {
            link.setWriteHandle(handle.get());
        }
        mouse.setTraceSink([this](std::string_view line) { trace.emplace_back(line); });
    }

    // A full apply of `profile`, as a profile switch on the pages asks for it.
    ApplyReport switchTo(int profile) {
        flags.setRequest(kFullApplyBit | 2, profile);
        flags.profileSelected = true;
        return apply();
    }
    // A partial apply of group `kind` for the document's current profile.
    ApplyReport request(int kind) {
        flags.setRequest(kind, config.currentProfile);
        return apply();
    }
    ApplyReport apply() {
        mark = trace.size();
        return sequence.run(device);
    }

    // The frames the mouse received since the last apply began.
    [[nodiscard]] std::vector<TracedFrame> frames() const {
        std::vector<TracedFrame> out;
        for (std::size_t i = mark; i < trace.size(); ++i) {
            const auto at = trace[i].find(" SET ");
            if (at == std::string::npos) {
                continue;
            }
            const auto r = fromHex(std::string_view(trace[i]).substr(at + 5));
            if (r.size() < device::kReportSize || r[0] != device::kReportId) {
                continue;
            }
            TracedFrame f;
            f.command = r[1 + device::kFrameCommand];
            f.value = r[1 + device::kFrameValue];
            f.offset = r[1 + device::kFrameOffsetLow] | (r[1 + device::kFrameOffsetHigh] << 8);
            const std::uint8_t n = r[1 + device::kFrameLength];
            f.data.assign(r.begin() + device::kAnswerData, r.begin() + device::kAnswerData + n);
            out.push_back(std::move(f));
        }
        return out;
    }
    // How many frames of each (command, value, offset) the mouse received since the mark.
    [[nodiscard]] std::map<std::tuple<int, int, int>, int> frameCounts() const {
        std::map<std::tuple<int, int, int>, int> counts;
        for (const TracedFrame& f : frames()) {
            ++counts[{f.command, f.value, f.offset}];
        }
        return counts;
    }
    [[nodiscard]] nlohmann::json state() const { return nlohmann::json::parse(mouse.stateJson()); }

    glide::testing::TempDir dir;
    fs::path folder;
    device::VirtualPacer clock;
    emulator::VirtualMouse mouse;
    emulator::VirtualHidBackend backend;
    std::unique_ptr<device::HidHandle> handle;
    ApplyFlags flags;
    VirtualBle ble;
    device::DeviceLink link;
    settings::AppSettings settings;
    macros::MacroLibrary library;
    keys::KeyCatalogue keys;
    catalogue::FeatureProfile feature;
    MouseConfig config;
    RecordingObserver observer;
    ApplySequence sequence;
    ApplyDevice device;
    std::vector<std::string> trace;
    std::size_t mark = 0;
};

} // namespace glide::config::testing
