#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velqo"));
    QLabel label(QStringLiteral("Velqo"));
    label.show();
    return app.exec();
}
