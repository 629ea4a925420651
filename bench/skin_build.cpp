// Building a large skin: what opening a window with a few hundred controls costs, from XML
// text to laid-out controls, and a whole window (skin file, window, first layout and paint,
// closing).
#include "toolkit/control.h"
#include "toolkit/dialog_builder.h"
#include "toolkit/paint_manager.h"
#include "toolkit/toolkit.h"
#include "toolkit/window_impl_base.h"

#include <benchmark/benchmark.h>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace glide::toolkit;

QApplication& app() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return new QApplication(argc, argv);
    }();
    return *application;
}

// `rows` rows of six controls each (label, two options of a group, slider, edit, button with
// state images) and a list of `rows` items: 7 * rows + 3 controls in all.
QString largeSkin(int rows) {
    QString xml = QStringLiteral(
        "<Window size=\"1000,800\"><Font id=\"0\" name=\"DejaVu Sans\" size=\"12\" "
        "default=\"true\"/>"
        "<Default name=\"Button\" value=\"height=&quot;24&quot; textcolor=&quot;#FF202020&quot;\"/>"
        "<HorizontalLayout><VerticalLayout name=\"rows\" vscrollbar=\"true\" childpadding=\"2\">");
    for (int i = 0; i < rows; ++i) {
        xml +=
            QStringLiteral(
                "<HorizontalLayout height=\"26\" childpadding=\"4\">"
                "<Label name=\"label%1\" text=\"Row %1\" width=\"80\"/>"
                "<Option name=\"on%1\" group=\"g%1\" text=\"On\" width=\"50\" selected=\"true\"/>"
                "<Option name=\"off%1\" group=\"g%1\" text=\"Off\" width=\"50\"/>"
                "<Slider name=\"slider%1\" width=\"200\" min=\"0\" max=\"100\" value=\"%2\"/>"
                "<Edit name=\"edit%1\" width=\"80\" text=\"%2\"/>"
                "<Button name=\"btn%1\" text=\"Go\" normalimage=\"file='sheet.png' "
                "source='0,0,32,32'\" "
                "hotimage=\"file='sheet.png' source='32,0,64,32'\"/></HorizontalLayout>")
                .arg(i)
                .arg(i % 100);
    }
    xml += QStringLiteral("</VerticalLayout><List name=\"list\" width=\"200\">");
    for (int i = 0; i < rows; ++i) {
        xml += QStringLiteral("<ListLabelElement name=\"item%1\" text=\"Item %1\"/>").arg(i);
    }
    xml += QStringLiteral("</List></HorizontalLayout></Window>");
    return xml;
}

void BuildAndLayOut(benchmark::State& state) {
    app();
    Toolkit toolkit;
    const QString xml = largeSkin(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto pm = std::make_unique<PaintManagerUI>(toolkit);
        DialogBuilder builder;
        ControlUI* root = builder.CreateFromString(xml, nullptr, pm.get());
        pm->AttachDialog(root);
        root->resize(1000, 800);
        pm->UpdateLayoutNow();
        benchmark::DoNotOptimize(pm->FindControl(QStringLiteral("item0")));
        // Closing is timed in OpenWindow; here only building counts. The event loop runs
        // between building and closing, as it does in the application.
        state.PauseTiming();
        QCoreApplication::processEvents();
        pm.reset();
        state.ResumeTiming();
    }
    state.counters["controls"] = static_cast<double>(7 * state.range(0) + 3);
}
BENCHMARK(BuildAndLayOut)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

class BenchWindow final : public WindowImplBase {
public:
    using WindowImplBase::WindowImplBase;
    [[nodiscard]] QString GetWindowClassName() const override { return QStringLiteral("Bench"); }
    [[nodiscard]] QString GetSkinFile() const override { return QStringLiteral("large.xml"); }
};

void OpenWindow(benchmark::State& state) {
    app();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("large.xml")));
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the skin file");
        return;
    }
    file.write(largeSkin(static_cast<int>(state.range(0))).toUtf8());
    file.close();
    Toolkit toolkit;
    toolkit.SetResourcePath(dir.path());
    for (auto _ : state) {
        BenchWindow window(toolkit);
        window.Create(nullptr, QStringLiteral("bench"));
        window.ShowWindow(true, false);
        QCoreApplication::processEvents(); // first paint
        benchmark::DoNotOptimize(window.GetPaintManager().FindControl(QStringLiteral("btn0")));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.counters["controls"] = static_cast<double>(7 * state.range(0) + 3);
}
BENCHMARK(OpenWindow)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
