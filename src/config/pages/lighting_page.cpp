/*
 * Shows and edits the lighting parameters of one mode of the shown profile. editedMode_ names that
 * mode, and edited() turns it into the settings inside the document. refresh, showMode and
 * onModeSelected set editedMode_ and then call show, which redraws the controls while refreshing_
 * is set so that the handlers ignore messages the redraw raises. A user's change runs from Notify
 * through a handler into the document and ends in a request for the lighting group, provided
 * ctx_.editable() allows it.
 */
#include "config/pages/lighting_page.h"

#include "config/pages/colour_pick.h"
#include "config/lighting_rules.h"
#include "toolkit/button.h"
#include "toolkit/combo.h"
#include "toolkit/label.h"
#include "toolkit/option.h"
#include "toolkit/slider.h"

#include <array>

namespace glide::config::pages {

namespace {

namespace notify = toolkit::notify;

constexpr QLatin1StringView kModeList{"btn_MouseLed_LedMode"};
constexpr QLatin1StringView kSlotBox{"chk_MouseLed_ColEn"};
constexpr QLatin1StringView kSlotButton{"btn_MouseLed_ColVal"};
constexpr QLatin1StringView kSlotTile{"MouseLed_ColTile"};
constexpr QLatin1StringView kBrightness{"slider_MouseLed_BrightVal"};
constexpr QLatin1StringView kBrightnessValue{"label_MouseLed_BrightValText"};
constexpr QLatin1StringView kSpeed{"slider_MouseLed_SpeedVal"};
constexpr QLatin1StringView kSpeedValue{"label_MouseLed_SpeedValText"};

QString direction(int index) {
    return QString::fromLatin1(kDirectionOptions[static_cast<std::size_t>(index)]);
}

} // namespace

std::span<const NotifyRoute<LightingPage>> LightingPage::routes() {
    // Sliders have a route for the drag and one for the release. The direction options have full
    // names of their own, so each is a single-control route with count 0; the index cannot tell
    // them apart, and onDirection compares names instead.
    static constexpr std::array<NotifyRoute<LightingPage>, 11> kRoutes{{
        {notify::ItemSelect, kModeList, 0, &LightingPage::onModeSelected},
        {notify::MoveValueChanged, kBrightness, 0, &LightingPage::onBrightnessMoving},
        {notify::ValueChanged, kBrightness, 0, &LightingPage::onBrightnessReleased},
        {notify::MoveValueChanged, kSpeed, 0, &LightingPage::onSpeedMoving},
        {notify::ValueChanged, kSpeed, 0, &LightingPage::onSpeedReleased},
        {notify::SelectChanged, kSlotBox, kColourSlotCount, &LightingPage::onSlotEnabled},
        {notify::Click, kSlotButton, kColourSlotCount, &LightingPage::onSlotColour},
        // The direction options by their index in the group.
        {notify::SelectChanged, QLatin1StringView(kDirectionOptions[0]), 0,
         &LightingPage::onDirection},
        {notify::SelectChanged, QLatin1StringView(kDirectionOptions[1]), 0,
         &LightingPage::onDirection},
        {notify::SelectChanged, QLatin1StringView(kDirectionOptions[2]), 0,
         &LightingPage::onDirection},
        {notify::SelectChanged, QLatin1StringView(kDirectionOptions[3]), 0,
         &LightingPage::onDirection},
    }};
    return kRoutes;
}

bool LightingPage::Notify(toolkit::TNotifyUI& msg) {
    return dispatchNotify<LightingPage>(*this, routes(), msg);
}

// Guards the writes in refresh: when the model lists no mode, what shownLightingMode returned must
// not replace the stored selection.
bool LightingPage::hasModes() const {
    for (int mode = 0; mode < kLightingModeCount; ++mode) {
        if (ctx_.device.feature->listsLedMode(mode)) {
            return true;
        }
    }
    return false;
}

// Needs a loaded device and an editedMode_ within the mode table. The reference points into the
// document, so writing through it is a document change even though the method is const. It belongs
// to the profile and mode at the time of the call; fetch it again after either changes.
LightingModeSettings& LightingPage::edited() const {
    return ctx_.device.config
        ->lighting[static_cast<std::size_t>(ctx_.profile())][static_cast<std::size_t>(editedMode_)];
}

void LightingPage::refresh() {
    if (!ctx_.hasDevice()) {
        return;
    }
    auto& modes = ctx_.device.config->lighting[static_cast<std::size_t>(ctx_.profile())];
    // The profile's selection is kept in the entry of mode 0, whichever mode is selected. With
    // mode 3 selected, modes[0].selectedMode is 3 while the parameters are in modes[3].
    const int shown = shownLightingMode(*ctx_.device.feature, modes[0].selectedMode);
    // A model without lighting modes keeps its documents as they are.
    if (ctx_.editable() && hasModes()) {
        clampLightingSteps(*ctx_.device.config);
        modes[0].selectedMode = shown;
    }
    // Set even when the document was not written, so during an apply the page can show a listed
    // mode while the document still holds another number.
    editedMode_ = shown;
    show();
}

void LightingPage::showMode(int mode) {
    if (!ctx_.hasDevice()) {
        return;
    }
    // The document's selection stays as it is, but later edits of colours, steps and direction go
    // to this mode's parameters.
    editedMode_ = shownLightingMode(*ctx_.device.feature, mode);
    show();
}

void LightingPage::show() {
    if (!ctx_.hasDevice()) {
        return;
    }
    // Lives to the end of the function and so covers all three steps. Without it, a message raised
    // by a setter could be taken for a user's change and request an apply.
    const Refreshing guard(refreshing_);
    showModeList();
    showParameters();
    showVisibility();
}

void LightingPage::showModeList() {
    auto* list = ctx_.find<toolkit::ComboUI>(kModeList);
    if (list == nullptr) {
        return;
    }
    const catalogue::FeatureProfile& feature = *ctx_.device.feature;
    // Row and mode numbers are the same, and the second bound covers a list with fewer rows than
    // there are modes.
    for (int mode = 0; mode < kLightingModeCount && mode < list->GetCount(); ++mode) {
        list->GetItemAt(mode)->SetVisible(feature.listsLedMode(mode));
    }
    // The second pass applies the model's own entries, which may name a row control and give it
    // another text. Modes without an entry or a row name keep the result of the first pass.
    for (int mode = 0; mode < kLightingModeCount; ++mode) {
        const auto& entry = feature.ledModes[static_cast<std::size_t>(mode)];
        if (!entry || entry->row.empty()) {
            continue;
        }
        toolkit::ControlUI* row = ctx_.find(QString::fromStdString(entry->row));
        if (row == nullptr) {
            continue;
        }
        // The named control may be the list's own row for this mode. Such a row must also be
        // listed, or this pass would show again what the first one hid: with mode 4 unlisted and
        // rowShown true, item 4 stays hidden, while a control elsewhere follows rowShown alone.
        const bool ownRow = mode < list->GetCount() && row == list->GetItemAt(mode);
        row->SetVisible(entry->rowShown && (!ownRow || feature.listsLedMode(mode)));
        if (!entry->textId.empty()) {
            row->SetTextId(QString::fromStdString(entry->textId));
        }
    }
    list->SelectItem(editedMode_, false, false);
}

void LightingPage::showParameters() {
    const LightingModeSettings& m = edited();
    for (int n = 0; n < kColourSlotCount; ++n) {
        const ColourSlot& slot = m.colours[static_cast<std::size_t>(n)];
        if (auto* box = ctx_.find<toolkit::CheckBoxUI>(member(kSlotBox, n))) {
            box->SetCheck(slot.enabled != 0, false);
        }
        if (auto* button = ctx_.find<toolkit::ButtonUI>(member(kSlotButton, n))) {
            button->SetBkColor(opaque(slot.colour));
            button->SetEnabled(slot.enabled != 0);
        }
    }
    const std::pair<QLatin1StringView, QLatin1StringView> sliders[] = {
        {kBrightness, kBrightnessValue}, {kSpeed, kSpeedValue}};
    // Runs parallel to `sliders`: index 0 is brightness and 1 is speed, so both arrays must keep
    // the same order.
    const int values[] = {m.brightness, m.speed};
    for (std::size_t i = 0; i < 2; ++i) {
        // Brings a stored value onto the slider's scale for display; the document keeps its own
        // value here.
        const int step = lightingStep(values[i]);
        if (auto* slider = ctx_.find<toolkit::SliderUI>(sliders[i].first)) {
            slider->SetMinValue(kLightingStepMin);
            slider->SetMaxValue(kLightingStepMax);
            slider->SetValue(step);
        }
        if (auto* label = ctx_.find<toolkit::LabelUI>(sliders[i].second)) {
            label->SetText(QString::number(step));
        }
    }
    for (int d = 0; d < static_cast<int>(kDirectionOptions.size()); ++d) {
        if (auto* option = ctx_.find<toolkit::OptionUI>(direction(d))) {
            // Each option is set or cleared by comparison, so a stored direction outside the table
            // matches none of them.
            option->Selected(d == m.direction, false);
        }
    }
}

void LightingPage::showVisibility() {
    const auto& entry = ctx_.device.feature->ledModes[static_cast<std::size_t>(editedMode_)];
    // A mode without an entry in the model's table leaves these controls as visible as they were.
    if (entry) {
        for (const ControlShown& c : lightingControls(*entry)) {
            if (toolkit::ControlUI* control = ctx_.find(QString::fromStdString(c.name))) {
                control->SetVisible(c.shown);
            }
        }
    }
    // A colour tile shows while its button or its box does.
    for (int n = 0; n < kColourSlotCount; ++n) {
        toolkit::ControlUI* tile = ctx_.find(member(kSlotTile, n));
        if (tile == nullptr) {
            continue;
        }
        const toolkit::ControlUI* button = ctx_.find(member(kSlotButton, n));
        const toolkit::ControlUI* box = ctx_.find(member(kSlotBox, n));
        // Reads the visibility set just above, so this loop has to come second. A missing button
        // or box counts as hidden.
        tile->SetVisible((button != nullptr && button->IsVisible()) ||
                         (box != nullptr && box->IsVisible()));
    }
}

void LightingPage::onModeSelected(toolkit::TNotifyUI& msg, int /*index*/) {
    if (refreshing_ || !ctx_.hasDevice()) {
        return;
    }
    // The message carries the chosen row, which is also the mode number.
    const auto mode = static_cast<int>(msg.wParam);
    // editable() is tested first, so selectLightingMode, which works on the document, is not
    // called at all while an apply runs.
    if (!ctx_.editable() ||
        !selectLightingMode(*ctx_.device.config, ctx_.profile(), *ctx_.device.feature, mode)) {
        show(); // the list goes back to the mode the document holds
        return;
    }
    // Must be set before show(), which reads the parameters of editedMode_; otherwise the previous
    // mode's values would be drawn.
    editedMode_ = mode;
    show();
    ctx_.requestApply(kLightingGroupWrite);
}

// Serves both sliders for drag and release. Each step is stored at once, but only the release
// requests a write, so a drag through many steps costs one request.
void LightingPage::stepChanged(Step step, bool released) {
    if (refreshing_ || !ctx_.hasDevice()) {
        return;
    }
    const bool brightness = step == Step::Brightness;
    auto* slider = ctx_.find<toolkit::SliderUI>(brightness ? kBrightness : kSpeed);
    if (slider == nullptr) {
        return;
    }
    if (!ctx_.editable()) {
        // While an apply runs the document stays as it is; the release shows it again.
        if (released) {
            show();
        }
        return;
    }
    const int value = lightingStep(slider->GetValue());
    // The knob is moved only when its position is not a valid step. At 0, the step is 1: the knob
    // goes to 1, the label reads "1" and the document stores 1.
    if (slider->GetValue() != value) {
        slider->SetValue(value);
    }
    LightingModeSettings& m = edited();
    (brightness ? m.brightness : m.speed) = value;
    if (auto* label = ctx_.find<toolkit::LabelUI>(brightness ? kBrightnessValue : kSpeedValue)) {
        label->SetText(QString::number(value));
    }
    if (released) {
        ctx_.requestApply(kLightingGroupWrite);
    }
}

void LightingPage::onBrightnessMoving(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    stepChanged(Step::Brightness, false);
}

void LightingPage::onBrightnessReleased(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    stepChanged(Step::Brightness, true);
}

void LightingPage::onSpeedMoving(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    stepChanged(Step::Speed, false);
}

void LightingPage::onSpeedReleased(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    stepChanged(Step::Speed, true);
}

void LightingPage::onSlotEnabled(toolkit::TNotifyUI& msg, int slot) {
    auto* box = toolkit::ControlCast<toolkit::CheckBoxUI>(msg.sender);
    if (refreshing_ || box == nullptr || !ctx_.hasDevice()) {
        return;
    }
    if (!ctx_.editable()) {
        show();
        return;
    }
    const SlotToggle toggle = setSlotEnabled(edited(), slot, box->GetCheck());
    // A refused change is answered by ticking the box again, so the page treats a refusal as a
    // failed switch-off. The colour button follows toggle.enabled in both cases, and no write is
    // requested after a refusal.
    if (toggle.refused) {
        box->SetCheck(true, false);
    }
    if (auto* button = ctx_.find(member(kSlotButton, slot))) {
        button->SetEnabled(toggle.enabled);
    }
    if (!toggle.refused) {
        ctx_.requestApply(kLightingGroupWrite);
    }
}

void LightingPage::onSlotColour(toolkit::TNotifyUI& /*msg*/, int slot) {
    if (refreshing_ || !ctx_.hasDevice()) {
        return;
    }
    // The target records profile and mode as they are now, so the colour confirmed later still
    // reaches this slot if the page has moved on.
    ctx_.pickColour({ColourTarget::Kind::LightingSlot, ctx_.profile(), editedMode_, slot},
                    edited().colours[static_cast<std::size_t>(slot)].colour);
}

void LightingPage::onDirection(toolkit::TNotifyUI& msg, int /*index*/) {
    auto* option = toolkit::ControlCast<toolkit::OptionUI>(msg.sender);
    // An option that is not selected is ignored, so only the newly chosen direction is stored.
    if (refreshing_ || option == nullptr || !option->IsSelected() || !ctx_.hasDevice()) {
        return;
    }
    if (!ctx_.editable()) {
        show();
        return;
    }
    // The sender is identified by name; its position in kDirectionOptions is the value stored. A
    // name outside the table changes nothing.
    const QString name = option->GetName();
    for (int d = 0; d < static_cast<int>(kDirectionOptions.size()); ++d) {
        if (name == direction(d)) {
            edited().direction = d;
            ctx_.requestApply(kLightingGroupWrite);
            return;
        }
    }
}

void LightingPage::colourPicked(const ColourTarget& target, std::uint32_t colour) {
    // All three numbers of the target index arrays below, so each is tested, and a target of
    // another kind is left to its own page.
    if (target.kind != ColourTarget::Kind::LightingSlot || !ctx_.hasDevice() ||
        target.profile < 0 || target.profile >= kProfileCount || target.mode < 0 ||
        target.mode >= kLightingModeCount || target.index < 0 || target.index >= kColourSlotCount) {
        return;
    }
    if (!ctx_.editable()) {
        show();
        return;
    }
    // Written through the target and not through edited(), because the shown profile or mode may
    // have changed while the picker was open.
    ctx_.device.config
        ->lighting[static_cast<std::size_t>(target.profile)][static_cast<std::size_t>(target.mode)]
        .colours[static_cast<std::size_t>(target.index)]
        .colour = colour;
    // Only a slot on screen is repainted. A colour picked for mode 2 while mode 5 is shown is
    // stored and requested, and appears when mode 2 is shown again.
    if (target.profile == ctx_.profile() && target.mode == editedMode_) {
        if (auto* button = ctx_.find<toolkit::ButtonUI>(member(kSlotButton, target.index))) {
            button->SetBkColor(opaque(colour));
        }
    }
    ctx_.requestApply(kLightingGroupWrite);
}

} // namespace glide::config::pages
