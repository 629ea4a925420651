#include "toolkit/window_impl_base.h"

#include "toolkit/control.h"
#include "toolkit/window_host.h"
#include "util/log.h"

#include <QDir>
#include <QPalette>
#include <QToolTip>

namespace glide::toolkit {

WindowImplBase::WindowImplBase(Toolkit& toolkit) : WindowWnd(toolkit), pm_(toolkit) {
}

WindowImplBase::~WindowImplBase() {
    GetToolkit().GetResourceManager().Forget(this);
}

void WindowImplBase::Notify(TNotifyUI& /*msg*/) {
}

LResult WindowImplBase::HandleCustomMessage(const WindowMessage& /*msg*/, bool& handled) {
    handled = false;
    return 0;
}

ControlUI* WindowImplBase::CreateControl(const QString& /*className*/) {
    return nullptr;
}

std::optional<QString> WindowImplBase::QueryControlText(const QString& /*id*/,
                                                        const QString& /*type*/) {
    return std::nullopt;
}

HitTest WindowImplBase::OnNcHitTest(const QPoint& point) {
    const QWidget* widget = GetWidget();
    if (widget == nullptr) {
        return HitTest::Client;
    }
    const auto& c = pm_.GetWindowAttributes().caption;
    const int bottom = c[3] == -1 ? widget->height() : c[3];
    const bool inCaption = point.x() >= c[0] && point.x() < widget->width() - c[2] &&
                           point.y() >= c[1] && point.y() < bottom;
    return inCaption && PaintManagerUI::IsInStaticControl(pm_.FindControl(point)) ? HitTest::Caption
                                                                                  : HitTest::Client;
}

bool WindowImplBase::ReloadSkinFile() {
    return buildSkin(false);
}

LResult WindowImplBase::HandleMessage(const WindowMessage& msg) {
    bool handled = false;
    const std::weak_ptr<void> alive = AliveToken();
    const LResult result = HandleCustomMessage(msg, handled);
    if (handled || alive.expired()) {
        return result;
    }
    return WindowWnd::HandleMessage(msg);
}

bool WindowImplBase::FilterInputMessage(const WindowMessage& msg) {
    bool handled = false;
    HandleCustomMessage(msg, handled);
    return handled;
}

bool WindowImplBase::OnCreate() {
    pm_.Init(GetWidget());
    if (!GetSkinFolder().isEmpty()) {
        pm_.SetResourcePath(QDir(GetToolkit().GetResourcePath()).filePath(GetSkinFolder()));
    }
    pm_.AddNotifier(&relay_);
    return buildSkin(true);
}

bool WindowImplBase::buildSkin(bool init) {
    DialogBuilder builder;
    ControlUI* root = builder.Create(GetSkinFile(), this, &pm_);
    skinWarnings_ = builder.GetWarnings();
    for (const QString& warning : skinWarnings_) {
        util::debugLog("toolkit: %s\n", warning.toUtf8().constData());
    }
    if (root == nullptr) {
        skinError_ = builder.GetLastError();
        util::debugLog("toolkit: %s\n", skinError_.toUtf8().constData());
        return false;
    }
    skinError_.clear();
    pm_.AttachDialog(root);
    applyWindowAttributes();
    prefetchShownPictures(builder);
    GetToolkit().GetResourceManager().ApplyTitle(pm_);
    if (!init) {
        return true;
    }
    const std::weak_ptr<void> alive = AliveToken();
    RunAsHandler([this] { InitWindow(); });
    return !alive.expired();
}

void WindowImplBase::prefetchShownPictures(const DialogBuilder& builder) {
    // The pictures of what the window shows first are read while the window gets ready; the
    // rest (hidden pages, popups) as they are first drawn.
    QStringList shown;
    for (const DialogBuilder::PictureUse& use : builder.GetPictures()) {
        if (use.control->isVisibleTo(GetWidget()) && !shown.contains(use.file)) {
            shown.push_back(use.file);
        }
    }
    GetToolkit().GetImages().prefetch(pm_.GetResourcePath(), shown);
}

void WindowImplBase::applyWindowAttributes() {
    auto* host = static_cast<WindowHost*>(GetWidget());
    if (host == nullptr) {
        return;
    }
    const WindowAttributes& a = pm_.GetWindowAttributes();
    if (a.minInfo.isValid() && !a.minInfo.isEmpty()) {
        host->setMinimumSize(a.minInfo);
    }
    if (a.maxInfo.isValid() && !a.maxInfo.isEmpty()) {
        host->setMaximumSize(a.maxInfo);
    }
    if (!a.size.isEmpty() && !host->testAttribute(Qt::WA_Resized)) {
        host->resize(a.size);
    }
    host->SetRoundCorner(a.roundCorner);
    if ((a.toolTipBkColor >> 24) != 0 && (a.toolTipTextColor >> 24) != 0) {
        // Tooltips are the application's: the skin of the window that names colours for them
        // (the main window's) gives them to every window.
        QPalette tips = QToolTip::palette();
        tips.setColor(QPalette::ToolTipBase, QColor::fromRgba(a.toolTipBkColor));
        tips.setColor(QPalette::ToolTipText, QColor::fromRgba(a.toolTipTextColor));
        QToolTip::setPalette(tips);
    }
    if (a.opacity < 255) {
        host->setWindowOpacity(a.opacity / 255.0);
    }
    pm_.UpdateLayoutNow();
}

void WindowImplBase::OnFirstShow() {
    if (pm_.GetRoot() != nullptr) {
        pm_.SendNotify(pm_.GetRoot(), notify::WindowInit, 0, 0, true);
    }
}

void WindowImplBase::OnLayout() {
    const ControlUI* root = pm_.GetRoot();
    if (root != nullptr && GetWidget() != nullptr &&
        (pm_.IsLayoutPending() || root->size() != GetWidget()->size())) {
        pm_.UpdateLayoutNow();
    }
}

void WindowImplBase::OnDestroy() {
    GetToolkit().GetResourceManager().Forget(this);
    pm_.Detach();
}

void WindowImplBase::NotifyRelay::Notify(TNotifyUI& msg) {
    window_.RunAsHandler([this, &msg] { window_.Notify(msg); });
}

} // namespace glide::toolkit
