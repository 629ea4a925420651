// Renders a skin file to a picture without showing it on screen, for reviewing skins
// (glide-skinview) and for tests. UI thread only.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace glide::toolkit {

class Toolkit;

struct SkinRenderResult {
    QImage image;         // null on error
    QString error;        // why nothing was rendered
    QStringList warnings; // what the builder skipped
};

// Builds `skinFile` into a window of `size` (the skin's own size when empty, else 800 x 600),
// reading pictures and included files from `resourcePath` (the skin file's folder when
// empty), lays it out and paints it.
SkinRenderResult RenderSkin(Toolkit& toolkit, const QString& skinFile, const QSize& size = {},
                            const QString& resourcePath = {});

} // namespace glide::toolkit
