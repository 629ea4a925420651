#include "toolkit/skin_renderer.h"

#include "toolkit/window_impl_base.h"

#include <QFileInfo>
#include <QWidget>

namespace glide::toolkit {

namespace {

class SkinWindow final : public WindowImplBase {
public:
    SkinWindow(Toolkit& toolkit, QString file) : WindowImplBase(toolkit), file_(std::move(file)) {}
    [[nodiscard]] QString GetWindowClassName() const override { return QStringLiteral("SkinView"); }
    [[nodiscard]] QString GetSkinFile() const override { return file_; }

private:
    QString file_;
};

constexpr QSize kFallbackSize(800, 600);

} // namespace

SkinRenderResult RenderSkin(Toolkit& toolkit, const QString& skinFile, const QSize& size,
                            const QString& resourcePath) {
    SkinRenderResult result;
    const QFileInfo info(skinFile);
    SkinWindow window(toolkit, info.absoluteFilePath());
    window.GetPaintManager().SetResourcePath(resourcePath.isEmpty() ? info.absolutePath()
                                                                    : resourcePath);
    const bool created = window.Create(nullptr, QStringLiteral("skinview"), 0, WS_EX_TOOLWINDOW);
    result.warnings = window.GetSkinWarnings();
    if (!created) {
        result.error = window.GetSkinError();
        return result;
    }
    QWidget* widget = window.GetWidget();
    if (!size.isEmpty()) {
        widget->resize(size);
    } else if (!widget->testAttribute(Qt::WA_Resized)) {
        widget->resize(kFallbackSize);
    }
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    window.ShowWindow(true, false);
    window.GetPaintManager().UpdateLayoutNow();
    result.image = widget->grab().toImage();
    return result;
}

} // namespace glide::toolkit
