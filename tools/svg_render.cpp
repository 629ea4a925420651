// glide-svgrender IN.svg OUT.png|OUT.svg [--size WxH] [--palette FILE] [--view X,Y,W,H]
// Renders one of the skins' SVG drawings to a PNG picture at build time, or writes the drawing
// itself in the skin's colours and at the picture's size (OUT.svg: the twin from which the
// toolkit draws the picture sharply at any device pixel ratio). A palette file maps colours of
// the drawing to the colours of a skin ("#RRGGBB=#RRGGBB" a line; blank lines and lines
// starting with ';' are skipped), so that one drawing serves the light and the dark skin. A view
// renders one part of the drawing (one state of a drawing that holds several side by side).
#include <cstdio>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QSvgRenderer>

namespace {

constexpr const char* kUsage =
    "usage: glide-svgrender IN.svg OUT.png|OUT.svg [--size WxH] [--palette FILE] [--view X,Y,W,H]\n"
    "Renders the drawing to a PNG picture (or writes it as SVG, in the palette's colours and\n"
    "at the given size). --size sets the picture's size (default: the\n"
    "drawing's own), --palette a file of colour replacements #RRGGBB=#RRGGBB, one a line,\n"
    "--view the part of the drawing to render, in the drawing's own units.\n";

int fail(const QString& problem) {
    std::fprintf(stderr, "glide-svgrender: %s\n", problem.toUtf8().constData());
    return 1;
}

using Palette = std::vector<std::pair<QString, QString>>;

const QRegularExpression& colourPattern() {
    static const QRegularExpression re(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return re;
}

// The replacements of a palette file, or an error text.
std::pair<Palette, QString> readPalette(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {{}, QStringLiteral("cannot read the palette %1").arg(path)};
    }
    Palette palette;
    int lineNo = 0;
    while (!file.atEnd()) {
        ++lineNo;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u';')) {
            continue;
        }
        const QString from = line.section(u'=', 0, 0).trimmed();
        const QString to = line.section(u'=', 1).trimmed();
        if (!colourPattern().match(from).hasMatch() || !colourPattern().match(to).hasMatch()) {
            return {{}, QStringLiteral("%1:%2: expected #RRGGBB=#RRGGBB").arg(path).arg(lineNo)};
        }
        palette.emplace_back(from, to);
    }
    return {palette, {}};
}

// Replaces every colour of the palette at once, so that a replacement is never replaced again.
QByteArray applyPalette(const QByteArray& svg, const Palette& palette) {
    if (palette.empty()) {
        return svg;
    }
    QString text = QString::fromUtf8(svg);
    static const QRegularExpression hex(QStringLiteral("#[0-9A-Fa-f]{6}\\b"));
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    for (auto it = hex.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        QString colour = m.captured();
        for (const auto& [from, to] : palette) {
            if (colour.compare(from, Qt::CaseInsensitive) == 0) {
                colour = to;
                break;
            }
        }
        out += colour;
        at = m.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out.toUtf8();
}

// The drawing with its outer <svg> element sized `size` (width and height in pixels) over its
// own view box, so that its natural size is the picture's.
QByteArray sizedDrawing(const QByteArray& svg, const QSize& size, const QRectF& viewBox) {
    QString text = QString::fromUtf8(svg);
    static const QRegularExpression root(QStringLiteral("<svg\\b[^>]*>"));
    const auto m = root.match(text);
    if (!m.hasMatch()) {
        return svg;
    }
    QString tag = m.captured();
    static const QRegularExpression sized(QStringLiteral("\\s(width|height|viewBox)=\"[^\"]*\""));
    tag.remove(sized);
    tag.insert(4, QStringLiteral(" width=\"%1\" height=\"%2\" viewBox=\"%3 %4 %5 %6\"")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(viewBox.x())
                      .arg(viewBox.y())
                      .arg(viewBox.width())
                      .arg(viewBox.height()));
    text.replace(m.capturedStart(), m.capturedLength(), tag);
    return text.toUtf8();
}

} // namespace

int main(int argc, char** argv) {
    // Painting shapes into an image needs no window system, so no GUI application.
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }

    QString in;
    QString out;
    QString palettePath;
    QSize size;
    QRectF view;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == QLatin1String("--size") || a == QLatin1String("--palette") ||
            a == QLatin1String("--view")) {
            if (i + 1 >= args.size()) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            const QString value = args[++i];
            if (a == QLatin1String("--palette")) {
                palettePath = value;
                continue;
            }
            if (a == QLatin1String("--view")) {
                const auto m = QRegularExpression(QStringLiteral("^(\\d{1,5}),(\\d{1,5}),(\\d{1,5}),(\\d{1,5})$"))
                                   .match(value);
                if (!m.hasMatch() || m.captured(3).toInt() == 0 || m.captured(4).toInt() == 0) {
                    return fail(QStringLiteral("--view takes X,Y,WIDTH,HEIGHT, for example 0,0,200,320"));
                }
                view = QRectF(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                              m.captured(4).toInt());
                continue;
            }
            const auto m =
                QRegularExpression(QStringLiteral("^(\\d{1,4})x(\\d{1,4})$")).match(value);
            if (!m.hasMatch() || m.captured(1).toInt() == 0 || m.captured(2).toInt() == 0) {
                return fail(QStringLiteral("--size takes WIDTHxHEIGHT, for example 32x32"));
            }
            size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        } else if (a.startsWith(QLatin1String("--")) || !out.isEmpty()) {
            std::fputs(kUsage, stderr);
            return 2;
        } else if (in.isEmpty()) {
            in = a;
        } else {
            out = a;
        }
    }
    if (in.isEmpty() || out.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    QFile source(in);
    if (!source.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read %1").arg(in));
    }
    Palette palette;
    if (!palettePath.isEmpty()) {
        QString error;
        std::tie(palette, error) = readPalette(palettePath);
        if (!error.isEmpty()) {
            return fail(error);
        }
    }
    const QByteArray drawing = applyPalette(source.readAll(), palette);
    QSvgRenderer renderer(drawing);
    if (!renderer.isValid()) {
        return fail(QStringLiteral("%1 is not a drawing Qt can render").arg(in));
    }
    if (!view.isEmpty()) {
        renderer.setViewBox(view);
        if (size.isEmpty()) {
            size = view.size().toSize();
        }
    }
    if (size.isEmpty()) {
        size = renderer.defaultSize();
    }
    if (size.isEmpty()) {
        return fail(QStringLiteral("%1 has no size: give --size").arg(in));
    }

    QDir().mkpath(QFileInfo(out).absolutePath());
    if (out.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSaveFile file(out);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(sizedDrawing(drawing, size, renderer.viewBoxF())) < 0 || !file.commit()) {
            return fail(QStringLiteral("cannot write %1").arg(out));
        }
        return 0;
    }

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&p);
    }
    // Written through a temporary file, so that a failed build never leaves half a picture.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        return fail(QStringLiteral("cannot write %1").arg(out));
    }
    return 0;
}
