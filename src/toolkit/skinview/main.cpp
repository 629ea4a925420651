// glide-skinview FILE.xml OUT.png [--size WxH] [--resources DIR]
// Renders a skin file offscreen to a PNG picture, so that skins can be looked at and reviewed
// without the application. Builder warnings go to standard error.
#include "toolkit/skin_renderer.h"
#include "toolkit/toolkit.h"

#include <cstdio>

#include <QApplication>
#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr const char* kUsage =
    "usage: glide-skinview FILE.xml OUT.png [--size WxH] [--resources DIR]\n"
    "Renders the skin file to a PNG picture. --size sets the window size (default: the\n"
    "skin's size), --resources the folder of pictures and included files (default: the\n"
    "skin file's folder).\n";

int usage(const char* problem) {
    if (problem != nullptr) {
        std::fprintf(stderr, "glide-skinview: %s\n", problem);
    }
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    args.removeFirst();

    QString skin;
    QString out;
    QString resources;
    QSize size;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == QLatin1String("--size") || a == QLatin1String("--resources")) {
            if (i + 1 >= args.size()) {
                return usage("an option lacks its value");
            }
            const QString value = args[++i];
            if (a == QLatin1String("--resources")) {
                resources = value;
                continue;
            }
            const auto m =
                QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(value);
            if (!m.hasMatch() || m.captured(1).toInt() == 0 || m.captured(2).toInt() == 0) {
                return usage("--size takes WIDTHxHEIGHT, for example 800x572");
            }
            size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage("unknown option");
        } else if (skin.isEmpty()) {
            skin = a;
        } else if (out.isEmpty()) {
            out = a;
        } else {
            return usage("too many arguments");
        }
    }
    if (skin.isEmpty() || out.isEmpty()) {
        return usage("FILE.xml and OUT.png are required");
    }

    glide::toolkit::Toolkit toolkit;
    const auto result = glide::toolkit::RenderSkin(toolkit, skin, size, resources);
    for (const QString& warning : result.warnings) {
        std::fprintf(stderr, "warning: %s\n", warning.toUtf8().constData());
    }
    if (result.image.isNull()) {
        std::fprintf(stderr, "glide-skinview: %s\n", result.error.toUtf8().constData());
        return 1;
    }
    if (!result.image.save(out, "PNG")) {
        std::fprintf(stderr, "glide-skinview: cannot write \"%s\"\n", out.toUtf8().constData());
        return 1;
    }
    return 0;
}
