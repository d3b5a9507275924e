#include "platform/defaults/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/log/LogPrint.h"

UserDefaults &UserDefaults::standard() {
    static UserDefaults instance(defaultFilePath());
    return instance;
}

UserDefaults::UserDefaults(QString filePath)
    : m_path(std::move(filePath)) {
    reload();
}

QString UserDefaults::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Velqo/defaults.json";
}

void UserDefaults::reload() {
    m_values = {};
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        logPrint(QStringLiteral("UserDefaults: cannot read %1: %2").arg(m_path, file.errorString()));
        return;
    }
    const QByteArray data = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        m_values = doc.object();
        return;
    }
    const QString aside =
        m_path + ".corrupt-" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (QFile::rename(m_path, aside))
        logPrint(QStringLiteral("UserDefaults: unreadable file kept as %1; starting empty").arg(aside));
    else
        logPrint(QStringLiteral("UserDefaults: unreadable file %1 could not be moved aside").arg(m_path));
}

bool UserDefaults::contains(const QString &key) const {
    return m_values.contains(key);
}

QJsonValue UserDefaults::value(const QString &key) const {
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? QJsonValue(QJsonValue::Undefined) : it.value();
}

void UserDefaults::setValue(const QString &key, const QJsonValue &value) {
    if (value.isUndefined()) {
        remove(key);
        return;
    }
    m_values.insert(key, value);
    save();
}

void UserDefaults::remove(const QString &key) {
    if (!m_values.contains(key))
        return;
    m_values.remove(key);
    save();
}

QString UserDefaults::string(const QString &key) const {
    const QJsonValue v = value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    return {};
}

bool UserDefaults::boolValue(const QString &key) const {
    const QJsonValue v = value(key);
    return v.isBool() ? v.toBool() : (v.isDouble() ? v.toDouble() != 0 : false);
}

qint64 UserDefaults::integer(const QString &key) const {
    const QJsonValue v = value(key);
    if (v.isDouble())
        return qint64(v.toDouble());
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isString())
        return v.toString().toLongLong();
    return 0;
}

double UserDefaults::doubleValue(const QString &key) const {
    const QJsonValue v = value(key);
    if (v.isDouble())
        return v.toDouble();
    if (v.isString())
        return v.toString().toDouble();
    return 0;
}

void UserDefaults::save() const {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        logPrint(QStringLiteral("UserDefaults: cannot write %1: %2").arg(m_path, file.errorString()));
        return;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!file.commit())
        logPrint(QStringLiteral("UserDefaults: cannot write %1: %2").arg(m_path, file.errorString()));
}
