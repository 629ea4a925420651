/*
 * Keeps the profile selector and the report rate options in step with the document, and turns the
 * user's choices into apply requests. A chosen profile goes through switchTo, which updates the
 * document and the shared flags and has the pages refreshed; a chosen rate is stored in the shown
 * profile and requested as a partial apply. The paths that change the document first check that no
 * apply is running. showRates draws from wired_ and rateChoiceShown_, so layoutForModel and
 * showRateChoice set their field before calling it.
 */
#include "config/pages/profile_page.h"

#include "toolkit/resource_manager.h"

#include "config/dpi_mirror.h"
#include "config/rate_rules.h"
#include "device/window_messages.h"
#include "toolkit/combo.h"
#include "toolkit/container.h"
#include "toolkit/option.h"
#include "toolkit/resource_manager.h"
#include "toolkit/toolkit.h"
#include "util/log.h"

#include <array>

namespace glide::config::pages {

namespace {

namespace notify = toolkit::notify;

constexpr QLatin1StringView kSelector{"btn_Mouse_SelProfile"};
constexpr QLatin1StringView kApply{"btn_Mouse_Apply"};
constexpr QLatin1StringView kRateOption{"btn_MouseAdv_UsbRate"}; // + 1..7
constexpr QLatin1StringView kRateContainer{"MouseAdv_UsbRate"};
constexpr QLatin1StringView kRateHint{"lab_MouseAdv_RateHint"};
constexpr QLatin1StringView kApplyProgress{"apply_progress"};
constexpr QLatin1StringView kLightingTab{"opt_ledset"};
constexpr QLatin1StringView kPerformanceTab{"opt_MousePage_Perf"};

// Rate indices count from 0 and the control names from 1: index 0 is "btn_MouseAdv_UsbRate1".
QString rateOption(int index) {
    return kRateOption + QString::number(index + 1);
}

} // namespace

// The rate family is given one more than the number of options because its names start at 1: the
// count is exclusive, and the last option would otherwise not match. This also lets a 0 through,
// which onRateSelected turns away.
std::span<const NotifyRoute<ProfilePage>> ProfilePage::routes() {
    static constexpr std::array<NotifyRoute<ProfilePage>, 3> kRoutes{{
        {notify::ItemSelect, kSelector, 0, &ProfilePage::onProfileSelected},
        {notify::SelectChanged, kRateOption, kFastRateOptions + 1, &ProfilePage::onRateSelected},
        {notify::Click, kApply, 0, &ProfilePage::onApply},
    }};
    return kRoutes;
}

bool ProfilePage::Notify(toolkit::TNotifyUI& msg) {
    return dispatchNotify<ProfilePage>(*this, routes(), msg);
}

void ProfilePage::refresh() {
    showSelector();
    showRates();
}

// Without a device profile() gives 0, so the selector then stands on its first entry.
void ProfilePage::showSelector() {
    if (auto* selector = ctx_.find<toolkit::ComboUI>(kSelector)) {
        selector->SelectItem(ctx_.profile(), false, false);
    }
}

// Depends on wired_, so layoutForModel must have run for the shown model before the count is
// right.
int ProfilePage::shownRateOptions() const {
    return rateOptionCount(ctx_.device.model, wired_);
}

// Shows the first `options` rate options and hides the rest: with 4, the names ending in 1 to 4
// are visible. A hidden rate choice counts as 0 options, which hides them all.
void ProfilePage::showRates() {
    const int options = rateChoiceShown_ ? shownRateOptions() : 0;
    if (auto* container = ctx_.find(kRateContainer)) {
        container->SetVisible(rateChoiceShown_);
    }
    // Over Bluetooth LE the mouse keeps its own rate: the options show it, disabled, and the
    // hint says why.
    const bool bluetooth = ctx_.device.connection == Connection::Bluetooth;
    for (int i = 0; i < kFastRateOptions; ++i) {
        if (auto* option = ctx_.find<toolkit::OptionUI>(rateOption(i))) {
            option->SetVisible(i < options);
            option->SetEnabled(!bluetooth);
        }
    }
    if (auto* hint = ctx_.find(kRateHint)) {
        hint->SetTextId(bluetooth ? QStringLiteral("MouseAdv_RateHintBle")
                                  : QStringLiteral("MouseAdv_RateHint"));
        ctx_.pm.GetToolkit().GetResourceManager().ApplyText(*hint);
    }
    // With the choice hidden, the first option is selected for display only and the stored rate
    // stays as it is.
    if (!rateChoiceShown_) {
        showReportRate(0);
    } else if (ctx_.editable()) {
        // While an apply runs the selection stays: the apply reports the rate it read back.
        ProfileSettings& ps = ctx_.profileSettings();
        // This may change the stored indices, hence the editable() check around it. It runs before
        // the lookup so that the option selected below comes from the corrected values.
        clampRateIndices(ps, ctx_.device.model, ctx_.device.connection);
        showReportRate(rateIndexFor(ps, ctx_.device.connection));
    }
}

// Display only: nothing is stored or requested. An index without a matching option changes
// nothing.
void ProfilePage::showReportRate(int index) {
    if (auto* option = ctx_.find<toolkit::OptionUI>(rateOption(index))) {
        option->Selected(true, false);
    }
}

// Makes `profile` the current one without asking for an apply, which is left to the caller. Out of
// range values go to the nearest end, so 5 becomes 2 and -1 becomes 0. Returns false, with nothing
// changed, when there is no device or an apply is running.
bool ProfilePage::switchTo(int profile) {
    if (!ctx_.hasDevice() || ctx_.flags.applyBusy.load()) {
        return false;
    }
    const int p = std::clamp(profile, 0, kProfileCount - 1);
    // The document and the shared flag must name the same profile, and both must be set before the
    // refresh, since the pages read the profile from the document.
    ctx_.device.config->currentProfile = p;
    ctx_.flags.currentProfile.store(p);
    ctx_.flags.profileSelected.store(true);
    util::debugLog("DPI11111\n");
    if (refreshPages_) {
        refreshPages_();
    }
    return true;
}

void ProfilePage::onProfileSelected(toolkit::TNotifyUI& msg, int /*index*/) {
    const auto chosen = static_cast<int>(msg.wParam);
    // Choosing the profile already shown ends here, so it causes neither a refresh nor a request.
    if (ctx_.loading || !ctx_.hasDevice() || chosen == ctx_.profile()) {
        return;
    }
    if (ctx_.flags.applyBusy.load() || chosen < 0 || chosen >= kProfileCount) {
        showSelector(); // the apply thread owns the profile until it ends
        return;
    }
    // Set before switchTo: the pages refresh inside it, and a requestApply made during that time
    // is turned down while this flag is on. The switch request is posted directly for the same
    // reason, as requestApply would refuse it too.
    ctx_.flags.pageChangePending.store(true);
    switchTo(chosen);
    ctx_.host.postToMainWindow(device::msg::WM_ApplyRequest, kProfileSwitchRequest, chosen);
}

void ProfilePage::onRateSelected(toolkit::TNotifyUI& msg, int option) {
    auto* sender = toolkit::ControlCast<toolkit::OptionUI>(msg.sender);
    // Only the option that is now selected counts, not one that has just lost its selection.
    if (sender == nullptr || !sender->IsSelected() || option < 1) {
        return;
    }
    if (!ctx_.editable()) {
        showRates();
        return;
    }
    // The option number is one above the rate index: "btn_MouseAdv_UsbRate3" arrives as 3 and
    // stores index 2. The connection is passed along because the rate is kept with regard to it,
    // as in rateIndexFor.
    storeRateIndex(ctx_.profileSettings(), ctx_.device.connection, option - 1);
    ctx_.requestApply(kRateGroupWrite);
}

void ProfilePage::onApply(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    // The apply thread saves the same files while it runs: a second save must wait for it.
    if (!ctx_.editable()) {
        return;
    }
    const PageDevice& d = ctx_.device;
    // A failed save is logged and the steps below still run; they work from the document in
    // memory.
    if (const macros::SaveOutcome saved = d.config->save(mouseConfigFile(d.folder)); !saved.saved) {
        util::debugLog("MouseConfig.json was not saved: %s\n", saved.error.c_str());
    }
    writeDpiMirror(d.folder, *d.feature, *d.config);
    ctx_.host.recountMacroBindings();
    ctx_.host.postToMainWindow(device::msg::WM_MacroRefresh, 1, 0);
    if (auto* progress = ctx_.find(kApplyProgress)) {
        progress->SetVisible(true);
    }
    // The main window starts the apply thread for the group asked for last (or the first
    // dirty item), without the full-apply bit, unless an apply runs.
    ctx_.host.postToMainWindow(device::msg::WM_ApplyRequest, ctx_.flags.requestKind.load() & 0x7F,
                               ctx_.profile());
}

// Expects ctx_.device to hold the new model already, as both the rate options and the lighting tab
// are chosen by it.
void ProfilePage::layoutForModel(bool wired) {
    wired_ = wired;
    showRates();
    const bool lighting = offersLighting(ctx_.device.model);
    auto* tab = ctx_.find<toolkit::OptionUI>(kLightingTab);
    if (tab == nullptr) {
        return;
    }
    // The lighting tab is left before it is hidden; otherwise the window would stay on a page
    // whose tab is gone.
    if (!lighting && tab->IsSelected()) {
        // The page frame follows the selected tab (its "selectchanged").
        if (auto* performance = ctx_.find<toolkit::OptionUI>(kPerformanceTab)) {
            performance->Selected(true);
        }
    }
    tab->SetVisible(lighting);
}

void ProfilePage::showRateChoice(bool shown) {
    rateChoiceShown_ = shown;
    showRates();
}

} // namespace glide::config::pages
