#include "config/pages/config_menu.h"

#include "config/config_files.h"
#include "util/log.h"

#include <array>

namespace glide::config::pages {

namespace {

namespace notify = toolkit::notify;

constexpr QLatin1StringView kMoreButton{"btn_Mouse_More"};
constexpr QLatin1StringView kMenuClick{"MyMenuClick"};
constexpr QLatin1StringView kMenuFile{"mouse_exmenu.xml"};

} // namespace

std::string safeFileName(std::string_view name) {
    std::string safe;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        const bool unsafe = u < 0x20 || u == 0x7F ||
                            std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        safe.push_back(unsafe ? '_' : c);
    }
    return safe.empty() ? std::string("Mouse") : safe;
}

std::filesystem::path withMouseConfigExtension(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (name.size() >= kMouseConfigExtension.size() &&
        name.compare(name.size() - kMouseConfigExtension.size(), kMouseConfigExtension.size(),
                     kMouseConfigExtension) == 0) {
        return path;
    }
    return path.parent_path() / (name + std::string(kMouseConfigExtension));
}

std::span<const NotifyRoute<ConfigMenu>> ConfigMenu::routes() {
    static constexpr std::array<NotifyRoute<ConfigMenu>, 2> kRoutes{{
        {notify::Click, kMoreButton, 0, &ConfigMenu::onMore},
        {kMenuClick, {}, kAnySender, &ConfigMenu::onMenu},
    }};
    return kRoutes;
}

bool ConfigMenu::Notify(toolkit::TNotifyUI& msg) {
    if (msg.type == kMenuClick) {
        const QString* item = std::any_cast<QString>(&msg.payload);
        if (item == nullptr || (*item != u"Import" && *item != u"Export" && *item != u"Reset")) {
            return false;
        }
    }
    return dispatchNotify<ConfigMenu>(*this, routes(), msg);
}

void ConfigMenu::onMore(toolkit::TNotifyUI& msg, int /*index*/) {
    if (ctx_.flags.keysOnly.load() || msg.sender == nullptr) {
        return; // a macro download is on its way
    }
    // The menu opens over the button from its leading corner: the top right one right to left,
    // where menus open to the left of their point.
    const QRect button = msg.sender->rect();
    const QPoint corner = msg.sender->isRightToLeft() ? button.topRight() : button.topLeft();
    ctx_.host.openMenu(kMenuFile, msg.sender->mapTo(msg.sender->window(), corner));
}

void ConfigMenu::onMenu(toolkit::TNotifyUI& msg, int /*index*/) {
    const QString item = *std::any_cast<QString>(&msg.payload);
    if (item == u"Export") {
        exportConfig();
    } else if (item == u"Import") {
        importConfig();
    } else {
        resetConfig();
    }
}

bool ConfigMenu::refused() {
    if (!ctx_.hasDevice()) {
        return true;
    }
    if (ctx_.flags.applyBusy.load()) {
        ctx_.host.showMessage(ctx_.host.mouseText(QStringLiteral("ConfigBusy")));
        return true;
    }
    return false;
}

void ConfigMenu::showFailure(const macros::FileResult& result) {
    ctx_.host.showMessage(ctx_.host.mouseText(QStringLiteral("ConfigFailed")) + u'\n' +
                          QString::fromStdString(result.message));
}

void ConfigMenu::exportConfig() {
    if (refused()) {
        return;
    }
    const std::string name = ctx_.device.displayName;
    const QString proposed =
        QString::fromStdString(safeFileName(name) + std::string(kMouseConfigExtension));
    const auto chosen = ctx_.host.chooseConfigFile(true, proposed);
    if (!chosen || refused()) {
        return;
    }
    // The file is what gets exported: it takes what the pages show first.
    const macros::SaveOutcome saved = ctx_.device.config->save(mouseConfigFile(ctx_.device.folder));
    if (!saved.saved) {
        macros::FileResult failed;
        failed.status = macros::FileStatus::WriteFailed;
        failed.message = saved.error;
        showFailure(failed);
        return;
    }
    const macros::FileResult result =
        exportMouseConfig(ctx_.device.folder, name, withMouseConfigExtension(*chosen));
    if (!result.ok()) {
        showFailure(result);
    }
}

void ConfigMenu::importConfig() {
    if (refused()) {
        return;
    }
    const auto chosen = ctx_.host.chooseConfigFile(false, QString());
    if (!chosen || refused()) {
        return;
    }
    std::vector<std::string> names = ctx_.host.folderDeviceNames();
    if (names.empty()) {
        names.push_back(ctx_.device.displayName);
    }
    macros::FileResult result;
    for (const std::string& name : names) {
        result = importMouseConfig(ctx_.device.folder, name, *chosen);
        if (result.status != macros::FileStatus::NameMismatch) {
            break;
        }
    }
    if (result.status == macros::FileStatus::NameMismatch) {
        ctx_.host.showMessage(ctx_.host.mouseText(QStringLiteral("ConfigNameMismatch")));
        return;
    }
    if (!result.ok()) {
        showFailure(result);
        return;
    }
    ctx_.host.configReplaced(false);
}

void ConfigMenu::resetConfig() {
    if (refused()) {
        return;
    }
    const macros::FileResult result = resetMouseConfig(ctx_.device.folder, ctx_.host.appSettings(),
                                                       ctx_.device.config->currentProfile);
    if (!result.ok()) {
        showFailure(result);
        return;
    }
    ctx_.host.configReplaced(true);
}

} // namespace glide::config::pages
