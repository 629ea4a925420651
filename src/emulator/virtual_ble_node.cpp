/*
 * Shows the mouse's Bluetooth link as a HID node that appears and vanishes with the link. The
 * node, its open handles and the listener registered with the mouse share one State, which
 * outlives the node while a handle still holds it. Frames go from a handle to the mouse, and the
 * answer is kept in State for the next getFeature(); state reports come back through the listener
 * into each handle's queue. The mouse calls the listener with its own lock held, so the lock order
 * is mouse first, then State: nothing here may call a locking mouse method while holding State's
 * mutex.
 */
#include "emulator/virtual_ble_node.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace glide::emulator {

// What the node and its handles share. `link` counts the node's appearances: a handle opened
// during one works only while that one lasts.
struct VirtualBleNode::State {
    std::mutex mutex;
    std::string address;
    std::function<void(bool)> onChange;
    bool present = false;
    std::uint64_t link = 0;
    FrameReport lastAnswer{};
    std::vector<std::weak_ptr<InputQueue>> inputs;

    // Under `mutex`.
    void vanish() {
        // The early return makes onChange(false) come once per appearance, even when a dropped
        // link is followed by disconnect().
        if (!present) {
            return;
        }
        present = false;
        for (auto& weak : inputs) {
            if (auto queue = weak.lock()) {
                queue->close();
            }
        }
        inputs.clear();
        onChange(false);
    }
};

namespace {

class NodeHandle final : public device::HidHandle {
public:
    NodeHandle(VirtualMouse& mouse, int token, std::shared_ptr<VirtualBleNode::State> state,
               std::uint64_t link, std::shared_ptr<InputQueue> input)
        : mouse_(mouse), token_(token), state_(std::move(state)), link_(link),
          input_(std::move(input)) {}

    bool setFeature(std::span<const std::uint8_t> report) override {
        // current() lets the mutex go again before bleFrame() runs. That call can drop the link,
        // and the listener then takes the same mutex on this thread.
        if (!current()) {
            return false;
        }
        FrameReport answer{};
        if (!mouse_.bleFrame(token_, report, answer)) {
            return false;
        }
        std::lock_guard lock(state_->mutex);
        // One answer is kept for the whole node, so a frame sent through one handle replaces what
        // another handle would read.
        state_->lastAnswer = answer;
        return true;
    }
    int getFeature(std::span<std::uint8_t> report) override {
        std::lock_guard lock(state_->mutex);
        // The caller puts the wanted report id in byte 0. The size is tested before that byte is
        // read, so an empty buffer gives -1.
        if (!state_->present || state_->link != link_ || report.size() < kFrameReportSize ||
            report[0] != kFrameReportId) {
            return -1;
        }
        std::ranges::copy(state_->lastAnswer, report.begin());
        // Before the first frame of a link lastAnswer is all zeros, so the id has to be written
        // here.
        report[0] = kFrameReportId;
        return static_cast<int>(kFrameReportSize);
    }
    int readInput(std::span<std::uint8_t> report, int timeoutMs) override {
        return input_->pop(report, timeoutMs);
    }
    void cancelRead() override { input_->close(); }

private:
    bool current() const {
        std::lock_guard lock(state_->mutex);
        return state_->present && state_->link == link_;
    }

    VirtualMouse& mouse_;
    const int token_;
    std::shared_ptr<VirtualBleNode::State> state_;
    const std::uint64_t link_;
    std::shared_ptr<InputQueue> input_;
};

std::string lowerCase(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

VirtualBleNode::VirtualBleNode(VirtualMouse& mouse, std::string address,
                               std::function<void(bool)> onChange)
    : mouse_(mouse), state_(std::make_shared<State>()) {
    state_->address = lowerCase(std::move(address));
    state_->onChange = std::move(onChange);
    // The listener captures the shared State and not the node, so it needs nothing of the node's
    // own members. Battery and Advertising notices are ignored.
    token_ = mouse_.addBleListener([state = state_](const BleNotice& n) {
        std::lock_guard lock(state->mutex);
        if (n.kind == BleNotice::Kind::LinkLost) {
            state->vanish();
        } else if (n.kind == BleNotice::Kind::State && state->present) {
            for (auto& weak : state->inputs) {
                if (auto queue = weak.lock()) {
                    queue->push(n.report);
                }
            }
        }
    });
}

VirtualBleNode::~VirtualBleNode() {
    mouse_.removeBleListener(token_);
    std::lock_guard lock(state_->mutex);
    // Handles may keep State alive, so the owner's callback is taken out before vanish() runs. An
    // empty std::function would throw when called, hence the lambda that does nothing.
    state_->onChange = [](bool) {
    };
    state_->vanish();
}

bool VirtualBleNode::connect() {
    if (!mouse_.bleConnect(token_, mouse_.bleName())) {
        return false;
    }
    std::lock_guard lock(state_->mutex);
    if (!state_->present) {
        state_->present = true;
        // A handle opened during link 1 keeps that number; after a disconnect and a new connect
        // the count is 2, and its transfers fail.
        ++state_->link;
        state_->lastAnswer = {};
        state_->onChange(true);
    }
    return true;
}

void VirtualBleNode::disconnect() {
    mouse_.bleDisconnect(token_);
    std::lock_guard lock(state_->mutex);
    state_->vanish();
}

bool VirtualBleNode::present() const {
    std::lock_guard lock(state_->mutex);
    return state_->present;
}

const std::string& VirtualBleNode::address() const {
    return state_->address; // set once, before any other thread sees the node
}

std::vector<device::HidDeviceInfo> VirtualBleNode::collections() const {
    if (!present()) {
        return {};
    }
    device::HidDeviceInfo info;
    info.path = std::string(kBleNodePath);
    info.vendorId = kVirtualVendorId;
    info.productId = mouse_.productId(Connection::Cable);
    info.productString = std::string(mouse_.bleName());
    info.bus = device::HidBus::Bluetooth;
    info.serialNumber = state_->address;
    auto input = info;
    input.usagePage = 0xFF00;
    input.usage = 1;
    input.inputReportLength = static_cast<std::uint16_t>(kInputReportSize);
    auto feature = info;
    feature.usagePage = 0xFF01;
    feature.usage = 1;
    return {input, feature};
}

std::unique_ptr<device::HidHandle> VirtualBleNode::open() {
    std::lock_guard lock(state_->mutex);
    if (!state_->present) {
        return nullptr;
    }
    auto queue = std::make_shared<InputQueue>();
    // State holds the queues weakly and each handle owns its own, so entries of destroyed handles
    // are cleared out here.
    std::erase_if(state_->inputs, [](const auto& weak) { return weak.expired(); });
    state_->inputs.push_back(queue);
    return std::make_unique<NodeHandle>(mouse_, token_, state_, state_->link, std::move(queue));
}

} // namespace glide::emulator
