/*
 * Runs a modal window that shows versions and downloads files. InitWindow reads the local version
 * file and hides buttons that have no target; Notify sends clicks through the routes() table to
 * the handlers. A download goes from startTransfer to the host's worker, whose job posts a
 * TransferDone back to the window, and transferDone then frees the button and reports the outcome.
 * running_ links these steps: it is set once the worker accepts a job and cleared by the result or
 * by closing.
 */
#include "update/pages/soft_version.h"

#include "toolkit/control.h"
#include "toolkit/dialog_keys.h"
#include "update/pages/version_rules.h"
#include "update/updater_handover.h"
#include "util/log.h"

#include <array>

namespace glide::update::pages {

namespace {

namespace notify = toolkit::notify;

constexpr QLatin1StringView kClose{"closebtn"};
constexpr QLatin1StringView kOnline{"btn_Online"};
// startTransfer and transferDone name this button and the installer's again as literals, so a
// changed id must be changed there too.
constexpr QLatin1StringView kDownVersion{"btn_DownVersion"};
constexpr QLatin1StringView kIndexVersion{"btn_IndexVersion"};
constexpr QLatin1StringView kStartUpgrade{"btn_StartUpdata"};
constexpr QLatin1StringView kInstaller{"btn_TempBtn"};
constexpr QLatin1StringView kOpenDocument{"btn_OpenPdf"};
constexpr QLatin1StringView kVersionsLabel{"lab_IndexVersion"};
constexpr QLatin1StringView kStatusLabel{"lab_TransferState"};

constexpr std::chrono::hours kInstallerTimeout{2};

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A translated text with its "%s" filled in (never a printf format).
QString filled(const QString& format, const QString& value) {
    // The value is inserted as data, so a percent sign in a file name or an error text stays as it
    // is.
    const std::array<std::string, 1> values{value.toStdString()};
    return fromUtf8(fillPlaceholders(format.toStdString(), values));
}

} // namespace

SoftVersion::SoftVersion(toolkit::Toolkit& toolkit, SoftVersionHost& host)
    : WindowImplBase(toolkit), host_(host) {}

std::span<const SoftVersion::Route> SoftVersion::routes() {
    // Static, because the returned span refers to the array after the function has returned.
    static constexpr std::array<Route, 7> kRoutes{{
        {notify::Click, kClose, 0, &SoftVersion::onClose},
        {notify::Click, kOnline, 0, &SoftVersion::onOnline},
        {notify::Click, kDownVersion, 0, &SoftVersion::onDownVersion},
        {notify::Click, kIndexVersion, 0, &SoftVersion::onIndexVersion},
        {notify::Click, kStartUpgrade, 0, &SoftVersion::onStartUpgrade},
        {notify::Click, kInstaller, 0, &SoftVersion::onInstaller},
        {notify::Click, kOpenDocument, 0, &SoftVersion::onOpenDocument},
    }};
    return kRoutes;
}

void SoftVersion::InitWindow() {
    SetWindowText(text("SoftVersion_Title", "透明窗口演示"));
    host_.applyFonts(GetPaintManager());
    // The installed version is known from the start; the newest comes with the server's file.
    readLocal();
    // An empty local_ after a failed read hides the button, as does a version file without an
    // installer address.
    if (toolkit::ControlUI* installer = GetPaintManager().FindControl(kInstaller)) {
        installer->SetVisible(local_ && !local_->installerUrl.empty());
    }
    // The document's button shows only when there is a document to open.
    if (toolkit::ControlUI* document = GetPaintManager().FindControl(kOpenDocument)) {
        document->SetVisible(documentUrl(document->GetText()).has_value());
    }
    setStatus({});
}

void SoftVersion::Notify(toolkit::TNotifyUI& msg) {
    if (!config::pages::dispatchNotify<SoftVersion>(*this, routes(), msg)) {
        WindowImplBase::Notify(msg);
    }
}

toolkit::LResult SoftVersion::HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) {
    if (msg.id == WM_VersionTransferDone) {
        handled = true;
        // The pointer form of any_cast gives null for another payload type instead of throwing, so
        // such a message is dropped.
        if (const auto* done = std::any_cast<TransferDone>(&msg.payload)) {
            transferDone(*done);
        }
        return 0;
    }
    if (msg.id == toolkit::WM_CLOSE && running_ != 0) {
        host_.cancelTransfer(); // nothing partial is left: the download removes its temporary
        // Makes transferDone ignore a result that still arrives. The message is not marked as
        // handled here.
        running_ = 0;
    }
    if (toolkit::dialogKey(msg) == toolkit::DialogKey::Cancel) {
        handled = true;
        Close(0);
    }
    return 0;
}

std::optional<QString> SoftVersion::QueryControlText(const QString& id, const QString& /*type*/) {
    return host_.controlText(id);
}

toolkit::WindowImplBase* SoftVersion::box() const {
    // Asks the weak reference first, since box_.window is not cleared when the box goes away.
    return box_.alive.expired() ? nullptr : box_.window;
}

QString SoftVersion::text(const char* key, const char* fallback) const {
    return host_.text(QLatin1String(key), QString::fromUtf8(fallback));
}

void SoftVersion::say(const QString& message) {
    // Closes the previous box first, because box_ holds one box and would lose track of an open
    // one.
    if (toolkit::WindowImplBase* old = box()) {
        old->Close(0);
    }
    box_ = host_.showBox(*this, text("SoftVersion_BoxTitle", "提示框"), message);
}

void SoftVersion::setEnabled(const char* name, bool enabled) {
    if (toolkit::ControlUI* c = GetPaintManager().FindControl(QLatin1String(name))) {
        c->SetEnabled(enabled);
    }
}

void SoftVersion::setStatus(const QString& status) {
    if (toolkit::ControlUI* label = GetPaintManager().FindControl(kStatusLabel)) {
        label->SetText(status);
        label->SetVisible(!status.isEmpty());
    }
}

bool SoftVersion::readLocal() {
    // On failure local_ is emptied, while current_ and serverFileUrl_ keep their earlier values.
    local_ = readLocalVersion(host_.dataFolder());
    if (!local_) {
        return false;
    }
    current_ = local_->curVersion;
    serverFileUrl_ = local_->severCenterUrl;
    return true;
}

void SoftVersion::showLabel() {
    // The order is fixed, current before newest: "1.2" and "1.3" fill the fallback text as
    // 当前版本1.2，最新版本：1.3. A translation must keep that order.
    const std::array<std::string, 2> values{current_, newest_};
    const std::string format =
        text("SoftVersion_Versions", "当前版本%s，最新版本：%s").toStdString();
    if (toolkit::ControlUI* label = GetPaintManager().FindControl(kVersionsLabel)) {
        label->SetText(fromUtf8(fillPlaceholders(format, values)));
    }
}

void SoftVersion::onClose(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    Close(0);
}

void SoftVersion::onOnline(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    const OnlineAnswer answer = onlineAnswer(host_.internetReachable());
    say(text(answer.key, answer.fallback));
}

void SoftVersion::onDownVersion(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    // Reads the file again, so the address comes from what is on disk at the click.
    if (!readLocal()) {
        say(text("SoftVersion_NoLocal", "无法读取本机的版本文件（Version/LocalVersion.json）"));
        return;
    }
    startTransfer(VersionFile, serverFileUrl_);
}

void SoftVersion::onIndexVersion(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    // Reads the file saved by the download and makes no request. When that fails, newest_ keeps
    // its value and the label is shown all the same.
    if (auto newest = readServerVersion(host_.dataFolder())) {
        newest_ = std::move(*newest);
    } else {
        say(text("SoftVersion_NoFile", "文件不存在"));
    }
    showLabel();
}

void SoftVersion::onStartUpgrade(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    const UpdaterCall upgrade = updaterCall(host_.dataFolder(), kUpgradePath);
    // The call must be present before it is dereferenced. On either failure the window stays open,
    // and the log tells the two apart.
    if (!upgrade.call || !host_.startProgram(*upgrade.call)) {
        util::debugLog("update: %s\n", upgrade.call ? "Upgrade did not start" : upgrade.error.c_str());
        say(text("SoftVersion_UpgradeMissing", "找不到 Upgrade"));
        return;
    }
    // Upgrade replaces the program: the application ends, but the way its exit does, so that
    // the configuration is saved first.
    Close(0);
    host_.exitApplication();
}

void SoftVersion::onInstaller(toolkit::TNotifyUI& /*msg*/, int /*index*/) {
    readLocal();
    // Without a local version file the address is empty, and startTransfer answers with its
    // no-address box.
    startTransfer(Installer, local_ ? local_->installerUrl : std::string());
}

std::optional<QUrl> SoftVersion::documentUrl(const QString& shown) const {
    const auto target = documentTarget(shown.toStdString(), host_.dataFolder());
    std::error_code ec;
    // Existence matters for files alone; the error_code overload makes a path that cannot be
    // examined count as missing instead of throwing.
    if (!target || (!target->web && !std::filesystem::is_regular_file(target->file, ec))) {
        return std::nullopt;
    }
    QUrl url = target->web ? QUrl(fromUtf8(target->address), QUrl::StrictMode)
                           : QUrl::fromLocalFile(QString::fromStdString(target->file.string()));
    return url.isValid() ? std::optional<QUrl>(std::move(url)) : std::nullopt;
}

void SoftVersion::onOpenDocument(toolkit::TNotifyUI& msg, int /*index*/) {
    const QString shown = msg.sender != nullptr ? msg.sender->GetText() : QString();
    const std::optional<QUrl> url = documentUrl(shown);
    if (!url || !host_.openUrl(*url)) {
        util::debugLog("update: not opened: %s\n", shown.toUtf8().constData());
        say(filled(text("SoftVersion_CannotOpen", "无法打开：%s"), shown));
    }
}

void SoftVersion::startTransfer(Transfer kind, const std::string& url) {
    if (running_ == kind) {
        return; // its button is disabled; a click that came before that does nothing
    }
    if (url.empty()) {
        say(text("SoftVersion_NoAddress", "没有下载地址"));
        return;
    }
    const std::filesystem::path folder = host_.dataFolder();
    TransferLimits limits;
    if (kind == Installer) {
        // A missing or zero limit selects the default: 1024 << 20 is 1073741824 bytes, or 1 GiB.
        const std::size_t mib = local_ && local_->installerMaxMiB != 0 ? local_->installerMaxMiB
                                                                       : kInstallerDefaultMiB;
        limits.maxBytes = mib << 20;
        limits.totalTimeout = kInstallerTimeout;
    }
    // Taken here so that the job needs the handle and not this object. What the lambda captures is
    // a copy, the address included, because the job can outlast both this call and the window.
    const toolkit::WindowHandle reply = GetHWND();
    // One transfer at a time, the update check's included.
    const bool posted = running_ == 0 && host_.runTransfer([=](const std::atomic<bool>& cancel) mutable {
        // The flag arrives with the job, so it is set on the lambda's own copy of limits; hence
        // the mutable.
        limits.cancel = &cancel;
        TransferDone done{kind, kind == Installer
                                    ? DownloadToFolder(url, folder / kInstallerFolder, limits)
                                    : DownloadToFile(url, folder / kServerVersionPath, limits)};
        toolkit::PostMessage(reply, WM_VersionTransferDone, 0, 0, std::move(done));
    });
    // Reached when the other kind is running here or the host refuses the job.
    if (!posted) {
        say(text("SoftVersion_Busy", "正在下载，请稍后再试"));
        return;
    }
    // Set only after the job is accepted, so a refused start leaves button and status as they
    // were. The result comes as a posted message, which this same UI thread handles later.
    running_ = kind;
    setEnabled(kind == Installer ? "btn_TempBtn" : "btn_DownVersion", false);
    setStatus(text("SoftVersion_Downloading", "正在下载…"));
}

void SoftVersion::transferDone(const TransferDone& done) {
    if (done.button != running_) {
        return; // a download of an earlier window, or cancelled
    }
    // Cleared on failure as well as on success, so a failed download can be tried again.
    running_ = 0;
    setEnabled(done.button == Installer ? "btn_TempBtn" : "btn_DownVersion", true);
    if (!done.result.ok()) {
        util::debugLog("update: download failed: %s\n", done.result.error.c_str());
        setStatus({});
        say(filled(text("SoftVersion_DownloadFailed", "下载失败：%s"), fromUtf8(done.result.error)));
        return;
    }
    setStatus(filled(text("SoftVersion_Downloaded", "已保存：%s"),
                     QString::fromStdString(done.result.path.string())));
}

bool RunSoftVersion(toolkit::WindowImplBase& owner, SoftVersionHost& host) {
    SoftVersion window(owner.GetToolkit(), host);
    if (!window.Create(&owner, QStringLiteral("SoftVersion"), toolkit::WS_POPUP,
                       toolkit::WS_EX_TOOLWINDOW)) {
        util::debugLog("version window: skin %s cannot be built: %s\n",
                       window.GetSkinFile().toUtf8().constData(),
                       window.GetSkinError().toUtf8().constData());
        return false;
    }
    window.MoveWindow(QRect(QPoint(0, 0), kSoftVersionSize));
    window.CenterWindow();
    // ShowModal returns after the window has closed, so the window can live on the stack; its
    // download jobs hold no reference to it.
    window.ShowModal();
    return true;
}

} // namespace glide::update::pages
