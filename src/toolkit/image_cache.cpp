#include "toolkit/image_cache.h"

#include "util/log.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace glide::toolkit {

namespace {

bool isSvgFile(const QString& path) {
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".svgz"), Qt::CaseInsensitive);
}

// The drawing a PNG picture was made from, when it lies beside it ("X.svg" for "X.png"):
// drawn from it, the picture stays sharp at any device pixel ratio.
QString vectorTwin(const QString& path) {
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        return {};
    }
    QString twin = path;
    twin.replace(twin.size() - 3, 3, QStringLiteral("svg"));
    return QFileInfo::exists(twin) ? twin : QString();
}

std::unique_ptr<ImageCache::Picture> loadDrawing(const QString& path) {
    auto pic = std::make_unique<ImageCache::Picture>();
    pic->svg = std::make_shared<QSvgRenderer>(path);
    if (!pic->svg->isValid()) {
        return nullptr;
    }
    pic->size = pic->svg->defaultSize();
    return pic->size.isEmpty() ? nullptr : std::move(pic);
}

QImage readRaster(const QString& path) {
    QImageReader reader(path);
    QImage image = reader.read();
    // In place: a converted copy would double a large picture's memory for a moment.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

std::unique_ptr<ImageCache::Picture> loadPicture(const QString& path) {
    if (isSvgFile(path)) {
        return loadDrawing(path);
    }
    auto pic = std::make_unique<ImageCache::Picture>();
    pic->raster = readRaster(path);
    if (const QString twin = vectorTwin(path); !twin.isEmpty()) {
        if (pic->raster.isNull()) {
            return loadDrawing(twin); // an unreadable picture: its drawing alone
        }
        pic->twin = twin;
        pic->picture = pic->raster;
    }
    if (pic->raster.isNull()) {
        return nullptr;
    }
    pic->size = pic->raster.size();
    return pic;
}

// The raster form of a picture at `scale` device pixels a pixel: raster files as they are, at
// scale 1; SVG files, and twins above 1 x, rendered once for the scale asked for last.
// `scale` becomes the scale of what is returned.
const QImage& rasterOf(ImageCache::Picture& pic, int& scale) {
    if (!pic.twin.isEmpty() && scale == 1) {
        pic.raster = pic.picture;
        pic.rasterScale = 1;
        return pic.raster;
    }
    if (!pic.twin.isEmpty() && !pic.svg) {
        if (auto drawing = loadDrawing(pic.twin)) {
            pic.svg = std::move(drawing->svg);
        } else {
            pic.twin.clear(); // an unreadable drawing: the picture alone, scaled
            pic.raster = pic.picture;
            pic.rasterScale = 1;
        }
    }
    if (!pic.svg) {
        scale = 1;
        return pic.raster;
    }
    if (pic.raster.isNull() || pic.rasterScale != scale) {
        pic.raster = QImage(pic.size * scale, QImage::Format_ARGB32_Premultiplied);
        pic.raster.fill(Qt::transparent);
        pic.rasterScale = scale;
        QPainter p(&pic.raster);
        p.setRenderHint(QPainter::Antialiasing);
        pic.svg->render(&p);
    }
    return pic.raster;
}

QRect scaled(const QRect& r, int k) {
    return QRect(r.topLeft() * k, r.size() * k);
}

// One piece: `src` in the image's own pixels (`k` of them a picture pixel).
void drawPiece(QPainter& p, const QImage& image, const QRect& src, const QRect& dst, bool xtiled,
               bool ytiled, int k) {
    if (src.isEmpty() || dst.isEmpty()) {
        return;
    }
    if (xtiled || ytiled) {
        const QPixmap tile = QPixmap::fromImage(image.copy(src));
        const QSize step(xtiled ? src.width() / k : dst.width(),
                         ytiled ? src.height() / k : dst.height());
        QPixmap scaledTile = step * k == src.size() ? tile
                                                    : tile.scaled(step * k, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation);
        scaledTile.setDevicePixelRatio(k);
        p.drawTiledPixmap(dst, scaledTile);
        return;
    }
    p.drawImage(dst, image, src);
}

// Nine pieces: corners unscaled, edges stretched along one axis, the centre along both. `src`
// and the corners `c` in picture pixels, drawn from an image of `k` pixels a picture pixel.
void drawNinePatch(QPainter& p, const QImage& image, const QRect& src, const QRect& dst,
                   const QMargins& c, bool xtiled, bool ytiled, int k) {
    const int sx[4] = {src.left(), src.left() + c.left(), src.right() + 1 - c.right(),
                       src.right() + 1};
    const int sy[4] = {src.top(), src.top() + c.top(), src.bottom() + 1 - c.bottom(),
                       src.bottom() + 1};
    const int dx[4] = {dst.left(), dst.left() + c.left(), dst.right() + 1 - c.right(),
                       dst.right() + 1};
    const int dy[4] = {dst.top(), dst.top() + c.top(), dst.bottom() + 1 - c.bottom(),
                       dst.bottom() + 1};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRect s(QPoint(sx[col], sy[row]), QPoint(sx[col + 1] - 1, sy[row + 1] - 1));
            const QRect d(QPoint(dx[col], dy[row]), QPoint(dx[col + 1] - 1, dy[row + 1] - 1));
            const bool centre = row == 1 && col == 1;
            drawPiece(p, image, scaled(s, k), d, centre && xtiled, centre && ytiled, k);
        }
    }
}

} // namespace

// A picture asked for ahead: read by the cache's thread, or by the UI thread when it needs the
// picture before that thread has begun it; whoever claims it first reads it.
struct ImageCache::Pending {
    QString path;
    std::atomic<bool> claimed{false};
    std::promise<std::unique_ptr<Picture>> promise;
    std::future<std::unique_ptr<Picture>> result = promise.get_future();
};

namespace {

// What the cache's thread reads: raster files, and twins at 1 x. Null when the picture needs
// more (a drawing, or a picture that cannot be read): the UI thread reads it then, with the
// same result and report as without the read ahead.
std::unique_ptr<ImageCache::Picture> readAhead(const QString& path) {
    auto pic = std::make_unique<ImageCache::Picture>();
    pic->raster = readRaster(path);
    if (pic->raster.isNull()) {
        return nullptr;
    }
    pic->twin = vectorTwin(path);
    if (!pic->twin.isEmpty()) {
        pic->picture = pic->raster;
    }
    pic->size = pic->raster.size();
    return pic;
}

} // namespace

ImageCache::ImageCache() = default;
ImageCache::~ImageCache() = default;

void ImageCache::prefetch(const QString& resourcePath, const QStringList& files) {
    std::vector<std::shared_ptr<Pending>> batch;
    for (const QString& file : files) {
        const QString key = resourcePath + QChar(u'\n') + file;
        const QString path = resolve(resourcePath, file);
        if (file.isEmpty() || isSvgFile(path) || entries_.count(key) != 0 ||
            pending_.count(key) != 0) {
            continue;
        }
        auto pending = std::make_shared<Pending>();
        pending->path = path;
        pending_.emplace(key, pending);
        batch.push_back(std::move(pending));
    }
    if (batch.empty()) {
        return;
    }
    readers_.emplace_back([batch = std::move(batch)] {
        for (const auto& p : batch) {
            if (!p->claimed.exchange(true)) {
                p->promise.set_value(readAhead(p->path));
            }
        }
    });
}

QString ImageCache::resolve(const QString& resourcePath, const QString& file) {
    if (file.isEmpty() || QDir::isAbsolutePath(file)) {
        return file;
    }
    if (!resourcePath.isEmpty()) {
        const QString candidate = QDir(resourcePath).filePath(file);
        if (QFileInfo::exists(candidate)) {
            return QDir::cleanPath(candidate);
        }
    }
    return QDir::cleanPath(file);
}

ImageCache::Picture* ImageCache::get(const QString& resourcePath, const QString& file) {
    if (file.isEmpty()) {
        return nullptr;
    }
    const QString key = resourcePath + QChar(u'\n') + file;
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        const QString path = resolve(resourcePath, file);
        Entry entry;
        if (const auto ahead = pending_.find(key); ahead != pending_.end()) {
            const std::shared_ptr<Pending> p = ahead->second;
            pending_.erase(ahead);
            if (p->claimed.exchange(true)) {
                entry.picture = p->result.get(); // read, or being read, by the cache's thread
            }
        }
        if (!entry.picture) {
            entry.picture = loadPicture(path);
        }
        if (!entry.picture) {
            util::debugLog("toolkit: cannot read image \"%s\"\n", path.toUtf8().constData());
        }
        it = entries_.emplace(key, std::move(entry)).first;
    }
    return it->second.picture.get();
}

void ImageCache::clear() {
    entries_.clear();
    pending_.clear(); // a read still running ends into its own, now unshared, slot
}

bool drawImage(QPainter& painter, ImageCache& cache, const QString& resourcePath,
               const ImageDesc& desc, const QRect& bounds) {
    ImageCache::Picture* pic = cache.get(resourcePath, desc.file);
    if (pic == nullptr) {
        return false;
    }
    const QRect whole(QPoint(0, 0), pic->size);
    const QRect src = desc.source ? desc.source->intersected(whole) : whole;
    const QRect dst = desc.dest ? desc.dest->translated(bounds.topLeft()) : bounds;
    if (src.isEmpty() || dst.isEmpty()) {
        return false;
    }
    painter.save();
    painter.setOpacity(painter.opacity() * desc.fade / 255.0);
    const bool plain = desc.corner.isNull() && !desc.xtiled && !desc.ytiled;
    if (pic->svg && plain && pic->twin.isEmpty()) {
        // Vector pictures are rendered straight into the target for sharp edges; the source
        // rectangle (in natural-size pixels) becomes the view box.
        const QRectF box = pic->svg->viewBoxF();
        const double kx = box.width() / pic->size.width();
        const double ky = box.height() / pic->size.height();
        const QRectF view(box.left() + src.left() * kx, box.top() + src.top() * ky,
                          src.width() * kx, src.height() * ky);
        const QRectF saved = pic->svg->viewBoxF();
        pic->svg->setViewBox(view);
        painter.setClipRect(dst, Qt::IntersectClip); // the picture goes on past its view box
        pic->svg->render(&painter, QRectF(dst));
        pic->svg->setViewBox(saved);
    } else {
        // A drawing is rasterised (once) at the device pixel ratio, rounded up, so that it
        // stays sharp at 1.5 x and 2 x too; the twin of a picture always is, as fast to draw
        // as the picture.
        const qreal dpr = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
        const bool drawing = pic->svg || !pic->twin.isEmpty();
        int k = drawing ? std::clamp(static_cast<int>(std::ceil(dpr)), 1, 4) : 1;
        const QImage& image = rasterOf(*pic, k);
        if (dst.size() != src.size() || k > 1) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        }
        if (desc.corner.isNull()) {
            drawPiece(painter, image, scaled(src, k), dst, desc.xtiled, desc.ytiled, k);
        } else {
            drawNinePatch(painter, image, src, dst, desc.corner, desc.xtiled, desc.ytiled, k);
        }
    }
    painter.restore();
    return true;
}

} // namespace glide::toolkit
