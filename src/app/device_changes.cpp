// Device arrival and removal: the backend's hotplug events are matched against the scanned
// devices at once; one second after the last change the window chooses its connection again
// (on a timer, so that the UI thread never waits).
#include "app/app_messages.h"
#include "app/application.h"
#include "app/main_window.h"

#include <QSocketNotifier>

namespace glide::app {

void CZPHMainWnd::watchHotplug() {
    if (hotplugNotifier_) {
        return;
    }
    device::HidBackend& backend = app_.backend();
    backend.setHotplugSink([this](const device::HotplugEvent& e) {
        if (e.bus == device::HidBus::Bluetooth) {
            return; // the Bluetooth LE component follows the mouse's Bluetooth node
        }
        onHotplug(e.kind == device::HotplugEvent::Kind::Arrival, e.path, e.vendorId, e.productId);
    });
    const int fd = backend.hotplugFd();
    if (fd >= 0) {
        hotplugNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(hotplugNotifier_.get(), &QSocketNotifier::activated,
                         hotplugNotifier_.get(), [this] { PollHotplug(); });
    } else {
        SetTimer(kHotplugPollTimer, kHotplugPollMs);
    }
}

void CZPHMainWnd::PollHotplug() {
    app_.backend().pollHotplug();
}

void CZPHMainWnd::onHotplug(bool arrival, const std::string& path, std::uint16_t vendorId,
                            std::uint16_t productId) {
    catalogue::FindDev& devices = app_.devices();
    bool changed = false;
    if (arrival) {
        // Opening replaces a gone device's handles, which a running apply may still write
        // through, and which its device thread may still read: wait for both.
        if (linkBusy()) {
            deferredArrivals_.push_back({path, vendorId, productId});
            SetTimer(kDeviceChangeTimer, kDeviceChangeDelayMs);
            return;
        }
        app_.releaseAbsentDevices();
        changed = devices.onArrival(vendorId, productId).has_value();
    } else {
        changed = !devices.onRemoval(path, vendorId, productId).empty();
        if (changed) {
            pages_->stopRecording(); // first: the mouse it was for is gone
        }
    }
    if (!changed) {
        app_.startDeviceThreads();
        return;
    }
    if (!app_.flags().applyBusy.load()) {
        app_.reloadDocuments();
    }
    pendingChanges_.push_back(arrival);
    SetTimer(kDeviceChangeTimer, kDeviceChangeDelayMs);
}

void CZPHMainWnd::finishDeviceChanges() {
    // An apply or a query still holds the handles it writes through: come back when it ends.
    if (linkBusy()) {
        SetTimer(kDeviceChangeTimer, kDeviceChangeDelayMs);
        return;
    }
    const std::vector<DeferredArrival> deferred = std::move(deferredArrivals_);
    deferredArrivals_.clear();
    for (const DeferredArrival& a : deferred) {
        onHotplug(true, a.path, a.vendorId, a.productId); // it has waited long enough
    }
    KillTimer(kDeviceChangeTimer);
    const std::vector<bool> changes = std::move(pendingChanges_);
    pendingChanges_.clear();
    device::DeviceLink& link = app_.link();
    for (const bool arrival : changes) {
        const bool wired = isConnected(conn_.wiredEntry);
        if (arrival) {
            if (wired) {
                link.setBleActive(false);
                pages_->setBluetooth(false);
            }
            if (!link.bleActive()) {
                pages_->selectReportRate(-1);
                SelectPresentDevice(false);
                app_.startDeviceThreads();
                askOtherMiceState();
            }
        } else {
            if (!wired && link.bleActive()) {
                continue;
            }
            SelectPresentDevice(false);
            app_.releaseAbsentDevices();
            if (conn_.presentCount == 0 && !conn_.blePending) {
                startBleConnection();
            }
            app_.startDeviceThreads();
        }
    }
}

} // namespace glide::app
