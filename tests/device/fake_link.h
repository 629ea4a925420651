// Fakes for the device link's two narrow interfaces. FakeHidHandle records every feature
// report sent and answers reads from a script; anything unscripted (a read with no answer
// left, an input read, a report of the wrong size, answers left unread) fails the test.
// FakeBle records the texts handed over.
#pragma once

#include "device/ble_component.h"
#include "device/device_link.h"
#include "device/frame.h"
#include "device/hid_backend.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace glide::device::testing {

// One sent report, read by frame field.
struct SentFrame {
    Report report{};

    [[nodiscard]] std::uint8_t command() const { return report[1 + kFrameCommand]; }
    [[nodiscard]] std::uint8_t sequence() const { return report[1 + kFrameSequence]; }
    [[nodiscard]] std::uint8_t value() const { return report[1 + kFrameValue]; }
    [[nodiscard]] int offset() const {
        return report[1 + kFrameOffsetLow] | (report[1 + kFrameOffsetHigh] << 8);
    }
    [[nodiscard]] std::uint8_t length() const { return report[1 + kFrameLength]; }
    [[nodiscard]] std::vector<std::uint8_t> data() const {
        return {report.begin() + kAnswerData, report.begin() + kAnswerData + length()};
    }
};

class FakeHidHandle final : public HidHandle {
public:
    FakeHidHandle() {
        sent_.reserve(4096);
        script_.reserve(256);
    }
    ~FakeHidHandle() override {
        EXPECT_EQ(next_, script_.size()) << "scripted answers were left unread";
    }

    // The next read answers with the header of the last report sent, length byte `length`
    // (default: the data size) and `data`.
    void answer(std::vector<std::uint8_t> data, int length = -1) {
        const auto n = static_cast<std::uint8_t>(length < 0 ? data.size() : length);
        script_.push_back({std::move(data), n, false});
    }
    // The next `times` reads answer with length byte 0.
    void answerEmpty(int times = 1) {
        for (int i = 0; i < times; ++i) {
            script_.push_back({{}, 0, false});
        }
    }
    // The next read fills the buffer like answer(data) but reports a failed transfer.
    void answerFailure(std::vector<std::uint8_t> data) {
        const auto n = static_cast<std::uint8_t>(data.size());
        script_.push_back({std::move(data), n, true});
    }
    // The next `n` reports are refused.
    void refuseSends(int n) { refuse_ = n; }

    bool setFeature(std::span<const std::uint8_t> report) override {
        if (report.size() != kReportSize) {
            ADD_FAILURE() << "feature report of " << report.size() << " bytes";
            return false;
        }
        SentFrame f;
        std::copy(report.begin(), report.end(), f.report.begin());
        sent_.push_back(f);
        if (refuse_ > 0) {
            --refuse_;
            return false;
        }
        return true;
    }

    int getFeature(std::span<std::uint8_t> report) override {
        if (report.size() != kReportSize || report[0] != kReportId) {
            ADD_FAILURE() << "get-feature with a buffer of " << report.size() << " bytes";
            return -1;
        }
        if (next_ == script_.size()) {
            ADD_FAILURE() << "unscripted get-feature after " << sent_.size() << " reports";
            return -1;
        }
        const Scripted& s = script_[next_++];
        ++reads_;
        std::fill(report.begin(), report.end(), 0);
        report[0] = kReportId;
        if (!sent_.empty()) {
            std::copy_n(sent_.back().report.begin() + 1, kFrameLength, report.begin() + 1);
        }
        report[kAnswerLength] = s.length;
        std::copy_n(s.data.begin(), std::min(s.data.size(), kMaxAnswerData),
                    report.begin() + kAnswerData);
        return s.fail ? -1 : static_cast<int>(kReportSize);
    }

    int readInput(std::span<std::uint8_t>, int) override {
        ADD_FAILURE() << "the device link read an input report";
        return -1;
    }
    void cancelRead() override {}

    [[nodiscard]] const std::vector<SentFrame>& sent() const { return sent_; }
    [[nodiscard]] int reads() const { return reads_; }

private:
    struct Scripted {
        std::vector<std::uint8_t> data;
        std::uint8_t length = 0;
        bool fail = false;
    };
    std::vector<SentFrame> sent_;
    std::vector<Scripted> script_;
    std::size_t next_ = 0;
    int reads_ = 0;
    int refuse_ = 0;
};

class FakeBle final : public BleComponent {
public:
    std::uint16_t connect(std::string_view address, BleEventSink* sink,
                          std::uint32_t message) override {
        connects.push_back({std::string(address), sink, message});
        return status;
    }
    std::uint16_t linkStatus() override {
        ++linkQueries;
        return status;
    }
    std::uint16_t sendFrame(std::string_view text) override {
        texts.emplace_back(text);
        return status;
    }

    struct Connect {
        std::string address;
        BleEventSink* sink = nullptr;
        std::uint32_t message = 0;
    };
    std::uint16_t status = 1;
    std::vector<std::string> texts;
    std::vector<Connect> connects;
    int linkQueries = 0;
};

// A link on a fake handle and a fake component, in virtual time.
struct LinkFixture {
    VirtualPacer pacer;
    FakeHidHandle hid;
    FakeBle ble;
    DeviceLink link{pacer, &ble};

    LinkFixture() { link.setWriteHandle(&hid); }
    DeviceRequest& req() { return link.request(); }
    // Milliseconds of protocol waits that `run` takes.
    template <typename F> std::uint64_t timed(F&& run) {
        const std::uint64_t start = pacer.nowMs();
        run();
        return pacer.nowMs() - start;
    }
};

} // namespace glide::device::testing
