// The floor of the start-up and idle benchmarks: a bare Qt 6 Widgets window (a label and four
// buttons) built with Glide's own flags. It stays open until it is ended; with the argument
// "paint" it ends after its first frame. Its title is "FloorWindow".
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace {

class FirstPaint final : public QObject {
public:
    explicit FirstPaint(bool quit) : quit_(quit) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && quit_ && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool quit_;
    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaint watch(argc > 1 && std::strcmp(argv[1], "paint") == 0);
    app.installEventFilter(&watch);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("FloorWindow"));
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->addWidget(new QLabel(QStringLiteral("A bare Qt 6 Widgets window")));
    auto* row = new QHBoxLayout;
    for (const char* text : {"Apply", "Reset", "Profiles", "Quit"}) {
        row->addWidget(new QPushButton(QString::fromLatin1(text)));
    }
    column->addLayout(row);
    window.setCentralWidget(central);
    window.resize(480, 200);
    window.show();
    return QApplication::exec();
}
