// The main window's own message numbers and timer ids, beside the established ones of
// device/window_messages.h: what its helpers (the apply observer, the device threads' link
// news, the second instance) post to it. They lie above every established number.
#pragma once

#include "toolkit/ui_types.h"

#include <cstdint>

namespace glide::app {

// Posted by the apply thread's observer: wParam 1 shows the progress indicator (lParam 0 the
// full form, 1 the partial form), 0 hides it (lParam 1: the apply wrote to the mouse).
inline constexpr toolkit::MessageId WM_ApplyIndicator = 0x0900;
// Posted by the apply thread's observer when the apply has ended: start the poll timer.
inline constexpr toolkit::MessageId WM_PollRestart = 0x0901;
// Posted by a device thread when the dongle lost its mouse: try Bluetooth unless pending.
inline constexpr toolkit::MessageId WM_LinkLost = 0x0902;
// Posted by the apply thread's observer: select on the pages what the read-back found;
// wParam the kind (below), lParam the value, payload the profile (int).
inline constexpr toolkit::MessageId WM_ApplySelect = 0x0903;
// Posted by the single-instance server when a second start asks for the window.
inline constexpr toolkit::MessageId WM_RestoreInstance = 0x0904;

// Posted by the apply thread's observer when an apply did not do all it was asked; the
// payload is a config::ApplyShortfall.
inline constexpr toolkit::MessageId WM_ApplyFailed = 0x0910;

// Posted by the apply thread's observer when a full apply met a mouse set up elsewhere and
// wrote nothing (config/first_contact.h).
inline constexpr toolkit::MessageId WM_FirstContact = 0x0912;

// Posted by the update worker when the server check has ended: wParam 1 when a newer version
// is offered (the updater is then started), 0 otherwise.
inline constexpr toolkit::MessageId WM_UpdateChecked = 0x0911;

// The window style of the main window's message boxes (popup, visible).
inline constexpr std::uint32_t kMessageBoxStyle = 0x82000000;

enum class ApplySelectKind : int { LightingMode = 1, DpiLevel = 2, ReportRate = 3 };

// Timer ids of the main window. 2 is the established battery and state poll.
inline constexpr int kPollTimer = 2;
inline constexpr int kPollPeriodMs = 20000;
// The wait after a device arrival or removal before the device list is looked at.
inline constexpr int kDeviceChangeTimer = 3;
inline constexpr int kDeviceChangeDelayMs = 1000;
// The wait between two Bluetooth connection attempts after a failure.
inline constexpr int kBleRetryTimer = 4;
inline constexpr int kBleRetryDelayMs = 10000;
// Hotplug polling for backends without a descriptor to watch.
inline constexpr int kHotplugPollTimer = 5;
inline constexpr int kHotplugPollMs = 500;
// Bluetooth LE answers that came while an apply ran wait for it to end; looked at again soon.
inline constexpr int kBleAnswerTimer = 6;
inline constexpr int kBleAnswerRetryMs = 5;
// A state refresh that found another program writing to the mouse is asked again after this.
inline constexpr int kStateRetryTimer = 7;
inline constexpr int kStateRetryMs = 1000;
// Option messages kept while an apply ran wait for it to end; looked at again soon.
inline constexpr int kPendingOptionTimer = 8;
inline constexpr int kPendingOptionRetryMs = 5;
// Groups left out for want of the sensor wait this long for a Bluetooth mouse's state answer;
// without one the window says they were not written.
inline constexpr int kSensorAnswerTimer = 9;
inline constexpr int kSensorAnswerWaitMs = 5000;

} // namespace glide::app
