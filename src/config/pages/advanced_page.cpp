/*
 * Connects the controls of the advanced settings with Set.ini and with the rapid-fire value of the
 * profile document. refresh() carries stored values to the controls, and the handlers listed in
 * routes() carry the user's changes back: store() writes the value and, once it is final, posts a
 * message to the main window. Rapid fire takes another path, changing the document in memory and
 * requesting an apply on release. While the page fills its own controls, refreshing_ is set, and
 * the handlers use it to ignore notifications that do not come from the user.
 */
#include "config/pages/advanced_page.h"

#include "device/window_messages.h"
#include "toolkit/edit.h"
#include "toolkit/label.h"
#include "toolkit/option.h"
#include "toolkit/slider.h"
#include "util/log.h"

namespace glide::config::pages {

namespace {

namespace notify = toolkit::notify;
using settings::SetKey;

constexpr QLatin1StringView kFireSlider{"btn_MouseAdv_FireCtrl"};
constexpr QLatin1StringView kFireLabel{"lab_MouseAdv_FireValue"};
constexpr QLatin1StringView kSystemSettings{"btn_MouseAdv_Sysproperties"};
constexpr QLatin1StringView kPowerSavingRow{"IntellSavePower_Ver"};
constexpr int kRapidFireGroup = 4;

QString name(std::string_view n) {
    return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

// Copies nothing, so the characters of `n` must outlive the view. routes() keeps such views in a
// static table, which means the control names must last as long as the program.
QLatin1StringView view(std::string_view n) {
    return QLatin1StringView(n.data(), static_cast<qsizetype>(n.size()));
}

// The member pointer chooses the column to search, so the same slider table can be searched by
// slider name or by edit name. Returns nullptr when no entry matches.
template <std::size_t N, class T>
const T* byName(const std::array<T, N>& table, std::string_view T::*field, const QString& sender) {
    for (const T& entry : table) {
        if (sender == view(entry.*field)) {
            return &entry;
        }
    }
    return nullptr;
}

// Motion options are recognised by the message they share, not by a list of keys: a setting given
// that message joins the group in onOption without a change here.
bool isMotionKey(SetKey key) {
    const AdvancedSetting* s = advancedSetting(key);
    return s != nullptr && s->message == device::msg::WM_SetRippleCtrl;
}

} // namespace

// Remembers how the skin set up the sensor rows and lift-off texts. This has to happen before the
// first showSensorRows(), which overwrites both. A row the skin lacks counts as hidden.
AdvancedPage::AdvancedPage(PageContext& context) : ctx_(context) {
    for (std::size_t i = 0; i < kSensorRows.size(); ++i) {
        const toolkit::ControlUI* row = ctx_.find(name(kSensorRows[i]));
        skinRows_[i] = row != nullptr && row->IsVisible();
    }
    for (std::size_t i = 0; i < kLiftOffOptions.size(); ++i) {
        if (const toolkit::ControlUI* option = ctx_.find(name(kLiftOffOptions[i]))) {
            skinLiftOffTexts_[i] = option->GetText();
            skinLiftOffTextIds_[i] = option->GetTextId();
        }
    }
}

// The table is built on the first call and shared by every later one, so it holds member functions
// and names but nothing of a particular page.
std::span<const NotifyRoute<AdvancedPage>> AdvancedPage::routes() {
    static const std::vector<NotifyRoute<AdvancedPage>> table = [] {
        std::vector<NotifyRoute<AdvancedPage>> t;
        for (const OptionControl& o : kOptionControls) {
            t.push_back({notify::SelectChanged, view(o.control), 0, &AdvancedPage::onOption});
        }
        for (const std::string_view o : kLiftOffOptions) {
            t.push_back({notify::SelectChanged, view(o), 0, &AdvancedPage::onLiftOff});
        }
        for (const SliderControl& s : kSliderControls) {
            // A moving slider stores its value without telling the main window; the release stores
            // it and tells. An edit finishes on Return and on losing the focus, so one entry can
            // reach onEditDone twice.
            t.push_back(
                {notify::MoveValueChanged, view(s.slider), 0, &AdvancedPage::onSliderMoving});
            t.push_back({notify::ValueChanged, view(s.slider), 0, &AdvancedPage::onSliderReleased});
            t.push_back({notify::Return, view(s.edit), 0, &AdvancedPage::onEditDone});
            t.push_back({notify::KillFocus, view(s.edit), 0, &AdvancedPage::onEditDone});
        }
        t.push_back({notify::MoveValueChanged, kFireSlider, 0, &AdvancedPage::onFireMoving});
        t.push_back({notify::ValueChanged, kFireSlider, 0, &AdvancedPage::onFireReleased});
        t.push_back({notify::Click, kSystemSettings, 0, &AdvancedPage::onSystemSettings});
        return t;
    }();
    return table;
}

bool AdvancedPage::Notify(toolkit::TNotifyUI& msg) {
    return dispatchNotify<AdvancedPage>(*this, routes(), msg);
}

// A stored value that normalValue changes is written back at once with `tell` false: Set.ini and
// the page then agree, and no message is posted for a correction the user did not make.
void AdvancedPage::refresh() {
    const Refreshing guard(refreshing_);
    const settings::AppSettings& set = ctx_.host.appSettings();
    for (const OptionControl& o : kOptionControls) {
        const int stored = set.value(o.key);
        // The pointer is used directly, so every key of the control tables needs an entry among
        // the advanced settings.
        const int shown = normalValue(*advancedSetting(o.key), stored, kSwitchRange);
        if (shown != stored) {
            store(o.key, shown, false);
        }
        if (auto* option = ctx_.find<toolkit::OptionUI>(name(o.control))) {
            option->Selected(shown != 0, false);
        }
    }
    const int lodStored = set.value(SetKey::LODHeight);
    const int lod = normalValue(*advancedSetting(SetKey::LODHeight), lodStored, kSwitchRange);
    if (lod != lodStored) {
        store(SetKey::LODHeight, lod, false);
    }
    // Zero selects the first option and any other value the second, the same mapping onLiftOff
    // uses when it stores the choice.
    if (auto* option = ctx_.find<toolkit::OptionUI>(name(kLiftOffOptions[lod != 0 ? 1 : 0]))) {
        option->Selected(true, false);
    }
    for (const SliderControl& s : kSliderControls) {
        const int stored = set.value(s.key);
        const int shown = normalValue(*advancedSetting(s.key), stored, rangeOf(s));
        if (shown != stored) {
            store(s.key, shown, false);
        }
        showSlider(s, shown);
    }
    showFire();
    showRows();
    if (auto* button = ctx_.find(kSystemSettings)) {
        // The button is visible only when one of the configured commands gives a program call, so
        // a click normally has something to start.
        button->SetVisible(systemSettings().has_value());
    }
}

void AdvancedPage::showRows() {
    if (auto* row = ctx_.find(kPowerSavingRow)) {
        // Without a device the power-saving row is shown; with one, its model decides. The sensor
        // rows below stay as they are when there is no device.
        row->SetVisible(!ctx_.hasDevice() || showsPowerSaving(ctx_.device.model));
    }
    if (ctx_.hasDevice()) {
        showSensorRows(ctx_.device.feature->sensorCode);
    }
}

void AdvancedPage::showSensorRows(int chip) {
    chip_ = chip;
    const SensorChip& rows = sensorChip(chip);
    for (std::size_t i = 0; i < kSensorRows.size(); ++i) {
        if (auto* row = ctx_.find(name(kSensorRows[i]))) {
            const RowShown shown = rows.rows[i];
            // Skin means the visibility saved by the constructor, not the present one. A row
            // hidden for one chip therefore returns to its first state when the next chip leaves
            // it to the skin.
            row->SetVisible(shown == RowShown::Skin ? skinRows_[i] : shown == RowShown::Shown);
        }
    }
    for (std::size_t i = 0; i < kLiftOffOptions.size(); ++i) {
        auto* option = ctx_.find(name(kLiftOffOptions[i]));
        if (option == nullptr) {
            continue;
        }
        // The chip's own texts are no language's: the option leaves its text id meanwhile.
        const std::string_view text = rows.liftOffTexts[i];
        // An empty chip text stands for the skin's own, so the saved id and text both come back
        // and replace what an earlier chip put there.
        option->SetTextId(text.empty() ? skinLiftOffTextIds_[i] : QString());
        option->SetText(text.empty() ? skinLiftOffTexts_[i] : name(text));
    }
}

// The first command that can be turned into a program call wins; the order of the list is the
// order of preference.
std::optional<util::ProgramCall> AdvancedPage::systemSettings() const {
    for (const std::string& command : ctx_.host.appSettings().mouseSettingsCommands()) {
        if (auto call = util::programCall(command)) {
            return call;
        }
    }
    return std::nullopt;
}

// Writes one value to Set.ini, then posts its message if `tell` is set and the page is neither
// refreshing nor loading. A failed write returns before the post, so the main window is not told
// of a value the file did not take.
void AdvancedPage::store(SetKey key, int value, bool tell) {
    std::string why;
    if (!ctx_.host.appSettings().setValue(key, value, &why)) {
        util::debugLog("Set.ini: %s was not written\n",
                       std::string(settings::setKeyName(key)).c_str());
        // The user's change is told as refused, and the page shows again what Set.ini (and
        // so the mouse) holds.
        if (tell && !refreshing_ && !ctx_.loading) {
            ctx_.host.showMessage(ctx_.host.mouseText(QStringLiteral("NotSaved"))
                                      .replace(QStringLiteral("%1"), QString::fromStdString(why)));
            // This cannot go round in circles: refresh() stores its corrections with `tell` false,
            // so another refused write is only logged.
            refresh();
        }
        return;
    }
    if (tell && !refreshing_ && !ctx_.loading) {
        const OptionMessage m = optionMessage(*advancedSetting(key), value);
        ctx_.host.postToMainWindow(m.id, m.wParam, m.lParam);
    }
}

void AdvancedPage::onOption(toolkit::TNotifyUI& msg, int /*index*/) {
    if (refreshing_) {
        return;
    }
    const OptionControl* control =
        byName(kOptionControls, &OptionControl::control, msg.senderName());
    auto* option = toolkit::ControlCast<toolkit::OptionUI>(msg.sender);
    if (control == nullptr || option == nullptr) {
        return;
    }
    if (!isMotionKey(control->key)) {
        store(control->key, option->IsSelected() ? 1 : 0, true);
        return;
    }
    // The four motion options travel in one byte: all four are written, then told once.
    for (const OptionControl& o : kOptionControls) {
        if (!isMotionKey(o.key)) {
            continue;
        }
        const auto* box = ctx_.find<toolkit::OptionUI>(name(o.control));
        // A motion option the skin has no box for keeps its stored value, so it is not switched
        // off by a click on one of the others.
        const int value =
            box != nullptr ? (box->IsSelected() ? 1 : 0) : ctx_.host.appSettings().value(o.key);
        // Only the key that was clicked tells, so one click posts at most one message however many
        // keys are written.
        store(o.key, value, o.key == control->key);
    }
}

void AdvancedPage::onLiftOff(toolkit::TNotifyUI& msg, int /*index*/) {
    auto* option = toolkit::ControlCast<toolkit::OptionUI>(msg.sender);
    if (refreshing_ || option == nullptr || !option->IsSelected()) {
        return; // the option of the group that was left
    }
    // Only the newly selected option gets this far, so its name alone settles the value: 1 for the
    // second option, 0 otherwise.
    const int value = msg.senderName() == view(kLiftOffOptions[1]) ? 1 : 0;
    store(SetKey::LODHeight, value, true);
}

void AdvancedPage::onSliderMoving(toolkit::TNotifyUI& msg, int /*index*/) {
    if (const auto* s = byName(kSliderControls, &SliderControl::slider, msg.senderName())) {
        if (const auto* slider = toolkit::ControlCast<toolkit::SliderUI>(msg.sender)) {
            sliderChanged(*s, slider->GetValue(), false);
        }
    }
}

void AdvancedPage::onSliderReleased(toolkit::TNotifyUI& msg, int /*index*/) {
    if (const auto* s = byName(kSliderControls, &SliderControl::slider, msg.senderName())) {
        if (const auto* slider = toolkit::ControlCast<toolkit::SliderUI>(msg.sender)) {
            sliderChanged(*s, slider->GetValue(), true);
        }
    }
}

void AdvancedPage::onEditDone(toolkit::TNotifyUI& msg, int /*index*/) {
    const auto* s = byName(kSliderControls, &SliderControl::edit, msg.senderName());
    if (s == nullptr || refreshing_) {
        return;
    }
    // The stored value is normalised as in refresh(), so the typed number is compared with what
    // the page shows and not with a raw value outside the range.
    const int current =
        normalValue(*advancedSetting(s->key), ctx_.host.appSettings().value(s->key), rangeOf(*s));
    const std::optional<int> typed = typedValue(msg.sender->GetText().toStdString(), rangeOf(*s));
    // Text that holds no number, or the value again (Enter, then the focus leaves): the value
    // stays and is shown again.
    if (!typed || *typed == current) {
        showSlider(*s, current);
        return;
    }
    sliderChanged(*s, *typed, true);
}

void AdvancedPage::sliderChanged(const SliderControl& slider, int value, bool released) {
    if (refreshing_) {
        return;
    }
    // With a range of 1 to 10, a value of 12 is kept as 10, and that is what is both shown and
    // stored.
    const int kept = rangeOf(slider).clamp(value);
    // Shown before it is stored: if the write of a released value is refused, store() calls
    // refresh(), which must come last to put the old value back.
    showSlider(slider, kept);
    store(slider.key, kept, released);
}

// Keeps slider, edit and label on one number, whichever of them the change came from; a control
// the skin lacks is passed over. The guard keeps the handlers from treating these updates as new
// input.
void AdvancedPage::showSlider(const SliderControl& s, int value) {
    const Refreshing guard(refreshing_);
    const QString text = QString::number(value);
    if (auto* slider = ctx_.find<toolkit::SliderUI>(name(s.slider))) {
        slider->SetValue(value);
    }
    if (auto* edit = ctx_.find(name(s.edit))) {
        edit->SetText(text);
    }
    if (auto* label = ctx_.find(name(s.label))) {
        label->SetText(text);
    }
}

// The limits of the skin's slider take precedence over the table's range, which serves only when
// there is no slider. Clamping, reading typed text and normalising stored values all use this
// result.
ValueRange AdvancedPage::rangeOf(const SliderControl& s) const {
    if (const auto* slider = ctx_.find<toolkit::SliderUI>(name(s.slider))) {
        return {slider->GetMinValue(), slider->GetMaxValue()};
    }
    return advancedSetting(s.key)->range;
}

void AdvancedPage::onFireMoving(toolkit::TNotifyUI& msg, int /*index*/) {
    if (const auto* slider = toolkit::ControlCast<toolkit::SliderUI>(msg.sender)) {
        fireChanged(slider->GetValue(), false);
    }
}

void AdvancedPage::onFireReleased(toolkit::TNotifyUI& msg, int /*index*/) {
    if (const auto* slider = toolkit::ControlCast<toolkit::SliderUI>(msg.sender)) {
        fireChanged(slider->GetValue(), true);
    }
}

void AdvancedPage::fireChanged(int value, bool released) {
    if (refreshing_) {
        return;
    }
    // The apply thread owns the document meanwhile: the slider shows the document again.
    if (!ctx_.editable()) {
        showFire();
        return;
    }
    // The document changes with each step of a drag, but only in memory; the apply waits for the
    // release.
    ctx_.profileSettings().fireValue = rapidFireValue(value);
    showFire();
    if (released && !ctx_.loading && !ctx_.flags.pageChangePending.load()) {
        // The flag is set before the request, so that it is already there when the apply thread
        // takes the request up.
        ctx_.flags.fireChanged.store(true);
        ctx_.requestApply(kRapidFireGroup);
    }
}

void AdvancedPage::showFire() {
    if (!ctx_.hasDevice()) {
        return;
    }
    const Refreshing guard(refreshing_);
    // The value is normalised for display only: unlike refresh() with Set.ini, nothing is written
    // back to the document.
    const int value = rapidFireValue(ctx_.profileSettings().fireValue);
    if (auto* slider = ctx_.find<toolkit::SliderUI>(kFireSlider)) {
        slider->SetValue(value);
    }
    if (auto* label = ctx_.find(kFireLabel)) {
        label->SetText(QString::number(value));
    }
}

// The command is looked up again at the click, so a list that has changed since the last refresh()
// is followed. With no usable command nothing happens, and a program that fails to start is only
// logged.
void AdvancedPage::onSystemSettings(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    if (const auto call = systemSettings()) {
        if (!ctx_.host.startProgram(*call)) {
            util::debugLog("the mouse settings %s did not start\n", call->program.c_str());
        }
    }
}

} // namespace glide::config::pages
