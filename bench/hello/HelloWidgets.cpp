// The yardstick of bench_app_start: the smallest Qt Widgets program that shows a window, built
// with the application's flags.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Hello, world"));
    label.resize(1000, 500);
    label.show();
    return app.exec();
}
