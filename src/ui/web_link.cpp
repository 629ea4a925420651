/*
 * Turns a configured link into a URL that may be opened, and hands it to the caller's opener. The
 * key's address is read from the settings, then checked for scheme and host; a failure at either
 * step is logged and ends the chain before the opener is called.
 */
#include "ui/web_link.h"

#include "util/log.h"

#include <string>

namespace glide::ui {

std::optional<QUrl> webLink(const QString& text) {
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || (scheme != u"http" && scheme != u"https") ||
        url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

std::optional<QUrl> settingsLink(const settings::AppSettings& settings, std::string_view key) {
    const std::string address = settings.linkAddress(key);
    const std::string name(key);
    if (address.empty()) {
        util::debugLog("link %s: no address in Set.ini\n", name.c_str());
        return std::nullopt;
    }
    std::optional<QUrl> url = webLink(QString::fromStdString(address));
    if (!url) {
        util::debugLog("link %s: \"%s\" is not an http or https address; not opened\n",
                       name.c_str(), address.c_str());
    }
    return url;
}

bool openSettingsLink(const settings::AppSettings& settings, std::string_view key,
                      const std::function<bool(const QUrl&)>& open) {
    const std::optional<QUrl> url = settingsLink(settings, key);
    return url && open(*url);
}

} // namespace glide::ui
