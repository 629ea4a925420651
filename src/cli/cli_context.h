// What every glidectl command runs on: the parsed global options, the data folder, the HID
// backend, the device link and the scanned devices.
#pragma once

#include "catalogue/device_catalogue.h"
#include "catalogue/find_dev.h"
#include "device/device_link.h"
#include "device/hid_backend.h"
#include "device/pacer.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glide::cli {

// Exit codes of glidectl (the table of `glidectl --help` and the README).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;     // a data error: a file that cannot be read or written
inline constexpr int kExitUsage = 2;       // bad arguments
inline constexpr int kExitNoDevice = 3;    // no device (or no backend) to talk to
inline constexpr int kExitDeviceError = 4; // the device did not take it or did not answer
inline constexpr int kExitBusy = 5;        // another program was writing to the mouse
inline constexpr int kExitProblem = 6;     // glidectl doctor found a problem

struct GlobalOptions {
    std::string device;         // "hid", "virtual:PATH", "inprocess[:...]"
    std::filesystem::path data; // folder holding res/ (empty: the user's data folder)
    bool json = false;
    std::chrono::milliseconds writerWait{15'000}; // how long to wait for another writer
};

class CliContext {
public:
    explicit CliContext(GlobalOptions options) : options_(std::move(options)) {}

    [[nodiscard]] const GlobalOptions& options() const { return options_; }
    [[nodiscard]] bool json() const { return options_.json; }

    // Seeds and returns the data folder (the one holding res/); nullopt with a message on
    // stderr when it cannot be prepared.
    std::optional<std::filesystem::path> dataRoot();
    std::filesystem::path resRoot() { return dataRoot().value_or(".") / "res"; }

    // Opens the backend and scans the catalogue's devices. Returns false (message printed)
    // when the backend or the catalogue cannot be opened.
    bool openDevices();
    // The exit code when openDevices or selectDevice failed: kExitFailure when a file (the
    // data folder, the catalogue) was at fault, else kExitNoDevice.
    [[nodiscard]] int noDeviceCode() const { return dataFailed_ ? kExitFailure : kExitNoDevice; }
    // The device to talk to: the wired record when present, else the dongle, else the first
    // present record. Sets it as the link's write handle. Null (message printed) when none.
    catalogue::DeviceRecord* selectDevice();

    [[nodiscard]] device::HidBackend& backend() { return *backend_; }
    [[nodiscard]] catalogue::FindDev& devices() { return *devices_; }
    [[nodiscard]] const catalogue::DeviceCatalogue& catalogue() const { return catalogue_; }
    [[nodiscard]] device::DeviceLink& link() { return *link_; }
    [[nodiscard]] device::Pacer& pacer() { return *pacer_; }
    // Index of the record selectDevice chose.
    [[nodiscard]] std::size_t selectedIndex() const { return selected_; }

private:
    GlobalOptions options_;
    std::optional<std::filesystem::path> dataRoot_;
    std::unique_ptr<device::Pacer> pacer_;
    std::unique_ptr<device::HidBackend> backend_;
    std::unique_ptr<device::DeviceLink> link_;
    catalogue::DeviceCatalogue catalogue_;
    std::unique_ptr<catalogue::FindDev> devices_;
    std::size_t selected_ = 0;
    bool dataFailed_ = false;
};

// One line on stderr: "glidectl: <message>".
void printError(const std::string& message);

} // namespace glide::cli
