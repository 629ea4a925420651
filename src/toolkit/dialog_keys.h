// The keys of a dialog-like window: Enter (main or keypad) confirms, Escape cancels. A window
// maps them to its own buttons and presses the first of them that is shown and enabled, as a
// click would; Enter on a button chosen with Tab presses that button. UI thread only.
#pragma once

#include "toolkit/paint_manager.h"
#include "toolkit/ui_types.h"

#include <initializer_list>

namespace glide::toolkit {

enum class DialogKey { None, Confirm, Cancel };

// Which dialog key a message is: a key-down of Enter or Escape; None for anything else.
[[nodiscard]] DialogKey dialogKey(const WindowMessage& msg);

// Sends "click" for the first control of `names` that exists, is visible and enabled.
// Returns whether one was clicked. The window may be gone afterwards.
bool clickFirstShown(PaintManagerUI& pm, std::initializer_list<const char*> names);

// Enter: a button that Tab moved to presses itself (the key goes on to it), any other focus
// presses the first of `names` that is shown (clickFirstShown). Returns whether the key was
// taken here.
bool confirmByKey(PaintManagerUI& pm, std::initializer_list<const char*> names);

} // namespace glide::toolkit
