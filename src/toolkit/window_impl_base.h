// WindowImplBase: the base of every skin window. A window class names its skin file and
// window class name; the toolkit builds the controls when the window is created, calls
// InitWindow, sends "windowinit" when the window is first shown, delivers every control
// notification to Notify and every message (input included) to HandleCustomMessage before
// its own handling. The window is also its builder's callback (CreateControl) and may be the
// text-query interface (QueryControlText). A window object is created once. UI thread only.
#pragma once

#include "toolkit/dialog_builder.h"
#include "toolkit/paint_manager.h"
#include "toolkit/resource_manager.h"
#include "toolkit/window_wnd.h"

#include <QStringList>

namespace glide::toolkit {

class WindowImplBase : public WindowWnd,
                       public INotifyUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
public:
    explicit WindowImplBase(Toolkit& toolkit);
    ~WindowImplBase() override;

    // The skin file, below the resource path (and the skin folder, when given).
    [[nodiscard]] virtual QString GetSkinFile() const = 0;
    [[nodiscard]] virtual QString GetSkinFolder() const { return {}; }
    // Runs once the controls exist (before the window is shown).
    virtual void InitWindow() {}
    // Every notification of the window's controls.
    void Notify(TNotifyUI& msg) override;
    // Every message before the toolkit's own handling; set `handled` to stop it there (for
    // input messages: the controls do not see the event).
    virtual LResult HandleCustomMessage(const WindowMessage& msg, bool& handled);
    // The application's own control classes by XML class name (none by default).
    ControlUI* CreateControl(const QString& className) override;
    // Texts by id for ReloadText (none by default).
    std::optional<QString> QueryControlText(const QString& id, const QString& type) override;
    // Inside the skin's caption rectangle, over a static control: the caption.
    HitTest OnNcHitTest(const QPoint& point) override;

    [[nodiscard]] PaintManagerUI& GetPaintManager() { return pm_; }
    [[nodiscard]] const PaintManagerUI& GetPaintManager() const { return pm_; }
    // Builds the controls again from the skin file (after a skin switch). False, with the
    // old controls kept, when the skin cannot be built.
    bool ReloadSkinFile();
    [[nodiscard]] const QString& GetSkinError() const { return skinError_; }
    [[nodiscard]] const QStringList& GetSkinWarnings() const { return skinWarnings_; }

protected:
    LResult HandleMessage(const WindowMessage& msg) override;
    bool FilterInputMessage(const WindowMessage& msg) override;
    bool OnCreate() override;
    void OnFirstShow() override;
    void OnLayout() override;
    void OnDestroy() override;

private:
    // Hands the manager's notifications to Notify as a handler of the window.
    class NotifyRelay final : public INotifyUI {
    public:
        explicit NotifyRelay(WindowImplBase& window) : window_(window) {}
        void Notify(TNotifyUI& msg) override;

    private:
        WindowImplBase& window_;
    };

    bool buildSkin(bool init);
    void applyWindowAttributes();
    void prefetchShownPictures(const DialogBuilder& builder);

    PaintManagerUI pm_;
    NotifyRelay relay_{*this};
    QString skinError_;
    QStringList skinWarnings_;
};

} // namespace glide::toolkit
