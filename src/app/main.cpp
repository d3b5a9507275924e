#include <QApplication>
#include <QIcon>

#include "app/AppDelegate.h"
#include "app/AppWiring.h"
#include "app/QtTranslations.h"
#include "platform/crash/CrashReporter.h"
#include "platform/shutdown/ShutdownSignals.h"
#include "platform/web/WebShell.h"

int main(int argc, char **argv) {
    // The web engine comes with the first web view; for root it must run without its sandbox.
    WebShell::prepareEngine();
    QApplication app(argc, argv);
    AppWiring::nameApplication();
    QApplication::setDesktopFileName(QStringLiteral("velqo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/velqo.svg")));
    // Qt's own dialogs and buttons speak the application's language.
    QtTranslations::install(&app);
    // Before anything else can end the process: every fatal end leaves its log.
    CrashReporter::install();
    // A stop asked for by signal ends the event loop, so the settings not yet written are.
    ShutdownSignals::install();

    AppWiring::install();
    AppDelegate delegate;
    delegate.launch();
    return app.exec();
}
