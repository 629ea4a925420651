/*
 * Guards the pages' apply requests, ties the modal colour picker to the target its answer belongs
 * to, and reads the level number off a control name for dispatchNotify.
 */
#include "config/pages/page_context.h"

#include "config/pages/notify_table.h"
#include "device/window_messages.h"

namespace glide::config::pages {

// A refused request is dropped, not queued. A waiting profile switch refuses too, as its own
// request is posted directly to the host.
void PageContext::requestApply(int group) const {
    if (loading || !hasDevice() || flags.applyBusy.load() || flags.pageChangePending.load()) {
        return;
    }
    host.postToMainWindow(device::msg::WM_ApplyRequest, group, profile());
}

void PageContext::pickColour(const ColourTarget& target, std::uint32_t colour) {
    if (auto* temp = find(QStringLiteral("btn_Mouse_Temp"))) {
        temp->SetFocus();
    }
    // Set before the picker opens, because the answer arrives while openColourPicker is still
    // running; the reset afterwards covers a cancel.
    colourTarget_ = target;
    host.openColourPicker(colour & 0xFFFFFFU);
    colourTarget_ = {};
}

std::optional<int> familyIndex(QStringView name, QLatin1StringView prefix, int count) {
    if (!name.startsWith(prefix) || name.size() == prefix.size() ||
        name.size() > prefix.size() + 3) {
        return std::nullopt;
    }
    const QStringView digits = name.mid(prefix.size());
    // One spelling per number: with count 8, "7" gives 7, while "07" and "8" give nothing. At most
    // three digits get this far, so value cannot overflow.
    if (digits.size() > 1 && digits.front() == u'0') {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value >= count) {
        return std::nullopt;
    }
    return value;
}

} // namespace glide::config::pages
