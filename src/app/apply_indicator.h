// What the main window shows of the applies. While one runs: a full write lays the overlay
// over the window with its turning ring and "Writing to the mouse..."; a partial one turns
// the small ring below the pages beside the same words. Once it ended the row says for a few
// seconds that the mouse has the change, or what did not reach it. UI thread only.
#pragma once

#include <QString>

namespace glide::toolkit {
class WindowImplBase;
}
namespace glide::ui {
struct LanguageTables;
}

namespace glide::app {

class ApplyIndicator {
public:
    // The window timer that ends the note.
    static constexpr int kNoteTimer = 12;
    static constexpr int kDoneNoteMs = 3000;
    static constexpr int kFailedNoteMs = 8000;

    // `language` is the window's own table, read at each change.
    ApplyIndicator(toolkit::WindowImplBase& window, const ui::LanguageTables& language)
        : window_(window), language_(language) {}

    // An apply runs: over the whole window (`full`) or in the row below the pages.
    void busy(bool full);
    // The apply ended: the overlay and rings go; when it wrote something (`changed`), the note
    // says the mouse has the change.
    void done(bool changed);
    // What the apply did not do (replaces the "done" note).
    void failed(const QString& reason);
    // WM_TIMER of kNoteTimer: the note goes. False for any other timer.
    bool onTimer(int id);
    // The words of the row below the pages (empty while it shows nothing).
    [[nodiscard]] QString note() const;

private:
    void show(const char* name, bool visible) const;
    void setNote(const QString& text, int forMs);
    [[nodiscard]] QString text(const char* key, const char* fallback) const;

    toolkit::WindowImplBase& window_;
    const ui::LanguageTables& language_;
};

} // namespace glide::app
