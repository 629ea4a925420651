/*
 * Shows the state of an apply by switching named controls of the window's skin. busy() picks
 * between two sets of controls by `full`, done() hides both again, and failed() leaves them alone
 * and only changes the note. The words go through setNote(), which sets the row and its timer
 * together. Controls are looked up by name at each call, so a control that is not found is
 * skipped.
 */
#include "app/apply_indicator.h"

#include "toolkit/control.h"
#include "toolkit/window_impl_base.h"
#include "ui/language.h"

namespace glide::app {

namespace {
constexpr const char* kSmallRing = "gif_vertical";
constexpr const char* kBar = "apply_progress";
constexpr const char* kNote = "apply_state";
constexpr const char* kRing = "ring";
constexpr const char* kRingText = "text_apply";
constexpr const char* kOverlay = "tranWnd";
constexpr const char* kPopupOverlay = "tranWnd_setting";
} // namespace

void ApplyIndicator::show(const char* name, bool visible) const {
    if (toolkit::ControlUI* c = window_.GetPaintManager().FindControl(QLatin1String(name))) {
        c->SetVisible(visible);
    }
}

QString ApplyIndicator::text(const char* key, const char* fallback) const {
    return language_.othersUI.text(QLatin1String(key), QString::fromUtf8(fallback));
}

void ApplyIndicator::setNote(const QString& words, int forMs) {
    if (toolkit::ControlUI* c = window_.GetPaintManager().FindControl(QLatin1String(kNote))) {
        c->SetText(words);
        c->SetVisible(!words.isEmpty());
    }
    // With 0 the words stay until the next change. The timer of an earlier note has to be killed
    // then, or a busy() within 3 seconds of a done() would lose its words early.
    if (forMs > 0) {
        window_.SetTimer(kNoteTimer, forMs);
    } else {
        window_.KillTimer(kNoteTimer);
    }
}

void ApplyIndicator::busy(bool full) {
    // One ring at a time: the overlay's over a full write (the row below is under it).
    show(kSmallRing, !full);
    show(kBar, !full);
    show(kRing, full);
    show(kRingText, full);
    if (full) {
        show(kPopupOverlay, false);
        show(kOverlay, true);
    }
    // A full write empties the row, since the overlay carries its own words.
    setNote(full ? QString() : text("ApplyRunning", "Writing to the mouse..."), 0);
}

void ApplyIndicator::done(bool changed) {
    for (const char* name : {kSmallRing, kBar, kRing, kRingText, kOverlay}) {
        show(name, false);
    }
    // An apply that only read the mouse (it held the profile already) has nothing to report.
    setNote(changed ? text("ApplyDone", "The mouse has the change.") : QString(),
            changed ? kDoneNoteMs : 0);
}

void ApplyIndicator::failed(const QString& reason) {
    setNote(reason, kFailedNoteMs);
}

bool ApplyIndicator::onTimer(int id) {
    if (id != kNoteTimer) {
        return false;
    }
    setNote({}, 0);
    return true;
}

// Reads the control itself, so a hidden or absent row gives an empty string.
QString ApplyIndicator::note() const {
    const toolkit::ControlUI* c = window_.GetPaintManager().FindControl(QLatin1String(kNote));
    return c != nullptr && c->IsVisible() ? c->GetText() : QString();
}

} // namespace glide::app
