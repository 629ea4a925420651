// A rig for the mouse pages: a skin folder copied from the shipped res/ (or res_black/), a
// small window built from the pages' skin pieces, the in-process virtual mouse in virtual time
// behind the device link, and the real apply sequence started for every WM_ApplyRequest the
// pages post, as the main window starts it. The rig is the pages' host.
#pragma once

#include "config/apply_sequence.h"
#include "config/pages/mouse_pages.h"
#include "device/window_messages.h"
#include "emulator/virtual_hid_backend.h"
#include "emulator/virtual_mouse.h"
#include "support/temp_dir.h"
#include "toolkit/combo.h"
#include "toolkit/edit.h"
#include "toolkit/label.h"
#include "toolkit/option.h"
#include "toolkit/slider.h"
#include "toolkit_test_support.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <QLineEdit>

namespace glide::config::pages::testing {

namespace fs = std::filesystem;
namespace msg = device::msg;
using toolkit::testing::pump;

// The pages' skin pieces in a window of their own, with the main window's progress bar.
inline constexpr const char* kPagesWindow = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="1360,640">
  <Font id="0" name="DejaVu Sans" size="13" default="true"/>
  <HorizontalLayout bkcolor="#FFF2F4F8" inset="24,20,24,20" childpadding="24">
    <VerticalLayout width="660" childpadding="14">
      <Include source="MouseDock/profile_bar.xml"/>
      <Include source="MouseDock/page_dpi.xml"/>
      <Include source="MouseDock/page_rate.xml"/>
      <Progress name="apply_progress" height="4" visible="false"/>
      <HorizontalLayout height="30">
        <Option name="btn_Null" group="navigation_bar" selected="true" width="80"/>
        <Option name="opt_MousePage_Perf" group="navigation_bar" width="80"/>
        <Option name="opt_ledset" group="navigation_bar" width="80"/>
        <Button name="btn_Mouse_Temp" width="1" height="1"/>
      </HorizontalLayout>
    </VerticalLayout>
    <Include source="mouse_light.xml"/>
  </HorizontalLayout>
</Window>
)";

// The button page (with its assignment panel) in a window of its own.
inline constexpr const char* kButtonsWindow = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="700,520">
  <Font id="0" name="DejaVu Sans" size="13" default="true"/>
  <Font id="1" name="DejaVu Sans" size="15" bold="true"/>
  <Font id="2" name="DejaVu Sans" size="13" bold="true"/>
  <Font id="3" name="DejaVu Sans" size="12"/>
  <VerticalLayout bkcolor="#FFF2F4F8" inset="16,16,16,16" childpadding="10">
    <Include source="mousekey.xml"/>
  </VerticalLayout>
</Window>
)";

struct Posted {
    std::uint32_t id = 0;
    std::intptr_t wParam = 0;
    std::intptr_t lParam = 0;
    friend bool operator==(const Posted&, const Posted&) = default;
};
inline void PrintTo(const Posted& p, std::ostream* os) {
    *os << "0x" << std::hex << p.id << std::dec << '(' << p.wParam << ", " << p.lParam << ')';
}

struct RigOptions {
    Connection connection = Connection::Cable;
    std::string model = "GM-1";
    std::string skin = "res";
    const char* window = kPagesWindow;
};

class PagesRig : public MousePageHost {
public:
    explicit PagesRig(RigOptions options = {})
        : options_(std::move(options)),
          mouse(*emulator::findMouseModel(options_.model),
                options_.connection == Connection::Dongle ? emulator::Connections::Dongle
                                                          : emulator::Connections::Cable,
                clock),
          backend(mouse),
          handle(backend.open(options_.connection == Connection::Dongle ? "virtual:dongle"
                                                                        : "virtual:wired",
                              device::HidAccess::Write)),
          link(clock, nullptr), settings(skin / "Set.ini"),
          library(skin / "MacroDock/MacroData/macroConfig.json"),
          sequence(link, flags, observer, settings, library, keys, SignatureDrawer(11)) {
        const fs::path source = glide::testing::sourceResDir().parent_path() / options_.skin;
        fs::copy(glide::testing::sourceResDir(), skin.path(), fs::copy_options::recursive);
        if (options_.skin != "res") {
            fs::copy(source, skin.path(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        folder = skin / "MouseDock/MouseA";
        feature = catalogue::FeatureProfile::load(folder, mouse.model().sensorCode);
        EXPECT_TRUE(config.load(folder).loaded());
        EXPECT_TRUE(library.Load().loaded());
        link.setWriteHandle(handle.get());
        applyDevice = {folder, options_.model, options_.connection, &feature, &config};

        window = toolkit::testing::makeWindow(toolkit, skin, QString::fromUtf8(options_.window));
        window->onNotify = [this](toolkit::TNotifyUI& n) {
            pages->Notify(n);
        };
        window->onMessage = [this](const toolkit::WindowMessage& m, bool& handled) {
            return onMessage(m, handled);
        };
        pages = std::make_unique<MousePages>(window->GetPaintManager(), flags, *this);
    }
    ~PagesRig() override {
        sequence.wait();
        pages.reset();
    }

    // The shown device onto the pages (after the test changed the documents), laid out.
    void load() {
        pages->loadDevice({folder, options_.model, "Mouse", options_.connection, &feature, &config},
                          options_.connection == Connection::Cable);
        pump();
    }
    // Lets the window take what was posted and waits for the apply thread it started.
    void settle() {
        pump();
        sequence.wait();
        pump();
    }

    // --- the host -----------------------------------------------------------------------
    void postToMainWindow(std::uint32_t message, std::intptr_t wParam,
                          std::intptr_t lParam) override {
        posted.push_back({message, wParam, lParam});
        window->PostMessage(message, static_cast<toolkit::WParam>(wParam), lParam);
    }
    void recountMacroBindings() override { ++recounts; }
    void ensureSignatures() override { sequence.ensureSignatures(applyDevice); }
    macros::MacroLibrary& macroLibrary() override { return library; }
    const keys::KeyCatalogue& keyCatalogue() override { return keys; }
    settings::AppSettings& appSettings() override { return settings; }
    bool startProgram(const util::ProgramCall& call) override {
        started.push_back(call);
        return true;
    }
    void setKeyCapture(bool on) override { keyCapture = on; }
    void showMouseText(const QString& key) override { shownTexts.push_back(key); }
    // The picker "runs" as long as `pickerAnswer` does: it may answer with a "popcolor_ok"
    // through answerPicker, as the real one does from inside its modal loop.
    // The configuration menu is the main window's (tested there): nothing here.
    toolkit::MenuWnd* openMenu(const QString&, const QPoint&) override { return nullptr; }
    std::optional<std::filesystem::path> chooseConfigFile(bool, const QString&) override {
        return std::nullopt;
    }
    [[nodiscard]] QString mouseText(const QString&) const override { return {}; }
    void showMessage(const QString&) override {}
    [[nodiscard]] std::vector<std::string> folderDeviceNames() const override { return {}; }
    void configReplaced(bool) override {}
    void openColourPicker(std::uint32_t colour) override {
        pickerOpenings.push_back(colour);
        if (pickerAnswer) {
            pickerAnswer(colour);
        }
    }
    // What the main window raises when the picker confirms `colour`; returns whether a page
    // took it.
    bool answerPicker(std::uint32_t colour) {
        toolkit::TNotifyUI confirmed;
        confirmed.type = QStringLiteral("popcolor_ok");
        confirmed.wParam = 1;
        confirmed.lParam = static_cast<toolkit::LParam>(colour);
        return pages->Notify(confirmed);
    }

    // The apply requests the pages posted.
    [[nodiscard]] std::vector<Posted> requests() const {
        std::vector<Posted> out;
        for (const Posted& p : posted) {
            if (p.id == msg::WM_ApplyRequest) {
                out.push_back(p);
            }
        }
        return out;
    }

    // --- controls and the mouse ---------------------------------------------------------
    template <class T = toolkit::ControlUI> T* find(const QString& name) {
        T* control = window->find<T>(name);
        EXPECT_NE(control, nullptr) << name.toStdString();
        return control;
    }
    void click(const QString& name) {
        if (auto* control = find(name)) {
            toolkit::testing::click(*window, *control);
        }
    }
    [[nodiscard]] nlohmann::json state() const { return nlohmann::json::parse(mouse.stateJson()); }
    // The DPI table the mouse holds for `profile`: enable mask, current level (from 1), the
    // eight device values, the range codes.
    struct MouseDpi {
        int mask = 0;
        int current = 0;
        std::vector<int> values;
    };
    [[nodiscard]] MouseDpi mouseDpi(int profile) const {
        const auto bytes = state()["profiles"][static_cast<std::size_t>(profile)]["dpiTable"]
                               .get<std::vector<int>>();
        MouseDpi d;
        d.mask = bytes.at(0);
        d.current = bytes.at(1);
        for (std::size_t k = 0; k < kDpiLevelCount; ++k) {
            d.values.push_back(bytes.at(2 + 2 * k) | (bytes.at(3 + 2 * k) << 8));
        }
        return d;
    }
    [[nodiscard]] int deviceValue(int gear) const { return dpiGearCode(feature, gear).deviceValue; }
    [[nodiscard]] ProfileSettings& shown() {
        return config.profiles[static_cast<std::size_t>(std::clamp(config.currentProfile, 0, 2))];
    }

    toolkit::testing::AppGuard guard;
    RigOptions options_;
    glide::testing::TempDir skin; // the skin folder, which is also the data folder's res/
    fs::path folder;
    toolkit::Toolkit toolkit;
    device::VirtualPacer clock;
    emulator::VirtualMouse mouse;
    emulator::VirtualHidBackend backend;
    std::unique_ptr<device::HidHandle> handle;
    device::DeviceLink link;
    ApplyFlags flags;
    settings::AppSettings settings;
    macros::MacroLibrary library;
    keys::KeyCatalogue keys;
    catalogue::FeatureProfile feature;
    MouseConfig config;
    QuietApplyObserver observer;
    ApplySequence sequence;
    ApplyDevice applyDevice;
    std::unique_ptr<toolkit::testing::TestWindow> window;
    std::unique_ptr<MousePages> pages;
    std::vector<Posted> posted;
    int recounts = 0;
    std::vector<util::ProgramCall> started;
    bool keyCapture = false;
    std::vector<QString> shownTexts;
    std::vector<std::uint32_t> pickerOpenings;       // start colours, one per opening
    std::function<void(std::uint32_t)> pickerAnswer; // what the open picker does

private:
    // What the main window does with the messages the pages and the mouse send it.
    toolkit::LResult onMessage(const toolkit::WindowMessage& m, bool& handled) {
        if (m.id == msg::WM_ApplyRequest) {
            handled = true;
            if (!flags.applyBusy.load()) {
                flags.setRequest(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
                sequence.start(applyDevice);
            }
        } else if (m.id == msg::WM_PopSetValue || m.id == msg::WM_RecordKey) {
            // The main window raises them for the pages.
            handled = true;
            toolkit::TNotifyUI n;
            n.type = m.id == msg::WM_PopSetValue ? QStringLiteral("PopSetValue")
                                                 : QStringLiteral("WM_RecordKey");
            n.wParam = m.wParam;
            n.lParam = m.lParam;
            pages->Notify(n);
        } else if (m.id == msg::WM_DeviceProfile) {
            handled = true;
            if (!flags.pageChangePending.load() && !flags.applyBusy.load()) {
                pages->deviceProfile(static_cast<int>(m.wParam & 0xFF));
                flags.profileFromDevice.store(true);
                flags.fullApply.store(true);
                sequence.start(applyDevice);
            }
        }
        return 0;
    }
};

} // namespace glide::config::pages::testing
