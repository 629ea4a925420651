// The first contact with a mouse set up elsewhere (config/first_contact.h): the full apply
// wrote nothing and told the window, which asks once whether to keep what the mouse holds or
// to replace it with Glide's settings. Keeping reads every profile on the link worker, takes
// it into the documents here (the macros into the library's group "From the mouse"), saves
// them, and then has the worker write the new signatures; the mouse is left as it was.
// Replacing runs the full write as an import does. Closing the box decides nothing: the
// window asks again once the mouse comes back.
#include "app/app_messages.h"
#include "app/application.h"
#include "app/device_jobs.h"
#include "app/main_window.h"
#include "config/adopt_reading.h"
#include "config/button_rules.h"
#include "settings/ini_file.h"
#include "ui/popups/popups.h"
#include "util/log.h"

namespace glide::app {

using toolkit::LResult;
using toolkit::WindowMessage;

namespace {

// Set/AdoptAsk: 0 writes Glide's settings over a mouse set up elsewhere without asking.
constexpr const char* kAskKey = "AdoptAsk";

} // namespace

bool CZPHMainWnd::asksOnFirstContact() const {
    return settings::iniReadInt(app_.settings().file(), "Set", kAskKey, 1) != 0;
}

QString CZPHMainWnd::adoptText(const char* key, const char* english) const {
    return language_.othersUI.text(QString::fromLatin1(key), QString::fromUtf8(english));
}

LResult CZPHMainWnd::onFirstContact(const WindowMessage& /*m*/, bool& handled) {
    handled = true;
    if (firstContact_.asking || firstContact_.keeping || firstContact_.declined) {
        return 0;
    }
    firstContact_.asking = true;
    const int choice = ui::ShowChoiceBox(
        this, adoptText("Adopt_Title", "A mouse set up elsewhere"),
        adoptText("Adopt_Text", "This mouse holds buttons, DPI levels, lighting and macros that "
                                "Glide did not write. Keep them and Glide takes them in, or "
                                "replace them with Glide's settings."),
        adoptText("Adopt_Keep", "Keep what the mouse holds"),
        adoptText("Adopt_Replace", "Use Glide's settings"));
    firstContact_.asking = false;
    if (choice == 0) {
        firstContact_.declined = true; // until the mouse comes back
        return 0;
    }
    // The apply that asked may still be ending: the choice runs once it has.
    firstContact_.pending = choice == 1 ? FirstContactChoice::Keep : FirstContactChoice::Replace;
    runFirstContactChoice();
    return 0;
}

void CZPHMainWnd::runFirstContactChoice() {
    const FirstContactChoice choice = firstContact_.pending;
    if (choice == FirstContactChoice::None || linkBusy()) {
        return; // WM_PollRestart calls again when the apply has ended
    }
    firstContact_.pending = FirstContactChoice::None;
    std::optional<config::ApplyDevice> device = applyDevice();
    if (!device) {
        return;
    }
    if (choice == FirstContactChoice::Replace) {
        // As after an import: the full write, whatever the mouse holds.
        app_.flags().configReplaced.store(true);
        startFullApply();
        return;
    }
    if (device->connection == config::Connection::Bluetooth) {
        return;
    }
    bool idle = false;
    if (!app_.flags().applyBusy.compare_exchange_strong(idle, true)) {
        firstContact_.pending = choice;
        return;
    }
    firstContact_.keeping = true;
    stopPollUnlessBle();
    applyIndicator_.busy(true);
    readWholeMouse(app_.applySequence().worker(), app_.sink(), std::move(*device));
}

LResult CZPHMainWnd::onMouseRead(const WindowMessage& m, bool& handled) {
    handled = true;
    const auto* reading = std::any_cast<config::MouseReading>(&m.payload);
    DeviceDocuments* docs = selectedDocuments();
    std::optional<config::ApplyDevice> device = applyDevice();
    const auto giveUp = [this](const QString& why) {
        firstContact_.keeping = false;
        applyIndicator_.done(false);
        app_.flags().applyBusy.store(false);
        ui::ShowInfoBox(this, adoptText("Adopt_Title", "A mouse set up elsewhere"), why);
        startPollTimer();
    };
    if (reading == nullptr || !reading->reached || docs == nullptr || !device) {
        giveUp(adoptText("Adopt_Failed", "The mouse did not answer: nothing was changed."));
        return 0;
    }
    config::AdvancedValues advanced = config::AdvancedValues::read(app_.settings());
    const config::KeySequences lists = config::KeySequences::from(app_.keys());
    std::uint16_t lightingValue = app_.applySequence().lightingValue();
    const config::AdoptReport r =
        config::adoptReading(*reading, {docs->feature, docs->model, device->connection, lists},
                             {docs->config, advanced, app_.macros()}, &lightingValue);
    app_.applySequence().setLightingValue(lightingValue);
    for (const std::string& kept : r.kept) {
        util::debugLog("read-back: %s\n", kept.c_str());
    }
    const macros::SaveOutcome saved = config::saveAdopted(*device, advanced, app_.settings());
    config::fillAltCodes(docs->config, docs->feature);
    recountAndShowAdopted(docs);
    if (!saved.saved) {
        // The mouse is left unmarked: the next first contact asks again.
        config::ApplyShortfall notSaved;
        notSaved.notSaved = saved.error;
        giveUp(shortfallText(notSaved));
        return 0;
    }
    firstContact_.partial = !r.kept.empty() || !r.libraryError.empty();
    markAdopted(app_.applySequence(), app_.sink(), std::move(*device), r.profiles);
    return 0;
}

void CZPHMainWnd::recountAndShowAdopted(DeviceDocuments* docs) {
    app_.recountMacroBindings(docs, docs->model);
    pages_->macrosChanged();
    pages_->deviceConfig(3); // the pages show the documents again
    publishShown();
}

LResult CZPHMainWnd::onMouseAdopted(const WindowMessage& m, bool& handled) {
    handled = true;
    firstContact_.keeping = false;
    app_.flags().applyBusy.store(false);
    applyIndicator_.done(m.wParam != 0);
    pages_->refresh();
    startPollTimer();
    if (firstContact_.partial) {
        ui::ShowInfoBox(this, adoptText("Adopt_Title", "A mouse set up elsewhere"),
                        adoptText("Adopt_Partial", "Some of it could not be read, and Glide "
                                                   "kept its own values there."));
    }
    return 0;
}

} // namespace glide::app
