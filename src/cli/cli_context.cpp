/*
 * Opens in steps what a command needs and keeps the results for later calls: backend, pacer and
 * link, then the data folder, the catalogue and the device scan. Selecting a device runs these
 * steps unless they have already succeeded, then points the link at one record. Failures print a
 * message and come back as an empty result, with dataFailed_ telling data faults from a missing
 * backend or device.
 */
#include "cli/cli_context.h"

#include "emulator/backend_choice.h"
#include "util/data_folder.h"

#include <cstdio>

namespace glide::cli {

void printError(const std::string& message) {
    std::fprintf(stderr, "glidectl: %s\n", message.c_str());
}

std::optional<std::filesystem::path> CliContext::dataRoot() {
    if (dataRoot_) {
        return dataRoot_;
    }
    const util::DataLocation loc = util::defaultDataLocation(options_.data);
    std::string error;
    // Seeding is tried only when no folder exists yet. If it fails, dataRoot_ stays empty and the
    // next call tries again.
    if (auto existing = util::existingDataFolder(options_.data)) {
        dataRoot_ = std::move(existing);
    } else if (util::seedDataFolder(loc.shippedRoot, loc.dataRoot, &error)) {
        dataRoot_ = loc.dataRoot;
    } else {
        printError("cannot prepare the data folder " + loc.dataRoot.string() + ": " + error);
    }
    return dataRoot_;
}

bool CliContext::openDevices() {
    if (devices_) {
        return true;
    }
    std::string error;
    backend_ = emulator::makeHidBackend(options_.device, &error);
    if (!backend_) {
        printError(error.empty() ? "cannot open the HID backend " + options_.device : error);
        return false;
    }
    // An in-process virtual mouse answers at once: pacing it for real would only waste time.
    if (options_.device.rfind("inprocess", 0) == 0) {
        pacer_ = std::make_unique<device::VirtualPacer>();
    } else {
        pacer_ = std::make_unique<device::RealPacer>();
    }
    link_ = std::make_unique<device::DeviceLink>(*pacer_, nullptr);
    const auto root = dataRoot();
    if (!root) {
        dataFailed_ = true;
        return false;
    }
    catalogue_ = catalogue::DeviceCatalogue::load(*root / "res");
    if (catalogue_.entries.empty()) {
        printError("the device catalogue cannot be read: " + catalogue_.error);
        dataFailed_ = true;
        return false;
    }
    // devices_ is set last because it marks the whole opening as done: after an earlier failure
    // the next call starts over.
    devices_ = std::make_unique<catalogue::FindDev>(*backend_, catalogue_, link_.get());
    devices_->scanAll();
    return true;
}

catalogue::DeviceRecord* CliContext::selectDevice() {
    if (!openDevices()) {
        return nullptr;
    }
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < devices_->size(); ++i) {
        const auto& r = devices_->record(i);
        // The first present record gives way only to a wired one: with a dongle at 0 and cables at
        // 1 and 2, record 1 is chosen.
        if (r.present && (!chosen || (r.isWired() && !devices_->record(*chosen).isWired()))) {
            chosen = i;
        }
    }
    if (!chosen) {
        printError("no device found");
        return nullptr;
    }
    selected_ = *chosen;
    auto& record = devices_->record(*chosen);
    link_->setWriteHandle(record.writeHandle.get());
    return &record;
}

} // namespace glide::cli
