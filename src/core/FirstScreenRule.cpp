/*
 * Picks the opening screen from the stored guide day and profile; markGuideShown() and atLaunch()
 * both format through dayText(), so the texts compare equal on the same day.
 */
#include "core/FirstScreenRule.h"

#include "core/UserBaseModel.h"
#include "platform/defaults/UserDefaults.h"

namespace {
const QString kToDayTime = QStringLiteral("toDayTime");
}

QString FirstScreenRule::dayText(const QDate &day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

FirstScreen FirstScreenRule::atLaunch(const QDate &today) {
    const QJsonValue stored = UserDefaults::standard().value(kToDayTime);
    // Tests equality, not order: a stored later date shows the guide too.
    if (!stored.isString() || stored.toString() != dayText(today))
        return FirstScreen::guide;
    return afterGuide();
}

FirstScreen FirstScreenRule::afterGuide() {
    return UserBaseModel::stored() ? FirstScreen::home : FirstScreen::login;
}

void FirstScreenRule::markGuideShown(const QDate &today) {
    UserDefaults::standard().setValue(kToDayTime, dayText(today));
}
