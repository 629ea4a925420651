// DeviceOverview: the mouse pages while the key, DPI, lighting and advanced pages are not
// built yet. It keeps the device page alive: the device's name, the current profile and the
// DPI levels of that profile as the option group "MouseDPIOption" (chk_MouseAdv_SelDPI0..7),
// with the current level selected. Everything else the window tells it is accepted and left
// to the pages that replace it. UI thread only.
#pragma once

#include "app/window_pages.h"

namespace glide::app {

class DeviceOverview final : public WindowPages {
public:
    void attach(toolkit::PaintManagerUI& pm, const QString& skinFolder) override;
    void setTexts(const ui::LanguageTables& tables) override;
    void setSwitchingSkins(bool) override {}

    void openDevice(DeviceDocuments& documents, const QString& resourceFolder,
                    const QString& displayName) override;
    void setConnection(const QString& displayName, bool wired) override;
    void setBluetooth(bool) override {}
    void refresh() override;
    void deviceConfig(int what) override;
    void leave() override {}
    void showDefaultConfiguration() override {}

    void selectDpiLevel(int level) override;
    void switchProfile(int) override { refresh(); }
    void selectLightingMode(int) override {}
    void selectReportRate(int) override {}
    void refreshState() override {}
    void showSensorRows(int) override {}
    void applyBleAnswer(const device::BleAnswer&) override {}

    // Shows the page of the option chosen in the navigation bar.
    void notifyMouse(toolkit::TNotifyUI& msg) override;
    void notifyMacro(toolkit::TNotifyUI&) override {}

private:
    toolkit::PaintManagerUI* pm_ = nullptr;
    DeviceDocuments* documents_ = nullptr;
    QString name_;
    ui::TextTable mouseTexts_;
};

} // namespace glide::app
