// The option messages (WM_SetSavePower .. WM_SetFastWheel, WM_SetPdTime): what the advanced
// page and the settings window tell the main window once they have written an advanced value
// to section Set of Set.ini. Each marks one advanced item dirty (none for power saving) and
// asks for an apply of its write group for the current profile (config/option_requests.h).
//
// Both senders post them to the main window, which sends each one at once when it can. While
// an apply runs or a profile switch waits to be written, it keeps them in PendingOptions
// instead, and sends them when both are over, one apply after the other: a change is never
// written to Set.ini and then lost on its way to the mouse. UI thread only.
#pragma once

#include "toolkit/ui_types.h"

#include <optional>
#include <vector>

namespace glide::app {

// The option messages that wait for the apply (or the profile switch) to end, oldest first.
class PendingOptions {
public:
    struct Kept {
        toolkit::MessageId id = 0;
        toolkit::WParam wParam = 0;
        toolkit::LParam lParam = 0;
    };
    // Keeps the message. One of the same id that waits already takes the new parameters and
    // keeps its place (Set.ini holds the newest value in any case).
    void keep(const Kept& message);
    // The oldest waiting message, no longer kept; nullopt when none waits.
    std::optional<Kept> take();
    [[nodiscard]] bool empty() const { return kept_.empty(); }

private:
    std::vector<Kept> kept_;
};

} // namespace glide::app
