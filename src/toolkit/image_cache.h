// Pictures of the skins (PNG, JPEG, GIF first frame, SVG), loaded once per resolved path, and
// the drawing of image descriptions. A PNG picture with the drawing it was made from beside
// it ("X.svg" for "X.png") is drawn from the drawing above 1 x, so that it stays sharp at
// 1.5 x and 2 x; at 1 x the picture, which is that drawing rendered at 1 x, is drawn as it is
// and the drawing is never parsed (decoding a picture costs a fraction of rendering it).
// UI thread only (pictures asked for ahead are read on threads of the cache's own).
#pragma once

#include "toolkit/attribute_parse.h"

#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>

class QPainter;
class QSvgRenderer;

namespace glide::toolkit {

class ImageCache {
public:
    struct Picture {
        QImage raster;                     // raster files, and SVG files once rasterised
        int rasterScale = 1;               // device pixels a pixel of `raster` (SVG files)
        std::shared_ptr<QSvgRenderer> svg; // SVG files, and twins once drawn above 1 x
        QString twin;                      // the drawing beside a PNG file, drawn above 1 x
        QImage picture;                    // that PNG file: the twin's raster at 1 x
        QSize size;                        // natural size in pixels
    };

    ImageCache();
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The path a file name resolves to: absolute names as they are; otherwise below
    // `resourcePath` when the file exists there, else relative to the working directory.
    [[nodiscard]] static QString resolve(const QString& resourcePath, const QString& file);

    // The picture of `file` resolved against `resourcePath`, or nullptr when it cannot be
    // read (reported once to the debug log). The pointer stays valid until clear().
    Picture* get(const QString& resourcePath, const QString& file);

    // Starts reading the raster pictures of `files` (resolved against `resourcePath`) on a
    // thread of their own, in order, so that the first paint finds them decoded; get() takes
    // a picture from there, waits for one being read, or reads one not yet begun itself.
    void prefetch(const QString& resourcePath, const QStringList& files);

    // Whether `file` was asked for ahead and not yet taken by get() (for tests).
    [[nodiscard]] bool IsAhead(const QString& resourcePath, const QString& file) const {
        return pending_.count(resourcePath + QChar(u'\n') + file) != 0;
    }

    // Forgets every picture (after a skin switch, so that files are read again).
    void clear();

private:
    struct Entry {
        std::unique_ptr<Picture> picture; // null when the file could not be read
    };
    struct Pending;
    std::unordered_map<QString, Entry> entries_;
    std::unordered_map<QString, std::shared_ptr<Pending>> pending_;
    std::vector<std::jthread> readers_; // end before the cache goes
};

// Draws `desc` into the control rectangle `bounds`: the source rectangle of the picture (all
// of it by default) goes to `dest` (relative to bounds' top-left; all of bounds by default),
// stretched, with the corner margins kept unscaled and optional tiling and fade. Returns
// false when there is nothing to draw.
bool drawImage(QPainter& painter, ImageCache& cache, const QString& resourcePath,
               const ImageDesc& desc, const QRect& bounds);

} // namespace glide::toolkit
