#include <QApplication>
#include <QIcon>

#include "app/AppDelegate.h"
#include "app/AccountWiring.h"
#include "app/SettingsWiring.h"
#include "live/SpeechFeatureWindows.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velqo"));
    QApplication::setApplicationVersion(QStringLiteral(VELQO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("velqo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/velqo.svg")));

    SpeechFeatureWindows::registerWithHome();
    SettingsWiring::install();
    AccountWiring::install();
    AppDelegate delegate;
    delegate.launch();
    return app.exec();
}
