#pragma once

#include <QDate>
#include <QString>

// Which screen the main window shows first.
enum class FirstScreen { guide, login, home };

class FirstScreenRule {
public:
    // The text stored under "toDayTime" for a day: "yyyy-MM-dd".
    static QString dayText(const QDate &day);

    // At launch: the consent guide unless "toDayTime" holds today's text (nothing stored, a
    // value that is not text or another day all show the guide); otherwise afterGuide().
    static FirstScreen atLaunch(const QDate &today);

    // After the guide: the sign-in page while no profile is stored under "userInfo", else home.
    static FirstScreen afterGuide();

    // Writes today's text under "toDayTime" (the guide does this when it is shown).
    static void markGuideShown(const QDate &today);
};
