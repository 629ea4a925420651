// What the main window asks of the mouse. Each request is a job for the link worker (the one
// thread that owns the device link, device/link_worker.h); what the job finds comes back to
// the window as a message, so that the window never waits for the protocol.
#pragma once

#include "config/apply_sequence.h"
#include "config/ble_answers.h"
#include "toolkit/ui_types.h"
#include "toolkit/window_link.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace glide::catalogue {
class BleNameList;
} // namespace glide::catalogue

namespace glide::device {
class BleEventSink;
class HidHandle;
class LinkWorker;
class Pacer;
} // namespace glide::device

namespace glide::app {

class WindowSink;

// The answer to the device state query, the payload of WM_StateAnswer.
struct StateAnswer {
    bool ok = false;        // a valid answer came
    bool groupKept = false; // the request block still held the state query (never over BLE)
    int link = 0;           // the dongle's link to the mouse (answer byte 0)
    int battery = 0;        // level, bit 7 charging
    int sensorCode = 0;
    // Another program held the mouse's writer lock: nothing was asked (the answer says nothing).
    bool busy = false;
};

// Posted by the link worker with a StateAnswer as payload.
inline constexpr toolkit::MessageId WM_StateAnswer = 0x0905;
// Posted by the link worker when a Bluetooth LE connection attempt could not be started.
inline constexpr toolkit::MessageId WM_BleAttemptRefused = 0x0906;

// The state of a mouse other than the selected one, the payload of WM_OtherMouseState.
struct OtherMouseState {
    std::size_t record = 0; // the device record asked
    StateAnswer answer;
};
inline constexpr toolkit::MessageId WM_OtherMouseState = 0x0909;

// Queues the device state query; its answer arrives as WM_StateAnswer. With `writerLock` (the
// mouse's util::writerLockPath) the query holds that lock, so that it never comes between the
// frames of another program's apply; when another program holds it the job asks nothing and
// answers busy at once.
void askDeviceState(device::LinkWorker& worker, WindowSink& sink,
                    std::filesystem::path writerLock = {});
// Queues the state query of a mouse that is not the selected one, through its own write
// handle `handle` (of device record `record`; it stays open while the job waits), on a
// request block of its own, so that the selected mouse's link is left as it is. The answer
// arrives as WM_OtherMouseState; while another program holds `writerLock` nothing is asked.
void askOtherMouseState(device::LinkWorker& worker, WindowSink& sink, device::Pacer& pacer,
                        device::HidHandle* handle, std::size_t record,
                        std::filesystem::path writerLock = {});
// Queues a Bluetooth LE connection attempt to the devices of `names` (read by the job, off the
// UI thread; the list outlives the worker), whose events go to `events` as `eventMessage`;
// WM_BleAttemptRefused follows when the component refused it.
void connectBluetooth(device::LinkWorker& worker, WindowSink& sink,
                      const catalogue::BleNameList& names, device::BleEventSink& events,
                      std::uint32_t eventMessage);
// Queues the charge count query; its answer goes to `replyTo` as `message`: wParam 1 with the
// count in lParam, or wParam 0 when no valid answer came (over Bluetooth LE the mouse has no
// HID device to answer it, and while another program holds `writerLock` nothing is asked).
// Posts only: a window gone meanwhile gets nothing.
void askChargeCount(device::LinkWorker& worker, toolkit::WindowHandle replyTo,
                    toolkit::MessageId message, std::filesystem::path writerLock = {});
// Posted by the link worker with a config::MouseReading as payload (readWholeMouse).
inline constexpr toolkit::MessageId WM_MouseRead = 0x0907;
// Posted by the link worker when the signatures of the adopted profiles went out
// (markAdopted): wParam 1 when every one was sent.
inline constexpr toolkit::MessageId WM_MouseAdopted = 0x0908;

// Queues the read of every profile of the mouse `device` is for (config/mouse_reading.h),
// under its writer lock; the reading arrives as WM_MouseRead (not reached when another program
// held the lock). The caller holds applyBusy until WM_MouseAdopted, so that the device's
// documents are the worker's meanwhile.
void readWholeMouse(device::LinkWorker& worker, WindowSink& sink, config::ApplyDevice device);
// Queues ApplySequence::adoptSignatures of `profiles`; WM_MouseAdopted follows.
void markAdopted(config::ApplySequence& sequence, WindowSink& sink, config::ApplyDevice device,
                 std::vector<int> profiles);

// Queues the Bluetooth LE link-status query (its answer is an event of the component).
void queryBluetoothLink(device::LinkWorker& worker);
// Queues the device state query over Bluetooth LE; its answer is an event of the component.
void askBluetoothState(device::LinkWorker& worker);
// Queues what a Bluetooth LE answer asks of the link: its result fields into the request
// block, then, after a lighting header, the lighting query's second step (the mode's block).
void followBluetoothAnswer(device::LinkWorker& worker, const config::BleAnswerEffect& effect);

} // namespace glide::app
