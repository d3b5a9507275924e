/*
 * Looks a setting up in the environment, then in the build-time table; a variable set to nothing
 * still overrides, and unknown names give a null string.
 */
#include "platform/config/AppConfig.h"

#include <AppConfigDefaults.h>

#include <QByteArray>
#include <cstring>

QString AppConfig::value(const char *name) {
    const QByteArray env = QByteArray("VELQO_") + name;
    if (qEnvironmentVariableIsSet(env.constData()))
        return qEnvironmentVariable(env.constData());
    for (const AppConfigDefault &d : kAppConfigDefaults) {
        if (std::strcmp(d.name, name) == 0)
            return QString::fromUtf8(d.value);
    }
    return {};
}
