// Languages and their fonts: what installing the shipped fonts costs a start, what drawing a
// language's first text in its face costs, and what a language switch of the main window
// costs (texts, fonts, layout direction and the layout that follows), on the in-process
// virtual mouse. Needs the shipped data staged (cmake --build) and runs offscreen.
#include "ui/language.h"

#include "app_rig.h"
#include "device/window_messages.h"
#include "support/temp_dir.h"
#include "ui/fonts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

using namespace glide;

const std::filesystem::path& shipped() {
    static const std::filesystem::path root = glide::testing::shippedRoot();
    return root;
}

// Installs every font of the shipped ExFont.json and removes them again.
void InstallShippedFonts(benchmark::State& state) {
    toolkit::testing::app();
    const auto list = shipped() / "res" / "Language" / "ExFont.json";
    for (auto _ : state) {
        ui::PrivateFonts fonts;
        benchmark::DoNotOptimize(fonts.load(list, {shipped()}));
        fonts.removeAll();
    }
}
BENCHMARK(InstallShippedFonts)->Unit(benchmark::kMillisecond);

// The first text of a language drawn in its face right after the fonts were installed: the
// face's first use opens its file. Each iteration installs the fonts afresh.
void FirstTextInItsFace(benchmark::State& state) {
    toolkit::testing::app();
    static const char* const kFiles[] = {"lan_en", "lan_cn", "lan_jp", "lan_ar", "lan_th"};
    const char* file = kFiles[state.range(0)];
    state.SetLabel(file);
    const auto tables = ui::LanguageTables::load(
        shipped() / ui::languageFile(*ui::languageIndex(QString::fromLatin1(file))));
    const QString text = tables.othersUI.text(QStringLiteral("NoMouseName"));
    QImage image(400, 40, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        ui::PrivateFonts fonts;
        fonts.load(shipped() / "res" / "Language" / "ExFont.json", {shipped()});
        state.ResumeTiming();
        QPainter p(&image);
        QFont font(tables.fontName);
        font.setPixelSize(13);
        p.setFont(font);
        p.drawText(image.rect(), Qt::AlignCenter, text);
        p.end();
        state.PauseTiming();
        fonts.removeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstTextInItsFace)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// English to another language and back: texts, fonts, the layout direction and the layout of
// the main window with its pages, until the window is idle again.
void LanguageSwitch(benchmark::State& state) {
    static const char* const kFiles[] = {"lan_de", "lan_jp", "lan_ar", "lan_th"};
    const QString other = QString::fromLatin1(kFiles[state.range(0)]);
    state.SetLabel(kFiles[state.range(0)]);
    app::testing::AppRig rig;
    rig.start();
    auto& window = rig.window();
    for (auto _ : state) {
        for (const QString& language : {other, QStringLiteral("lan_en")}) {
            window.SendMessage(device::msg::WM_LanguageSelected, 0, 0, language);
            rig.settle();
        }
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(LanguageSwitch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
