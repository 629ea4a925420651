// The main window's custom message numbers. Every thread and popup reaches the main window
// through these (WM_USER is 0x400).
#pragma once

#include <cstdint>

namespace glide::device::msg {

// Gives each window message its own number, in the type MessageSink takes as its message argument.
// The number alone tells the receiver how to read wParam and lParam, so no two entries may share
// one. The values rise from entry to entry with gaps between some of them, and all lie above
// WM_USER, outside the range the system keeps for its own messages.
inline constexpr std::uint32_t WM_TrayIcon = 0x401;
inline constexpr std::uint32_t WM_MenuClick = 0x403;
inline constexpr std::uint32_t WM_PopColorOk = 0x7E9;
inline constexpr std::uint32_t WM_MacSetClose = 0x7EB;
inline constexpr std::uint32_t WM_PopSetValue = 0x7EC;
inline constexpr std::uint32_t WM_RecordTabKey = 0x7ED;
// Not interchangeable with DeviceEventKind, whose values count from 1 and mark events in the event
// queue.
inline constexpr std::uint32_t WM_DeviceDpiLevel = 0x7EF;
inline constexpr std::uint32_t WM_DeviceProfile = 0x7F0;
inline constexpr std::uint32_t WM_DeviceConfig = 0x7F2;
inline constexpr std::uint32_t WM_MacSetCancel = 0x7F3;
inline constexpr std::uint32_t WM_StartUpdate = 0x7F5;
inline constexpr std::uint32_t WM_LanguageSelected = 0x7F7;
inline constexpr std::uint32_t WM_DeviceLedMode = 0x7F8;
inline constexpr std::uint32_t WM_DeviceReportRate = 0x7F9;
inline constexpr std::uint32_t WM_StartupHide = 0x7FA;
inline constexpr std::uint32_t WM_MaxDataWarn = 0x7FD;
inline constexpr std::uint32_t WM_MacroRefresh = 0x7FF;
inline constexpr std::uint32_t WM_ApplyRequest = 0x803;
inline constexpr std::uint32_t WM_StateRefresh = 0x805;
inline constexpr std::uint32_t WM_ApplyAll = 0x806;
// From here to the last entry the numbers run without a gap, 0x808 to 0x81D.
inline constexpr std::uint32_t WM_SettingClosed = 0x808;
inline constexpr std::uint32_t WM_ShowOverlay = 0x809;
inline constexpr std::uint32_t WM_NoDeviceBoxClose = 0x80A;
inline constexpr std::uint32_t WM_ApplyProgress = 0x80B;
inline constexpr std::uint32_t WM_SetSavePower = 0x80C;
inline constexpr std::uint32_t WM_SetSleepTime = 0x80D;
inline constexpr std::uint32_t WM_SetRippleCtrl = 0x80E;
inline constexpr std::uint32_t WM_SetLodHeight = 0x80F;
inline constexpr std::uint32_t WM_ViewRefresh = 0x810;
inline constexpr std::uint32_t WM_BleEvent = 0x811;
inline constexpr std::uint32_t WM_SetPdTime = 0x812;
inline constexpr std::uint32_t WM_RecordKey = 0x813;
inline constexpr std::uint32_t WM_SetMoveWake = 0x814;
// The wParam is packed by dpiValueParam: level 2 with 1600 DPI is 2 | (1600 << 8) = 0x64002, which
// dpiValueLevel and dpiValueOf take apart again.
inline constexpr std::uint32_t WM_DeviceDpiValue = 0x815;
inline constexpr std::uint32_t WM_CloseWndDone = 0x816;
inline constexpr std::uint32_t WM_CloseConfig = 0x817;
inline constexpr std::uint32_t WM_CloseAction = 0x818;
inline constexpr std::uint32_t WM_DownloadMacros = 0x819;
inline constexpr std::uint32_t WM_SetShortPress = 0x81A;
inline constexpr std::uint32_t WM_SetDpiAdjust = 0x81B;
inline constexpr std::uint32_t WM_SetAcpan = 0x81C;
inline constexpr std::uint32_t WM_SetFastWheel = 0x81D;

} // namespace glide::device::msg
