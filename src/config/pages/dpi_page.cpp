/*
 * Binds the DPI controls to the level settings of the shown profile, in both directions. Notify
 * finds the route of a toolkit message and calls its handler with an index; the handler changes
 * the document behind ctx_, updates the controls and asks for an apply. refresh and show go the
 * other way, from the document to the controls. Code that writes levels checks ctx_.editable()
 * first and then uses the device pointers without another test, so a true result has to imply a
 * loaded device.
 */
#include "config/pages/dpi_page.h"

#include "config/dpi_mirror.h"
#include "config/pages/colour_pick.h"
#include "config/dpi_rules.h"
#include "toolkit/button.h"
#include "toolkit/edit.h"
#include "toolkit/label.h"
#include "toolkit/option.h"
#include "toolkit/slider.h"
#include "util/log.h"

#include <array>

namespace glide::config::pages {

namespace {

namespace notify = toolkit::notify;

// The first four names are prefixes that member() completes with a level index; the slider and its
// labels are looked up by the bare name.
constexpr QLatin1StringView kEnableBox{"chk_MouseAdv_PDIEn"};
constexpr QLatin1StringView kLevelOption{"chk_MouseAdv_SelDPI"};
constexpr QLatin1StringView kColourButton{"btn_MouseAdv_Color"};
constexpr QLatin1StringView kLevelEdit{"MouseAdv_Edit"};
constexpr QLatin1StringView kSlider{"btn_MouseAdv_DpiSlider"};
constexpr QLatin1StringView kSliderValue{"lab_MouseAdv_DpiSliderValue"};
constexpr QLatin1StringView kSliderMin{"lab_MouseAdv_DpiSliderMin"};
constexpr QLatin1StringView kSliderMax{"lab_MouseAdv_DpiSliderMax"};

// A document colour (0xRRGGBB, top byte carried) as an opaque control colour.
toolkit::Argb controlColour(std::uint32_t colour) {
    return opaque(colour);
}

} // namespace

std::span<const NotifyRoute<DpiPage>> DpiPage::routes() {
    // The third field is the number of controls behind a prefix, 0 for a single control. The
    // slider has two routes because a drag only previews while its end stores and writes. The
    // table is static, so the returned span stays valid.
    static constexpr std::array<NotifyRoute<DpiPage>, 7> kRoutes{{
        {notify::SelectChanged, kEnableBox, kDpiLevelCount, &DpiPage::onEnableChanged},
        {notify::SelectChanged, kLevelOption, kDpiLevelCount, &DpiPage::onLevelSelected},
        {notify::Click, kColourButton, kDpiLevelCount, &DpiPage::onColourClick},
        {notify::MoveValueChanged, kSlider, 0, &DpiPage::onSliderMoving},
        {notify::ValueChanged, kSlider, 0, &DpiPage::onSliderReleased},
        {notify::Return, kLevelEdit, kDpiLevelCount, &DpiPage::onEditDone},
        {notify::KillFocus, kLevelEdit, kDpiLevelCount, &DpiPage::onEditDone},
    }};
    return kRoutes;
}

bool DpiPage::Notify(toolkit::TNotifyUI& msg) {
    return dispatchNotify<DpiPage>(*this, routes(), msg);
}

void DpiPage::refresh() {
    if (!ctx_.editable()) {
        show(); // the document belongs to a running apply: nothing is changed in it
        return;
    }
    // The order matters: the mirror may bring in gears beyond this sensor's table, so the clamp
    // follows it, and the controls are drawn last from the corrected levels.
    runPendingMirror();
    clampDpiGears(*ctx_.device.config, ctx_.device.feature->gearCount());
    show();
}

void DpiPage::runPendingMirror() {
    const PageDevice& d = ctx_.device;
    // A reset goes before a chip change. With both pending, this call serves the reset only, and
    // the chip flag stays set for a later editable refresh.
    if (resetPending_) {
        readDpiMirror(d.folder, *d.feature, *d.config, MirrorKey::ProfileReset);
        writeDpiMirror(d.folder, *d.feature, *d.config);
        resetPending_ = false;
    } else if (chipChangePending_) {
        readDpiMirror(d.folder, *d.feature, *d.config, MirrorKey::Profile);
        chipChangePending_ = false;
    }
}

void DpiPage::show() {
    if (!ctx_.hasDevice()) {
        return;
    }
    const catalogue::FeatureProfile& feature = *ctx_.device.feature;
    const ProfileSettings& ps = ctx_.profileSettings();
    for (int k = 0; k < kDpiLevelCount; ++k) {
        const DpiLevel& level = ps.dpiLevels[static_cast<std::size_t>(k)];
        const bool enabled = level.enabled != 0;
        if (auto* box = ctx_.find<toolkit::CheckBoxUI>(member(kEnableBox, k))) {
            box->SetCheck(enabled, false);
        }
        if (auto* option = ctx_.find<toolkit::OptionUI>(member(kLevelOption, k))) {
            // Every level is shown; one that is not enabled is shown disabled.
            option->SetVisible(true);
            option->SetEnabled(enabled);
            const std::string text = feature.gearText(level.dpi);
            util::debugLog("SetText:%s\n", text.c_str());
            option->SetText(QString::fromStdString(text));
        }
        if (auto* button = ctx_.find<toolkit::ButtonUI>(member(kColourButton, k))) {
            button->SetEnabled(enabled);
            // Text and background get the same colour, so a caption merges into the swatch.
            button->SetBkColor(controlColour(level.colour));
            button->SetTextColor(controlColour(level.colour));
        }
    }
    // The clamp is for display only and leaves the document's value alone: with eight levels, a
    // stored 9 shows level 7 and -1 shows level 0.
    showLevelControls(std::clamp(ps.currentDpiLevel, 0, kDpiLevelCount - 1));
    // Gears count from 1, so gear 1 gives the low end of the scale and gearCount() the high end.
    if (auto* low = ctx_.find<toolkit::LabelUI>(kSliderMin)) {
        low->SetText(QString::fromStdString(feature.gearText(1)));
    }
    if (auto* high = ctx_.find<toolkit::LabelUI>(kSliderMax)) {
        high->SetText(QStringLiteral("/ %1").arg(
            QString::fromStdString(feature.gearText(feature.gearCount()))));
    }
}

// Only the controls move here. The slider and edit handlers keep working on the document's
// currentDpiLevel, so an edit reaches this level only once the document names it too.
void DpiPage::showLevel(int level) {
    if (!ctx_.hasDevice() || level < 0 || level >= kDpiLevelCount) {
        return;
    }
    util::debugLog("DPI44444\n");
    showLevelControls(level);
}

// Needs a loaded device and a level in range; neither is checked here, so callers check or clamp
// first. The option's text is not set here, only its selection.
void DpiPage::showLevelControls(int level) {
    const catalogue::FeatureProfile& feature = *ctx_.device.feature;
    const int gear = ctx_.profileSettings().dpiLevels[static_cast<std::size_t>(level)].dpi;
    if (auto* option = ctx_.find<toolkit::OptionUI>(member(kLevelOption, level))) {
        option->Selected(true, false);
    }
    if (auto* slider = ctx_.find<toolkit::SliderUI>(kSlider)) {
        slider->SetMinValue(1);
        // With an empty gear table the range becomes 1..1 instead of the inverted 1..0.
        slider->SetMaxValue(std::max(feature.gearCount(), 1));
        slider->SetValue(gear);
    }
    const QString text = QString::fromStdString(feature.gearText(gear));
    for (int k = 0; k < kDpiLevelCount; ++k) {
        if (auto* edit = ctx_.find<toolkit::EditUI>(member(kLevelEdit, k))) {
            // The hidden edits keep their old text; each gets a fresh one when its level is shown.
            edit->SetVisible(k == level);
            if (k == level) {
                edit->SetText(text);
            }
        }
    }
    if (auto* value = ctx_.find<toolkit::LabelUI>(kSliderValue)) {
        value->SetText(text);
    }
}

// Updates only the texts and leaves the slider alone, so it can run on each step of a drag without
// moving the knob under the user's hand.
void DpiPage::showGearText(int level, int gear) {
    const QString text = QString::fromStdString(ctx_.device.feature->gearText(gear));
    if (auto* value = ctx_.find<toolkit::LabelUI>(kSliderValue)) {
        value->SetText(text);
    }
    if (auto* option = ctx_.find<toolkit::OptionUI>(member(kLevelOption, level))) {
        option->SetText(text);
    }
    if (auto* edit = ctx_.find<toolkit::EditUI>(member(kLevelEdit, level))) {
        edit->SetText(text);
    }
}

int DpiPage::sliderGear() const {
    auto* slider = ctx_.find<toolkit::SliderUI>(kSlider);
    if (slider == nullptr) {
        return 1;
    }
    // Although const, this may move the knob: a slider at 0 is set to 1, so the screen agrees with
    // the gear returned. The max below also turns a negative value into 1.
    if (slider->GetValue() == 0) {
        slider->SetValue(1);
    }
    return std::max(slider->GetValue(), 1);
}

void DpiPage::onEnableChanged(toolkit::TNotifyUI& msg, int level) {
    auto* box = toolkit::ControlCast<toolkit::CheckBoxUI>(msg.sender);
    if (box == nullptr || !ctx_.editable()) {
        show();
        return;
    }
    const LevelToggle toggle = setLevelEnabled(ctx_.profileSettings(), level, box->GetCheck());
    // Needed in both outcomes: after a refusal it puts the box back to the document's state, and
    // after a change it updates the level's option and colour button.
    show();
    if (!toggle.refused) {
        requestDpiWrite();
    }
}

void DpiPage::onLevelSelected(toolkit::TNotifyUI& msg, int level) {
    auto* option = toolkit::ControlCast<toolkit::OptionUI>(msg.sender);
    // A notification from an option that is not selected is dropped, so only the newly chosen
    // level is acted on.
    if (option == nullptr || !option->IsSelected()) {
        return;
    }
    if (!ctx_.editable()) {
        show();
        return;
    }
    if (!selectDpiLevel(ctx_.profileSettings(), level)) {
        show(); // a disabled level's option is disabled: the current one stays selected
        return;
    }
    showLevelControls(level);
    requestDpiWrite();
}

void DpiPage::onColourClick(toolkit::TNotifyUI& /*msg*/, int level) {
    if (!ctx_.hasDevice()) {
        return;
    }
    // The profile is noted at the click, because colourPicked gets its answer later, when another
    // profile may be shown. Opening the picker changes nothing, so a running apply is only checked
    // there.
    const int profile = ctx_.profile();
    const std::uint32_t colour =
        ctx_.profileSettings().dpiLevels[static_cast<std::size_t>(level)].colour;
    ctx_.pickColour({ColourTarget::Kind::DpiLevel, profile, 0, level}, colour);
}

// Stores and shows the gear at each step but requests no write, so one drag leads to one request,
// made on release.
void DpiPage::onSliderMoving(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    if (!ctx_.hasDevice()) {
        return;
    }
    const int gear = sliderGear();
    ProfileSettings& ps = ctx_.profileSettings();
    const int level = std::clamp(ps.currentDpiLevel, 0, kDpiLevelCount - 1);
    // While an apply runs the document stays as it is; the release stores the gear.
    if (ctx_.editable()) {
        ps.dpiLevels[static_cast<std::size_t>(level)].dpi = gear;
    }
    showGearText(level, gear);
}

void DpiPage::onSliderReleased(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    if (!ctx_.editable()) {
        show();
        return;
    }
    const int gear = sliderGear();
    ProfileSettings& ps = ctx_.profileSettings();
    const int level = std::clamp(ps.currentDpiLevel, 0, kDpiLevelCount - 1);
    // Stored again although the drag already did so, because steps made while an apply was running
    // were not stored.
    ps.dpiLevels[static_cast<std::size_t>(level)].dpi = gear;
    showGearText(level, gear);
    requestDpiWrite();
}

void DpiPage::onEditDone(toolkit::TNotifyUI& msg, int level) {
    if (!ctx_.hasDevice()) {
        return;
    }
    ProfileSettings& ps = ctx_.profileSettings();
    auto* edit = toolkit::ControlCast<toolkit::EditUI>(msg.sender);
    // Text from an edit whose level is no longer current is dropped: if level 3 is current when
    // level 2's edit loses focus, nothing changes. Passing this test also makes `level` equal to
    // the stored index.
    if (edit == nullptr || level != ps.currentDpiLevel) {
        return;
    }
    // A running apply and text that stands for no gear both give nullopt and end in the same
    // redraw.
    const std::optional<int> gear = ctx_.editable() ? gearForText(edit->GetText()) : std::nullopt;
    if (!gear) {
        show(); // the edit shows the level's gear again
        return;
    }
    DpiLevel& current = ps.dpiLevels[static_cast<std::size_t>(level)];
    // Return and the loss of focus both arrive here. If the second text stands for the same gear,
    // `changed` is false and no second write is requested.
    const bool changed = current.dpi != *gear;
    current.dpi = *gear;
    showLevelControls(level);
    // Adds the text of the level option, which showLevelControls does not set.
    showGearText(level, *gear);
    if (changed) {
        requestDpiWrite();
    }
}

void DpiPage::requestDpiWrite() const {
    // Group 6 carries the gears' device values: while the sensor's gear table is not known,
    // the levels on the mouse stay as they are.
    if (ctx_.device.feature->gearCount() > 0) {
        ctx_.requestApply(kDpiGroupWrite);
    }
}

void DpiPage::colourPicked(const ColourTarget& target, std::uint32_t colour) {
    // MousePages offers each confirmed colour to this page and the lighting page, so other kinds
    // are passed over. The ranges are tested because both numbers index arrays below.
    if (target.kind != ColourTarget::Kind::DpiLevel || target.index < 0 ||
        target.index >= kDpiLevelCount || target.profile < 0 || target.profile >= kProfileCount) {
        return;
    }
    if (!ctx_.editable()) {
        show();
        return;
    }
    ctx_.device.config->profiles[static_cast<std::size_t>(target.profile)]
        .dpiLevels[static_cast<std::size_t>(target.index)]
        .colour = colour;
    // The colour goes to the profile the picker was opened for. If profile 0 was clicked and
    // profile 1 is shown now, profile 0 is changed and no button is repainted.
    if (target.profile == ctx_.profile()) {
        if (auto* button = ctx_.find<toolkit::ButtonUI>(member(kColourButton, target.index))) {
            button->SetBkColor(controlColour(colour));
            button->SetTextColor(controlColour(colour));
        }
    }
    ctx_.requestApply(kColourGroupWrite);
}

std::optional<int> DpiPage::gearForText(const QString& text) const {
    if (!ctx_.hasDevice()) {
        return std::nullopt;
    }
    return gearForTypedText(*ctx_.device.feature, text.toStdString());
}

} // namespace glide::config::pages
