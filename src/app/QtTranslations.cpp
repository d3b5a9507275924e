#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/FileTypeTranslator.h"
#include "platform/log/LogPrint.h"

QStringList QtTranslations::install(QCoreApplication *app) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QStringList loaded;
    // "qt" gathers Qt's modules (qtbase …); the web engine's texts come on their own.
    for (const QString &catalogue : {QStringLiteral("qt"), QStringLiteral("qtwebengine")}) {
        auto *translator = new QTranslator(app);
        if (translator->load(chinese, catalogue, QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            loaded << catalogue;
        } else {
            logPrint(QStringLiteral("Qt translations: no Chinese %1 catalogue in %2").arg(catalogue, folder));
            delete translator;
        }
    }
    // Installed last, so it is asked first; it answers nothing but the file types.
    if (loaded.contains(QStringLiteral("qt")))
        QCoreApplication::installTranslator(new FileTypeTranslator(app));
    return loaded;
}
