#pragma once

#include <QStringList>

class QCoreApplication;

// Qt's own texts (the Open and Save As dialogs, the standard buttons, the web views' menus) in
// Chinese, like the rest of the application: Qt's translations (Debian's qt6-translations-l10n)
// are installed on the application at start. A missing catalogue leaves Qt's English texts.
class QtTranslations {
public:
    // The catalogues loaded; each one found is installed on app.
    static QStringList install(QCoreApplication *app);
};
