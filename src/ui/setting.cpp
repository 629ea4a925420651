/*
 * Runs the settings window: it fills the controls from the host's settings, stores what the user
 * changes and tells the owner window by message. Control events enter through Notify(), which
 * deals with the window's start, drops selection changes while loading_ is set, offers the rest to
 * the application profile panel and then looks them up in the routes() table. InitWindow() has to
 * build the panel and the language rows before windowInit() selects among them. Closing takes two
 * steps: requestClose() tells the owner, and CloseNow() lets the close through.
 */
#include "ui/setting.h"

#include "config/pages/advanced_rules.h"
#include "config/pages/notify_table.h"
#include "device/window_messages.h"
#include "platform/autostart.h"
#include "toolkit/combo.h"
#include "toolkit/container.h"
#include "toolkit/dialog_keys.h"
#include "toolkit/edit.h"
#include "toolkit/label.h"
#include "toolkit/list.h"
#include "toolkit/option.h"
#include "toolkit/slider.h"
#include "ui/app_profile_panel.h"
#include "ui/fonts.h"
#include "ui/language_list.h"
#include "ui/popups/popups.h"
#include "ui/web_link.h"
#include "util/log.h"
#include "util/version.h"

#include <array>

#include <QWidget>

namespace glide::ui {

namespace {

namespace msg = device::msg;
namespace notify = toolkit::notify;
using config::pages::kNamePrefix;
using settings::SetKey;
using toolkit::CheckBoxUI;
using toolkit::ControlUI;
using toolkit::OptionUI;

// The two time rows: the slider, its edit and value label, the key and the message.
struct TimeRow {
    const char* slider;
    const char* edit;
    const char* value;
    SetKey key;
    toolkit::MessageId message;
};
// The order is tied to kSleepRow and kPdRow below. Swapping the entries alone would make the sleep
// handlers store and send the other row's value.
constexpr std::array<TimeRow, 2> kTimeRows{{
    {"Slider_Sleep_Time", "Edit_Sleep_Time", "Value_Sleep_Time", SetKey::SleepTime,
     msg::WM_SetSleepTime},
    {"Slider_PD_Time", "Edit_PD_Time", "Value_PD_Time", SetKey::PDTime, msg::WM_SetPdTime},
}};
constexpr int kSleepRow = 0;
constexpr int kPdRow = 1;

constexpr const char* kLanguageCombo = "btn_language";
constexpr const char* kLogonStart = "opt_automaticallyOpen";
constexpr const char* kStartHidden = "opt_automaticallyHide";
constexpr const char* kDpiPopup = "opt_dpipopck";
constexpr const char* kLowBattery = "Edit_LowBattery";
constexpr const char* kLightMode = "opt_lightmode";
constexpr const char* kChargeCount = "ChargeCntLabel";
constexpr const char* kLiftOffGroup = "LODHeight";
// What the charge count shows without an answer.
const QString kNoCount = QStringLiteral("\u2013");

// In the order of the tab's pages: entry 0 leads to selectPage(0), entry 1 to selectPage(1) and
// entry 2 to selectPage(2).
constexpr std::array<const char*, 3> kPages{"opt_routine", "opt_more", "opt_about"};

} // namespace

// The close option and the reminder flag are handed in and kept as members, because changes to
// them go to the owner by WM_CloseConfig and are not stored through the settings here.
Setting::Setting(toolkit::Toolkit& toolkit, SettingHost& host, int closeOption, int remind)
    : WindowImplBase(toolkit), host_(host), texts_(host.othersUI()), closeOption_(closeOption),
      remind_(remind) {
}

// Defined here because destroying the unique_ptr in apps_ needs the complete type of
// AppProfilePanel.
Setting::~Setting() = default;

// Maps a notification type and a control name to a handler. Rows with kNamePrefix stand for a
// family of names, so "LODHeight" covers LODHeight1 and LODHeight2. An edit is listed under both
// KillFocus and Return, so its handler has to bear being called twice for one input.
std::span<const Setting::Route> Setting::routes() {
    using L = QLatin1StringView;
    static const std::array<Route, 28> kRoutes{{
        {notify::ItemSelect, L(kLanguageCombo), 0, &Setting::onLanguage},
        {notify::SelectChanged, L("intell_save_power"), 0, &Setting::onSavePower},
        {notify::SelectChanged, L("StraightLineCorrection"), 0, &Setting::onMotion},
        {notify::SelectChanged, L("RippleControlEn"), 0, &Setting::onMotion},
        {notify::SelectChanged, L(kLiftOffGroup), kNamePrefix, &Setting::onLiftOff},
        {notify::SelectChanged, L(kLogonStart), 0, &Setting::onLogonStart},
        {notify::SelectChanged, L(kStartHidden), 0, &Setting::onStartHidden},
        {notify::SelectChanged, L(kDpiPopup), 0, &Setting::onDpiPopup},
        {notify::SelectChanged, L(kLightMode), 0, &Setting::onLightMode},
        {notify::SelectChanged, L("RemindAgain"), 0, &Setting::onRemindAgain},
        {notify::MoveValueChanged, L("Slider_Sleep_Time"), 0, &Setting::onSleepMoving},
        {notify::ValueChanged, L("Slider_Sleep_Time"), 0, &Setting::onSleepReleased},
        {notify::KillFocus, L("Edit_Sleep_Time"), 0, &Setting::onSleepEdit},
        {notify::Return, L("Edit_Sleep_Time"), 0, &Setting::onSleepEdit},
        {notify::MoveValueChanged, L("Slider_PD_Time"), 0, &Setting::onPdMoving},
        {notify::ValueChanged, L("Slider_PD_Time"), 0, &Setting::onPdReleased},
        {notify::KillFocus, L("Edit_PD_Time"), 0, &Setting::onPdEdit},
        {notify::Return, L("Edit_PD_Time"), 0, &Setting::onPdEdit},
        {notify::KillFocus, L(kLowBattery), 0, &Setting::onLowBatteryEdit},
        {notify::Return, L(kLowBattery), 0, &Setting::onLowBatteryEdit},
        {notify::Click, L("btn_close"), 0, &Setting::onClose},
        {notify::Click, L("Minimize"), 0, &Setting::onMinimize},
        {notify::Click, L("Exit"), 0, &Setting::onExit},
        {notify::Click, L(kPages[0]), 0, &Setting::onRoutinePage},
        {notify::Click, L(kPages[1]), 0, &Setting::onMorePage},
        {notify::Click, L(kPages[2]), 0, &Setting::onAboutPage},
        {notify::Click, L("link_"), kNamePrefix, &Setting::onLink},
        {notify::Click, L("btn_update"), 0, &Setting::onUpdate},
    }};
    // The count repeats the array's size. A new route needs both numbers raised: with only the
    // array enlarged, the last row would be missing from the span.
    return std::span<const Route>(kRoutes).first(28);
}

// --- set-up ----------------------------------------------------------------------------------

void Setting::InitWindow() {
    auto* combo = toolkit::ControlCast<toolkit::ComboUI>(GetPaintManager().FindControl(
        QLatin1String(kLanguageCombo)));
    if (combo != nullptr) {
        // The languages whose file is present, each in its own name.
        combo->RemoveAll();
        for (const LanguageChoice& l : availableLanguages(host_.programFolder())) {
            auto* row = new toolkit::ListLabelElementUI;
            // The name is the key of the row: onLanguage() sends it to the owner and
            // showLanguage() searches for it. The text is for display.
            row->SetName(l.name);
            row->SetText(l.ownName);
            combo->Add(row);
        }
    }
    if (ControlUI* product = GetPaintManager().FindControl(QStringLiteral("setting_product"))) {
        product->SetText(host_.productName());
    }
    // Has to exist before reloadTexts(), which ends by showing the panel with the current texts.
    apps_ = std::make_unique<AppProfilePanel>(GetPaintManager(), texts_,
                                              host_.appSettings().file(), host_.appProfiles());
    reloadTexts();
}

// Used at start and again after a language change. texts_ must already hold the wanted language,
// because the toolkit's reload asks this window for each text through QueryControlText(). The
// version line follows the reload, since it is put together here from a pattern and the program's
// version.
void Setting::reloadTexts() {
    setFontFace(GetPaintManager(), host_.fontName());
    toolkit::ResourceManager& resources = GetToolkit().GetResourceManager();
    resources.SetTextQueryInterface(this);
    resources.ReloadText();
    if (ControlUI* version = GetPaintManager().FindControl(QStringLiteral("setting_version"))) {
        const std::string_view v = util::programVersion();
        version->SetText(text("Setting_Version", "Version %1")
                             .arg(QString::fromLatin1(v.data(), static_cast<qsizetype>(v.size()))));
    }
    if (apps_) {
        apps_->show();
    }
    if (GetWidget() != nullptr) {
        GetWidget()->update();
    }
}

std::optional<QString> Setting::QueryControlText(const QString& id, const QString& /*type*/) {
    return texts_.find(id);
}

// Keys are read as Latin-1 and fallbacks as UTF-8, so a fallback may hold characters beyond ASCII
// while a key should not.
QString Setting::text(const char* key, const char* fallback) const {
    return texts_.text(QLatin1String(key), QString::fromUtf8(fallback));
}

void Setting::windowInit() {
    // While this is set, Notify() drops SelectChanged. Otherwise filling a box could run its
    // handler, which would store the value again and send it to the owner as if the user had
    // chosen it.
    loading_ = true;
    showSensorRows(host_.sensorCode());
    settings::AppSettings& s = host_.appSettings();
    if (ControlUI* dot = GetPaintManager().FindControl(QStringLiteral("setting_red_point"))) {
        dot->SetVisible(false);
    }
    showLanguage();
    showStartOptions();
    const auto check = [this](const char* name, bool on) {
        if (auto* box = toolkit::ControlCast<OptionUI>(
                GetPaintManager().FindControl(QLatin1String(name)))) {
            box->Selected(on, false);
        }
    };
    check("intell_save_power", s.value(SetKey::SavePowerSelect) != 0);
    check(kLightMode, s.value(SetKey::OverallLightControlEn) != 0);
    for (int row = 0; row < static_cast<int>(kTimeRows.size()); ++row) {
        // What is shown is what Set.ini holds and the mouse gets: a value outside the range
        // is written back clamped.
        const int stored = s.value(kTimeRows[static_cast<std::size_t>(row)].key);
        // storedTime() is already clamped, so a difference from the raw value means that Set.ini
        // held something out of range.
        const int shown = storedTime(row);
        if (shown != stored) {
            s.setValue(kTimeRows[static_cast<std::size_t>(row)].key, shown);
        }
        showTime(row, shown);
    }
    check("StraightLineCorrection", s.value(SetKey::StraightLineCorrectEn) != 0);
    check("RippleControlEn", s.value(SetKey::RippleCtrlEn) != 0);
    // The value 1 stands for the second option; any other value, even one outside 0 and 1, shows
    // the first. onLiftOff() stores the same numbers.
    check(s.value(SetKey::LODHeight) == 1 ? "LODHeight2" : "LODHeight1", true);
    askChargeCount();
    loading_ = false;
    check(closeOption_ != 0 ? "Exit" : "Minimize", true);
    check("RemindAgain", remind_ != 0);
    showLinks();
}

// Fits the page to the sensor. chip.rows runs parallel to kSensorRows and chip.liftOffTexts to
// kLiftOffOptions, so the same index must mean the same row in both. A row marked Skin keeps the
// visibility the skin gave it, Shown makes it visible and any other mark hides it. An empty text
// leaves the option's wording alone.
void Setting::showSensorRows(int sensorCode) {
    namespace rules = config::pages;
    const rules::SensorChip& chip =
        rules::sensorChip(sensorCode, rules::kSettingSensorChips, rules::kSkinRows);
    for (std::size_t i = 0; i < rules::kSensorRows.size(); ++i) {
        const std::string_view name = rules::kSensorRows[i];
        ControlUI* row = GetPaintManager().FindControl(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        if (row != nullptr && chip.rows[i] != rules::RowShown::Skin) {
            row->SetVisible(chip.rows[i] == rules::RowShown::Shown);
        }
    }
    for (std::size_t i = 0; i < chip.liftOffTexts.size(); ++i) {
        const std::string_view t = chip.liftOffTexts[i];
        const std::string_view name = rules::kLiftOffOptions[i];
        ControlUI* option = GetPaintManager().FindControl(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        if (option != nullptr && !t.empty()) {
            // This method does not run again after a language change, so an id left on the option
            // would let the next reload replace the sensor's text.
            option->SetTextId({}); // the sensor's own text, in every language
            option->SetText(QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size())));
        }
    }
}

void Setting::showLanguage() {
    auto* combo = toolkit::ControlCast<toolkit::ComboUI>(
        GetPaintManager().FindControl(QLatin1String(kLanguageCombo)));
    if (combo == nullptr) {
        return;
    }
    // The combo lists just the languages whose file is present, so the stored one may have no row.
    // The selection then stays as it was.
    const QString name = languageName(host_.appSettings().value(SetKey::Language));
    for (int i = 0; i < combo->GetCount(); ++i) {
        if (combo->GetItemAt(i)->GetName() == name) {
            combo->SelectItem(i, false, false);
            return;
        }
    }
}

void Setting::showStartOptions() {
    const settings::AppSettings& s = host_.appSettings();
    const bool logOn = s.value(SetKey::AutomaticallyOpenEn) != 0;
    toolkit::PaintManagerUI& pm = GetPaintManager();
    if (auto* open = toolkit::ControlCast<OptionUI>(pm.FindControl(QLatin1String(kLogonStart)))) {
        open->Selected(logOn, false);
    }
    if (auto* hide = toolkit::ControlCast<OptionUI>(pm.FindControl(QLatin1String(kStartHidden)))) {
        hide->Selected(s.value(SetKey::AutomaticallyHideEn) != 0, false);
        // Starting hidden concerns the log-on entry, so the box can be used only while log-on
        // start is on. onLogonStart() keeps to the same rule when the user switches it.
        hide->SetEnabled(logOn);
    }
    if (auto* pop = toolkit::ControlCast<OptionUI>(pm.FindControl(QLatin1String(kDpiPopup)))) {
        pop->Selected(s.value(SetKey::DpiPopEn) != 0, false);
    }
    if (toolkit::ControlUI* low = pm.FindControl(QLatin1String(kLowBattery))) {
        low->SetText(QString::number(s.lowBatteryNotice()));
    }
}

void Setting::showLinks() {
    // A link shows only with an address Glide opens; the shipped Set.ini holds none.
    const settings::AppSettings& s = host_.appSettings();
    GetPaintManager().ForEachControl([&s](ControlUI& c) {
        if (c.GetName().startsWith(u"link_")) {
            // The control's name is also the key of its address. onLink() passes the same name on,
            // so what is shown here and what a click opens are looked up alike.
            c.SetVisible(settingsLink(s, c.GetName().toStdString()).has_value());
        }
    });
}

void Setting::askChargeCount() {
    // The dash goes in before the question is asked, so it cannot overwrite an answer. The count
    // arrives later as WM_ChargeCount at the window handle passed here; until then, or without an
    // answer, the dash stays.
    if (ControlUI* label = GetPaintManager().FindControl(QLatin1String(kChargeCount))) {
        label->SetText(kNoCount);
    }
    // A running apply owns the link: nothing is asked then, and the count stays unknown.
    if (!host_.applyFlags().applyBusy.load()) {
        host_.askChargeCount(GetHWND());
    }
}

// --- notifications ---------------------------------------------------------------------------

void Setting::Notify(toolkit::TNotifyUI& msg) {
    // Comes before the loading_ test and the panel, because windowInit() is what first brings the
    // controls in line with the settings.
    if (msg.type == notify::WindowInit) {
        windowInit();
        return;
    }
    // Only selection changes are held back during filling; other notifications still pass.
    if (loading_ && msg.type == notify::SelectChanged) {
        return;
    }
    // The panel has the first go, and true from it means the notification is used up. The routes
    // see only what it leaves.
    if (apps_ && apps_->notify(msg)) {
        return;
    }
    config::pages::dispatchNotify<Setting>(*this, routes(), msg);
}

toolkit::LResult Setting::HandleCustomMessage(const toolkit::WindowMessage& m, bool& handled) {
    handled = false;
    if (m.id == WM_ChargeCount) {
        handled = true;
        if (ControlUI* label = GetPaintManager().FindControl(QLatin1String(kChargeCount))) {
            // A nonzero wParam says that lParam holds a count. This keeps a real count of 0, shown
            // as "0", apart from no answer, shown as the dash.
            label->SetText(m.wParam != 0 ? QString::number(m.lParam) : kNoCount);
        }
        return 0;
    }
    // Once CloseNow() has set closeAllowed_, this branch is skipped and the message is left
    // unhandled, so that the window can go.
    if (m.id == toolkit::WM_CLOSE && !closeAllowed_) {
        // The window system's close: the way of "btn_close", so that the owner takes its
        // overlay away and its texts back.
        handled = true;
        requestClose();
        return 0;
    }
    if (toolkit::dialogKey(m) == toolkit::DialogKey::Cancel) {
        handled = true;
        requestClose();
    }
    return 0;
}

void Setting::CloseNow() {
    // Set before Close(), so that a WM_CLOSE arising from it is not turned back into another
    // request.
    closeAllowed_ = true;
    Close(0);
}

// The close button, the cancel key, the window system and the update button all end here. closing_
// lets just the first of them through, so the owner is told once. The notice is posted rather than
// sent, which lets the handler now running return before the owner acts on it. Without an owner
// nobody would call CloseNow(), so the window does it itself.
void Setting::requestClose() {
    if (closing_) {
        return;
    }
    closing_ = true;
    if (toolkit::WindowWnd* owner = GetOwner()) {
        owner->PostMessage(msg::WM_SettingClosed, 0, 0);
    } else {
        CloseNow();
    }
}

// Sends rather than posts: the owner has dealt with the message when this returns, and
// onLanguage() depends on that. Without an owner the message is dropped, while anything the caller
// has stored stays stored.
void Setting::sendToOwner(toolkit::MessageId id, toolkit::WParam wParam, toolkit::LParam lParam,
                          std::any payload) {
    if (toolkit::WindowWnd* owner = GetOwner()) {
        owner->SendMessage(id, wParam, lParam, std::move(payload));
    }
}

void Setting::onClose(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    requestClose();
}

void Setting::onUpdate(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    // Sent before the close is requested, so the owner handles the update first and the closing
    // notice after it.
    sendToOwner(msg::WM_StartUpdate, 1, 0);
    requestClose();
}

void Setting::onLanguage(toolkit::TNotifyUI& msg, int /*index*/) {
    auto* combo = toolkit::ControlCast<toolkit::ComboUI>(msg.sender);
    const ControlUI* row = combo != nullptr ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    if (row == nullptr) {
        return;
    }
    // The row's name identifies the language, not the text on display. othersUI() may be read
    // again only after this call, when the owner has switched.
    sendToOwner(msg::WM_LanguageSelected, 0, 0, row->GetName());
    // The main window has taken the language: this window's texts follow at once.
    texts_ = host_.othersUI();
    reloadTexts();
}

void Setting::onSavePower(toolkit::TNotifyUI& msg, int /*index*/) {
    const int on = msg.wParam != 0 ? 1 : 0;
    // Stored before the owner is told, so a handler that reads the settings finds the new value.
    host_.appSettings().setValue(SetKey::SavePowerSelect, on);
    sendToOwner(msg::WM_SetSavePower, static_cast<toolkit::WParam>(on), 0);
}

// Serves both boxes, because one message carries both states. Whichever box changed, both are read
// from the controls, stored and sent, the straight-line state in wParam and the ripple state in
// lParam. With the first on and the second off the owner gets 1 and 0. A missing box counts as 0.
void Setting::onMotion(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    const auto selected = [this](const char* name) {
        const auto* o =
            toolkit::ControlCast<OptionUI>(GetPaintManager().FindControl(QLatin1String(name)));
        return o != nullptr && o->IsSelected() ? 1 : 0;
    };
    const int straight = selected("StraightLineCorrection");
    const int ripple = selected("RippleControlEn");
    settings::AppSettings& s = host_.appSettings();
    s.setValue(SetKey::StraightLineCorrectEn, straight);
    s.setValue(SetKey::RippleCtrlEn, ripple);
    sendToOwner(msg::WM_SetRippleCtrl, static_cast<toolkit::WParam>(straight), ripple);
}

void Setting::onLiftOff(toolkit::TNotifyUI& msg, int /*index*/) {
    if (msg.wParam == 0) {
        return; // the option losing the selection; the one gaining it tells
    }
    const std::vector<OptionUI*> group =
        GetPaintManager().GetOptionGroup(QLatin1String(kLiftOffGroup));
    // The position in the group is the value stored and sent: 0 for the first option, 1 for the
    // second. The group must therefore list LODHeight1 before LODHeight2 to agree with
    // windowInit(). Options beyond the second are ignored.
    for (std::size_t i = 0; i < group.size() && i < 2; ++i) {
        if (group[i] == msg.sender) {
            host_.appSettings().setValue(SetKey::LODHeight, static_cast<int>(i));
            sendToOwner(msg::WM_SetLodHeight, i, 0);
            return;
        }
    }
}

// --- the time rows -----------------------------------------------------------------------------

config::pages::ValueRange Setting::timeRange(int row) const {
    const TimeRow& r = kTimeRows[static_cast<std::size_t>(row)];
    const auto* slider = toolkit::ControlCast<toolkit::SliderUI>(
        GetPaintManager().FindControl(QLatin1String(r.slider)));
    // Without a slider the range starts as 1 to 1. A slider whose maximum lies below its minimum,
    // say 10 and 5, is narrowed to 10 to 10 by the next statement, so that min never exceeds max.
    config::pages::ValueRange range{slider != nullptr ? slider->GetMinValue() : 1,
                                    slider != nullptr ? slider->GetMaxValue() : 1};
    range.max = std::max(range.min, range.max);
    // Either time also stays within the range of the rules (glidectl clamps with them too),
    // whatever the skin says.
    if (const config::pages::AdvancedSetting* limits = config::pages::advancedSetting(r.key)) {
        // The overlap of both ranges counts. If the slider ran from 1 to 60 and the rules from 5
        // to 30, the result would be 5 to 30. A slider from 40 to 60 would give 40 to 30, which is
        // empty, and then the rules' own range is taken whole. A missing slider under the same
        // rules gives 5 to 1 and ends the same way.
        const config::pages::ValueRange within{std::max(range.min, limits->range.min),
                                               std::min(range.max, limits->range.max)};
        range = within.min <= within.max ? within : limits->range;
    }
    return range;
}

// Clamps what it returns and leaves Set.ini alone; writing the clamped value back is left to
// windowInit().
int Setting::storedTime(int row) const {
    return timeRange(row).clamp(
        host_.appSettings().value(kTimeRows[static_cast<std::size_t>(row)].key));
}

// Gives the slider, the edit and the label the same number. It neither stores nor sends, so
// callers may also use it to put back an old value. Parts the skin lacks are skipped.
void Setting::showTime(int row, int value) {
    const TimeRow& r = kTimeRows[static_cast<std::size_t>(row)];
    toolkit::PaintManagerUI& pm = GetPaintManager();
    if (auto* slider = toolkit::ControlCast<toolkit::SliderUI>(pm.FindControl(
            QLatin1String(r.slider)))) {
        slider->SetValue(value);
    }
    for (const char* name : {r.edit, r.value}) {
        if (ControlUI* c = pm.FindControl(QLatin1String(name))) {
            c->SetText(QString::number(value));
        }
    }
}

void Setting::timeMoved(int row, bool released) {
    const TimeRow& r = kTimeRows[static_cast<std::size_t>(row)];
    const auto* slider =
        toolkit::ControlCast<toolkit::SliderUI>(GetPaintManager().FindControl(
            QLatin1String(r.slider)));
    if (slider == nullptr) {
        return;
    }
    // The slider's own range can be wider than the allowed one. Dragged to 50 where 30 is the
    // limit, it is set back to 30 and the number beside it follows.
    const int value = timeRange(row).clamp(slider->GetValue());
    showTime(row, value);
    host_.appSettings().setValue(r.key, value);
    // During a drag the value is shown and stored at every step, but the owner hears of it only on
    // release and so gets one message for the whole drag.
    if (released) {
        sendToOwner(r.message, static_cast<toolkit::WParam>(value), 0);
    }
}

void Setting::timeTyped(int row) {
    const TimeRow& r = kTimeRows[static_cast<std::size_t>(row)];
    const ControlUI* edit = GetPaintManager().FindControl(QLatin1String(r.edit));
    if (edit == nullptr) {
        return;
    }
    // Taken before anything changes: it is the value to return to when the input is no number, and
    // the one that tells below whether the input changed anything.
    const int stored = storedTime(row);
    const std::optional<int> typed =
        config::pages::typedValue(edit->GetText().toStdString(), timeRange(row));
    if (!typed) {
        showTime(row, stored); // not a number: the value stays
        return;
    }
    const int value = *typed;
    // Shown even when the value is unchanged, so that the edit holds the plain number in place of
    // whatever was typed.
    showTime(row, value);
    // Return stores and sends a new value; when the edit then loses the focus, the value equals
    // the stored one and is not sent again.
    if (value != stored) {
        host_.appSettings().setValue(r.key, value);
        sendToOwner(r.message, static_cast<toolkit::WParam>(value), 0);
    }
}

// The routes call member functions without a row argument, so each row has its own handlers, which
// just supply the row and whether the drag has ended.
void Setting::onSleepMoving(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    timeMoved(kSleepRow, false);
}

void Setting::onSleepReleased(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    timeMoved(kSleepRow, true);
}

void Setting::onSleepEdit(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    timeTyped(kSleepRow);
}

void Setting::onPdMoving(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    timeMoved(kPdRow, false);
}

void Setting::onPdReleased(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    timeMoved(kPdRow, true);
}

void Setting::onPdEdit(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    timeTyped(kPdRow);
}

// --- the general page ------------------------------------------------------------------------

void Setting::onLowBatteryEdit(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    toolkit::ControlUI* edit = GetPaintManager().FindControl(QLatin1String(kLowBattery));
    if (edit == nullptr) {
        return;
    }
    settings::AppSettings& s = host_.appSettings();
    bool number = false;
    // An empty text, letters or a number too large for int leave the flag false. The setting is
    // then untouched and the old value returns to the edit below.
    const int typed = edit->GetText().toInt(&number);
    if (number) {
        s.setLowBatteryNotice(typed); // 0..100
    }
    // Read back from the settings instead of using the typed number, so the edit shows what was
    // actually kept.
    edit->SetText(QString::number(s.lowBatteryNotice()));
}

void Setting::setClose(int option) {
    closeOption_ = option;
    for (const char* name : {"Minimize", "Exit"}) {
        if (auto* o = toolkit::ControlCast<OptionUI>(
                GetPaintManager().FindControl(QLatin1String(name)))) {
            // The first letter tells the two names apart. For option 1, "Minimize" compares false
            // with true and is cleared, while "Exit" compares true with true and is selected; for
            // option 0 it is the other way round.
            o->Selected((name[0] == 'E') == (option != 0), false);
        }
    }
    // WM_CloseConfig carries the close option in wParam and the reminder flag in lParam. The -1
    // marks the half that is not being changed.
    sendToOwner(msg::WM_CloseConfig, static_cast<toolkit::WParam>(option), -1);
}

void Setting::onMinimize(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    setClose(0);
}

void Setting::onExit(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    setClose(1);
}

void Setting::onRemindAgain(toolkit::TNotifyUI& msg, int /*index*/) {
    // Read once the box has changed: the flag is what the box shows.
    remind_ = msg.wParam != 0 ? 1 : 0;
    if (toolkit::WindowWnd* owner = GetOwner()) {
        // The counterpart of setClose(): here wParam holds the -1 and lParam the new flag. Being
        // posted, it reaches the owner after this notification has returned.
        owner->PostMessage(msg::WM_CloseConfig, static_cast<toolkit::WParam>(-1), remind_);
    }
}

void Setting::selectPage(int page) {
    if (auto* tab = toolkit::ControlCast<toolkit::TabLayoutUI>(
            GetPaintManager().FindControl(QStringLiteral("setting_tab")))) {
        tab->SelectItem(page, false);
    }
}

void Setting::onRoutinePage(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    // The language and start options are read afresh on each visit, under the same guard as in
    // windowInit(), so that the refresh does not count as the user's choice.
    loading_ = true;
    showLanguage();
    showStartOptions();
    loading_ = false;
    selectPage(0);
}

void Setting::onMorePage(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    if (auto* light = toolkit::ControlCast<OptionUI>(
            GetPaintManager().FindControl(QLatin1String(kLightMode)))) {
        // Read again on each visit, so the box follows a setting changed since the window was
        // filled.
        light->Selected(host_.appSettings().value(SetKey::OverallLightControlEn) != 0, false);
    }
    selectPage(1);
}

void Setting::onAboutPage(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    if (ControlUI* dot = GetPaintManager().FindControl(QStringLiteral("setting_about_red_point"))) {
        dot->SetVisible(false);
    }
    selectPage(2);
}

void Setting::onLogonStart(toolkit::TNotifyUI& msg, int /*index*/) {
    const bool on = msg.wParam != 0;
    settings::AppSettings& s = host_.appSettings();
    auto* open = toolkit::ControlCast<OptionUI>(msg.sender);
    auto* hide = toolkit::ControlCast<OptionUI>(
        GetPaintManager().FindControl(QLatin1String(kStartHidden)));
    // The entry records whether to start hidden, so the stored choice goes along when log-on start
    // is switched on. For switching off it is false.
    const bool hidden = on && s.value(SetKey::AutomaticallyHideEn) != 0;
    // The desktop entry is written first and the settings follow only on the answer 1. In the
    // other order a failure would leave Set.ini claiming an entry that was not written.
    if (host_.setLogonStart(on, hidden) != 1) {
        // Nothing changed on the desktop: the boxes and Set.ini stay as they were.
        if (open != nullptr) {
            // The box has already changed when the notification arrives, so going back means
            // selecting the opposite of the new state.
            open->Selected(!on, false);
        }
        showLogonFailure();
        return;
    }
    s.setValue(SetKey::AutomaticallyOpenEn, on ? 1 : 0);
    if (!on) {
        // Switching off also clears the hidden start, in the settings here and in its box below.
        // Switching on again later therefore begins with a visible start.
        s.setValue(SetKey::AutomaticallyHideEn, 0);
    }
    if (hide != nullptr) {
        hide->SetEnabled(on);
        if (!on) {
            hide->Selected(false, false);
        }
    }
    BringToTop();
}

void Setting::onStartHidden(toolkit::TNotifyUI& msg, int /*index*/) {
    const bool hidden = msg.wParam != 0;
    settings::AppSettings& s = host_.appSettings();
    // The entry exists only while log-on start is on: only then is it rewritten.
    if (s.value(SetKey::AutomaticallyOpenEn) != 0 && host_.setLogonStart(true, hidden) != 1) {
        if (auto* hide = toolkit::ControlCast<OptionUI>(msg.sender)) {
            // As in onLogonStart(), the box has already moved and is turned back, and the setting
            // below is not reached.
            hide->Selected(!hidden, false);
        }
        showLogonFailure();
        return;
    }
    s.setValue(SetKey::AutomaticallyHideEn, hidden ? 1 : 0);
    BringToTop();
}

// The result of setLogonStart() is not passed in, so the cause is worked out afterwards from the
// entry's name. The empty name is tested first to get its own message; a name that passes both
// tests leaves the folder as the thing to report.
void Setting::showLogonFailure() {
    const std::string name = host_.appSettings().softName();
    QString why;
    if (name.empty()) {
        why = text("Setting_LogonNoName",
                   "Start at log-on needs the name of its entry (SoftName in Set.ini).");
    } else if (!platform::isPlainEntryName(name)) {
        why = text("Setting_LogonBadName",
                   "The name of the log-on entry (SoftName in Set.ini) is not a plain file name.");
    } else {
        why = text("Setting_LogonNotWritten", "The log-on entry cannot be written in %1.")
                  .arg(QString::fromStdString(host_.autostartFolder().string()));
    }
    // The text goes in as an argument and not as the format, since a folder name in it may hold a
    // percent sign. The temporary UTF-8 bytes live until the call has ended.
    util::debugLog("log-on start: %s\n", why.toUtf8().constData());
    ShowInfoBox(this, text("Msg_Title", "Glide"), why, text("Msg_OK", "OK"));
}

void Setting::onDpiPopup(toolkit::TNotifyUI& msg, int /*index*/) {
    // This option and the light mode below are only stored; unlike onSavePower(), they send the
    // owner no message.
    host_.appSettings().setValue(SetKey::DpiPopEn, msg.wParam != 0 ? 1 : 0);
    BringToTop();
}

void Setting::onLightMode(toolkit::TNotifyUI& msg, int /*index*/) {
    host_.appSettings().setValue(SetKey::OverallLightControlEn, msg.wParam != 0 ? 1 : 0);
    BringToTop();
}

void Setting::onLink(toolkit::TNotifyUI& msg, int /*index*/) {
    // The address is looked up in the settings at the time of the click, and opening it is left to
    // the host.
    openSettingsLink(host_.appSettings(), msg.senderName().toStdString(),
                     [this](const QUrl& url) { return host_.openUrl(url); });
}

} // namespace glide::ui
