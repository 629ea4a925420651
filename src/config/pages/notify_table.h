// The notification table of a page: each row names a notification type, a control (by its
// exact name, or a family of controls named by a prefix and a level number such as
// "chk_MouseAdv_PDIEn0".."chk_MouseAdv_PDIEn7") and the page's handler. A page hands every
// notification to dispatchNotify instead of comparing names in a chain. UI thread only.
#pragma once

#include "toolkit/ui_types.h"

#include <optional>
#include <span>
#include <utility>

#include <QLatin1StringView>
#include <QStringView>

namespace glide::config::pages {

// Sets a page's refreshing flag for the time of a refresh, so that the notifications the
// refresh raises are ignored; the flag's earlier value comes back at the end (refreshes nest).
class Refreshing {
public:
    explicit Refreshing(bool& flag) : flag_(flag), before_(std::exchange(flag, true)) {}
    ~Refreshing() { flag_ = before_; }
    Refreshing(const Refreshing&) = delete;
    Refreshing& operator=(const Refreshing&) = delete;

private:
    bool& flag_;
    bool before_;
};

// `count` of a row that takes the notification from any sender (or none).
inline constexpr int kAnySender = -1;
// `count` of a row that takes every sender whose name starts with the row's name.
inline constexpr int kNamePrefix = -2;

template <class Page> struct NotifyRoute {
    QLatin1StringView type;
    QLatin1StringView name; // the exact name, or the prefix of a family
    int count = 0; // 0: exact name; n: the prefix followed by 0..n-1 in decimal; kAnySender;
                   // kNamePrefix
    void (Page::*handler)(toolkit::TNotifyUI& msg, int index) = nullptr; // index -1: exact
};

// The number that follows `prefix` in `name` when it is plain decimal below `count`.
std::optional<int> familyIndex(QStringView name, QLatin1StringView prefix, int count);

// Calls the handler of the first row that matches the notification. Returns whether one did.
template <class Page>
bool dispatchNotify(Page& page, std::span<const NotifyRoute<Page>> table, toolkit::TNotifyUI& msg) {
    const QString sender = msg.senderName();
    for (const NotifyRoute<Page>& route : table) {
        if (msg.type != route.type) {
            continue;
        }
        if (route.count == kAnySender) {
            (page.*route.handler)(msg, -1);
            return true;
        }
        if (route.count == kNamePrefix) {
            if (sender.startsWith(route.name)) {
                (page.*route.handler)(msg, -1);
                return true;
            }
        } else if (route.count == 0) {
            if (sender == route.name) {
                (page.*route.handler)(msg, -1);
                return true;
            }
        } else if (const auto index = familyIndex(sender, route.name, route.count)) {
            (page.*route.handler)(msg, *index);
            return true;
        }
    }
    return false;
}

} // namespace glide::config::pages
