// glide-grab OUT.png [--crop]
// Saves what the X server of $DISPLAY shows as a PNG picture (for the screenshots of the
// documentation, made on a virtual X server). With --crop the picture is cut to the windows
// on the screen: everything that differs from the screen's background colour (the colour of
// the top-left pixel), and the background left inside that box around rounded window corners
// becomes transparent.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QStringList>

namespace {

constexpr const char* kUsage = "usage: glide-grab OUT.png [--crop]\n"
                               "Saves the screen of $DISPLAY; --crop cuts it to the windows.\n";

// The smallest rectangle holding every pixel unlike `background`; empty when there is none.
QRect contentBox(const QImage& image, QRgb background) {
    int left = image.width();
    int top = image.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != background) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Makes the background pixels that reach the picture's edge transparent (the screen showing
// through rounded corners), leaving background-coloured pixels inside the windows alone.
void clearOuterBackground(QImage& image, QRgb background) {
    const int w = image.width();
    const int h = image.height();
    std::vector<char> seen(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    std::vector<QPoint> todo;
    const auto visit = [&](int x, int y) {
        const std::size_t i =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
        if (seen[i] == 0 && image.pixel(x, y) == background) {
            seen[i] = 1;
            todo.emplace_back(x, y);
        }
    };
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        visit(0, y);
        visit(w - 1, y);
    }
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        image.setPixel(p, qRgba(0, 0, 0, 0));
        if (p.x() > 0) {
            visit(p.x() - 1, p.y());
        }
        if (p.x() + 1 < w) {
            visit(p.x() + 1, p.y());
        }
        if (p.y() > 0) {
            visit(p.x(), p.y() - 1);
        }
        if (p.y() + 1 < h) {
            visit(p.x(), p.y() + 1);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    QString out;
    bool crop = false;
    for (const QString& a : args) {
        if (a == QLatin1String("--crop")) {
            crop = true;
        } else if (a.startsWith(QLatin1String("-")) || !out.isEmpty()) {
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            out = a;
        }
    }
    if (out.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fputs("glide-grab: no screen\n", stderr);
        return 1;
    }
    QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        std::fputs("glide-grab: the screen cannot be read\n", stderr);
        return 1;
    }
    if (crop) {
        const QRgb background = image.pixel(0, 0);
        const QRect box = contentBox(image, background);
        if (box.isEmpty()) {
            std::fputs("glide-grab: no window on the screen\n", stderr);
            return 1;
        }
        image = image.copy(box);
        clearOuterBackground(image, background);
    }
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "glide-grab: cannot write %s\n", out.toUtf8().constData());
        return 1;
    }
    return 0;
}
