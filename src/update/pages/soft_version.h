// SoftVersion, the version window: window class "SoftVersion", skin "SoftVersion.xml", run
// modally by the main window. "btn_Online" tells whether the machine is online;
// "btn_DownVersion" reads LocalVersion.json and downloads the server's version file
// (`SeverCenterURL`) to SeverVersion.json; "btn_IndexVersion" reads its `MaxVersion` and shows
// both versions on "lab_IndexVersion"; "btn_StartUpdata" starts Upgrade and then ends the
// application the way its exit does (the configuration saved); "btn_TempBtn" downloads the
// installer (`InstallerURL`; hidden when there is none) into 123/; "btn_OpenPdf" opens the
// document its text names when that is a web address or a PDF file below the data folder.
// Downloads run on the update worker: the button of a running one is disabled, its result comes
// back as a message, an error shows in a box, and closing the window cancels it.
// UI thread only.
#pragma once

#include "config/pages/notify_table.h"
#include "toolkit/window_impl_base.h"
#include "update/download.h"
#include "update/version_files.h"
#include "util/program_path.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include <QUrl>

namespace glide::update::pages {

// A download of the window has ended: payload the TransferDone.
inline constexpr toolkit::MessageId WM_VersionTransferDone = 0x0930;

inline constexpr QSize kSoftVersionSize{800, 572};

// Downloads larger than this are refused: the version file, and the installer unless
// LocalVersion.json sets `InstallerMaxMiB`.
inline constexpr std::size_t kInstallerDefaultMiB = 1024;

// A message box shown by the window: `window` is valid while `alive` has not expired.
struct ShownBox {
    toolkit::WindowImplBase* window = nullptr;
    std::weak_ptr<void> alive;
};

// What the window needs of the application and of the main window.
class SoftVersionHost {
public:
    virtual ~SoftVersionHost() = default;
    // The text of a language key of the interface (section OthersUI), or `fallback`.
    [[nodiscard]] virtual QString text(const QString& key, const QString& fallback) const = 0;
    // The interface text of a control id (for the skin's textid), or nullopt.
    [[nodiscard]] virtual std::optional<QString> controlText(const QString& id) const = 0;
    // Gives the window's fonts the face of the language in use.
    virtual void applyFonts(toolkit::PaintManagerUI& pm) = 0;
    // The data folder: the version files, Upgrade, 123/.
    [[nodiscard]] virtual std::filesystem::path dataFolder() const = 0;
    // Whether the machine reaches the internet; nullopt when the desktop cannot tell.
    [[nodiscard]] virtual std::optional<bool> internetReachable() = 0;
    // Runs `job` on the update worker with its cancel flag. False while another job runs.
    virtual bool runTransfer(std::function<void(const std::atomic<bool>& cancel)> job) = 0;
    // Cancels the worker's running job.
    virtual void cancelTransfer() = 0;
    // Starts a program detached, without a shell; whether it started.
    virtual bool startProgram(const util::ProgramCall& call) = 0;
    // Ends the application the way its exit does (documents saved, tray icon removed).
    virtual void exitApplication() = 0;
    // Opens an address or a local file with the desktop; whether it was opened.
    virtual bool openUrl(const QUrl& url) = 0;
    // Shows a box with one button over `window` and returns at once.
    virtual ShownBox showBox(toolkit::WindowImplBase& window, const QString& title,
                             const QString& text) = 0;
};

// What a download of the window brings back.
struct TransferDone {
    int button = 0; // the Transfer it was
    DownloadResult result;
};

class SoftVersion final : public toolkit::WindowImplBase {
public:
    SoftVersion(toolkit::Toolkit& toolkit, SoftVersionHost& host);

    [[nodiscard]] QString GetWindowClassName() const override { return "SoftVersion"; }
    [[nodiscard]] QString GetSkinFile() const override { return "SoftVersion.xml"; }
    void InitWindow() override;
    void Notify(toolkit::TNotifyUI& msg) override;
    // WM_VersionTransferDone; Escape closes; closing cancels a running download.
    toolkit::LResult HandleCustomMessage(const toolkit::WindowMessage& msg, bool& handled) override;
    std::optional<QString> QueryControlText(const QString& id, const QString& type) override;

    // The versions as the window knows them ("0" until read).
    [[nodiscard]] const std::string& currentVersion() const { return current_; }
    [[nodiscard]] const std::string& newestVersion() const { return newest_; }
    // The box the window shows, while it is open.
    [[nodiscard]] toolkit::WindowImplBase* box() const;

private:
    using Route = config::pages::NotifyRoute<SoftVersion>;
    static std::span<const Route> routes();

    enum Transfer { VersionFile = 1, Installer = 2 };

    void onClose(toolkit::TNotifyUI& msg, int index);
    void onOnline(toolkit::TNotifyUI& msg, int index);
    void onDownVersion(toolkit::TNotifyUI& msg, int index);
    void onIndexVersion(toolkit::TNotifyUI& msg, int index);
    void onStartUpgrade(toolkit::TNotifyUI& msg, int index);
    void onInstaller(toolkit::TNotifyUI& msg, int index);
    void onOpenDocument(toolkit::TNotifyUI& msg, int index);

    // Reads LocalVersion.json into the fields; false (fields kept) when it cannot be read.
    bool readLocal();
    // Starts a download of `url` on the worker: to SeverVersion.json (VersionFile) or into
    // 123/ (Installer). Says in a box why not when it cannot start.
    void startTransfer(Transfer kind, const std::string& url);
    void transferDone(const TransferDone& done);
    // The address the text of "btn_OpenPdf" stands for, when it may be opened and exists.
    [[nodiscard]] std::optional<QUrl> documentUrl(const QString& shown) const;
    void showLabel();
    void setEnabled(const char* name, bool enabled);
    void setStatus(const QString& text);
    void say(const QString& text);
    [[nodiscard]] QString text(const char* key, const char* fallback) const;

    SoftVersionHost& host_;
    std::string serverFileUrl_ = "0";
    std::string current_ = "0";
    std::string newest_ = "0";
    std::optional<LocalVersion> local_;
    int running_ = 0; // the Transfer on the worker, 0 when none
    ShownBox box_;
};

// Runs the version window modally over `owner`, centred, and returns once it closed. False when
// its skin cannot be built.
bool RunSoftVersion(toolkit::WindowImplBase& owner, SoftVersionHost& host);

} // namespace glide::update::pages
