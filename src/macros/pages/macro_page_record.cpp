// Recording a macro from the keyboard: the record button starts and stops it, the host's key
// input brings the keys (every readable keyboard, or the window's own keys), the recorder
// turns them into steps that the list shows as they come, and a stop stores them into the
// macro. The main window stops a recording too (leaving the page, no device, ...), and the
// recording ends by itself at the mouse's size limit and after five minutes.
#include "macros/macro_edit.h"
#include "macros/pages/loop_options.h"
#include "macros/pages/macro_page.h"
#include "macros/step_text.h"
#include "toolkit/edit.h"
#include "toolkit/list.h"
#include "toolkit/option.h"
#include "util/log.h"

namespace glide::macros::pages {

namespace {

constexpr QLatin1StringView kRecordButton{"btn_Macro_Record"};
// The loop option a recording takes when none is selected: a number of times.
constexpr std::size_t kNoLoopSelected = 2;

} // namespace

bool MacroPage::isRecordingNote(const toolkit::TNotifyUI& msg) {
    return msg.type == kRecordingKey ||
           (msg.type == toolkit::notify::SelectChanged && msg.senderName() == kRecordButton);
}

void MacroPage::onRecord(toolkit::TNotifyUI& msg, int /*index*/) {
    const auto* button = toolkit::ControlCast<toolkit::OptionUI>(msg.sender);
    if (recordSource_) {
        stopRecording(RecordStop::User);
    } else if (button != nullptr && button->IsSelected()) {
        startRecording();
    }
    showRecording(); // the check says whether a recording runs, whatever the click did
}

void MacroPage::startRecording() {
    storeRecording(); // one that waited for the library goes first
    const MacroEntry* entry = selectedEntry();
    if (entry == nullptr) {
        tip(QStringLiteral("SelMacro"));
        return;
    }
    if (!editable()) {
        return; // an apply reads the library: nothing can be stored now
    }
    recorder_.Start(entry->steps);
    showing_ = true;
    if (auto* list = find<toolkit::ListUI>("list_Macro_KeyDisplay")) {
        list->RemoveAll();
    }
    // The loop mode the recording keeps: the selected option's.
    std::size_t loop = kNoLoopSelected;
    for (std::size_t i = 0; i < kLoopOptions.size(); ++i) {
        const auto* o = toolkit::ControlCast<toolkit::OptionUI>(
            pm_->FindControl(QString(kLoopOptions[i].control)));
        if (o != nullptr && o->IsSelected()) {
            loop = i;
            break;
        }
    }
    recordLoop_ = kLoopOptions[loop].option;
    if (auto* o = toolkit::ControlCast<toolkit::OptionUI>(
            pm_->FindControl(QString(kLoopOptions[loop].control)))) {
        o->Selected(true, false);
    }
    if (auto* edit = find<toolkit::EditUI>("Edit_Macro_Time"); edit != nullptr && loop == 2) {
        edit->SetText(QStringLiteral("1"));
        edit->SetVisible(true);
        edit->SetEnabled(true);
    }
    showing_ = false;

    recordSource_ = host_.startKeyInput();
    host_.setRecordTimer(kRecordLimitMs, [this] { stopRecording(RecordStop::TimeUp); });
    if (auto* temp = find("btn_Macro_Temp")) {
        temp->SetFocus(); // typed keys reach no control of the page
    }
}

void MacroPage::stopRecording() {
    stopRecording(RecordStop::User);
}

void MacroPage::stopRecording(RecordStop reason) {
    if (!recordSource_) {
        return;
    }
    recordSource_.reset();
    host_.stopKeyInput();
    host_.setRecordTimer(0, {});
    if (std::optional<MacroSteps> steps = recorder_.Finish()) {
        const MacroEntry* entry = selectedEntry();
        finished_ = FinishedRecording{
            groupGuid_, group_, macro_, entry != nullptr ? entry->guid : "", *steps, recordLoop_};
        storeRecording();
    }
    showRecording();
    showSteps();
    showLoopMode();
    if (reason == RecordStop::Limit) {
        tip(QStringLiteral("RecordWarn"));
    } else if (reason == RecordStop::TimeUp) {
        tip(QStringLiteral("RecordTimeUp"));
    }
}

void MacroPage::storeRecording() {
    if (!finished_ || host_.libraryInUse()) {
        return; // an apply reads the library: stored when it has ended
    }
    const FinishedRecording f = std::move(*finished_);
    finished_.reset();
    // The macro it was made for, found again by its group's GUID and its place.
    const auto g = findGroup(library_.groups(), f.groupGuid, static_cast<std::size_t>(f.group));
    const auto m = static_cast<std::size_t>(f.macro);
    if (!g || f.macro < 0 || m >= library_.groups()[*g].macros.size() ||
        library_.groups()[*g].macros[m].guid != f.macroGuid) {
        util::debugLog("macro page: the recorded macro is gone; the recording is not stored\n");
        return;
    }
    MacroEntry entry = library_.groups()[*g].macros[m];
    entry.steps = f.steps;
    if (!accepted(library_.StoreMacro(*g, m, entry)) ||
        !accepted(library_.SetLoopMode(*g, m, f.loopOption, 1))) {
        return;
    }
    changed(static_cast<int>(*g), f.macro);
    if (static_cast<int>(*g) == group_ && f.macro == macro_ && !recordSource_) {
        showSteps();
        showLoopMode();
    }
}

void MacroPage::onRecordingKey(toolkit::TNotifyUI& msg, int /*index*/) {
    const auto* time = std::any_cast<std::int64_t>(&msg.payload);
    if (recordSource_ == RecordSource::WindowOnly && time != nullptr) {
        recordEvent(static_cast<int>(msg.wParam), static_cast<std::uint32_t>(msg.lParam), *time);
    }
}

void MacroPage::recordKey(const keys::KeyEvent& event) {
    const std::optional<std::uint32_t> scan = keys::recordedScan(event);
    if (recordSource_ == RecordSource::AllKeyboards && scan) {
        recordEvent(event.press ? kKeyDownMessage : kKeyUpMessage, *scan, event.timeMs);
    }
}

void MacroPage::recordEvent(int message, std::uint32_t scan, std::int64_t timeMs) {
    const RecordOutcome out = recorder_.OnKeyEvent(message, scan, timeMs, keys_);
    if (out.result == RecordResult::Error) {
        return;
    }
    if (out.result == RecordResult::Over) {
        stopRecording(RecordStop::Limit);
        return;
    }
    // The new row, and the pause that came before it on the row above.
    auto* list = find<toolkit::ListUI>("list_Macro_KeyDisplay");
    if (list == nullptr) {
        return;
    }
    const MacroSteps& steps = recorder_.steps();
    const int n = steps.num - 1;
    showing_ = true;
    if (n > 0) {
        if (toolkit::ControlUI* above = list->GetItemAt(n - 1)) {
            if (toolkit::ControlUI* delay = above->FindSubControl(QStringLiteral("delay"))) {
                delay->SetText(QString::fromStdString(stepRow(steps, n - 1, keys_).delayText));
            }
        }
    }
    if (appendStepRow(*list, steps, n)) {
        list->EnsureVisible(list->GetItemAt(n));
    }
    showing_ = false;
}

void MacroPage::showRecording() {
    showing_ = true;
    if (auto* button = find<toolkit::OptionUI>("btn_Macro_Record")) {
        button->Selected(recordSource_.has_value(), false);
    }
    if (toolkit::ControlUI* label = find("lab_Macro_RecordSource")) {
        label->SetVisible(recordSource_.has_value());
        if (recordSource_) {
            label->SetText(text(*recordSource_ == RecordSource::AllKeyboards ? "RecordAllKeyboards"
                                                                             : "RecordWindowOnly"));
        }
    }
    showing_ = false;
}

} // namespace glide::macros::pages
