#include "platform/defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

#include "platform/log/LogPrint.h"

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

UserDefaults &UserDefaults::standard() {
    static UserDefaults instance(defaultFilePath());
    return instance;
}

UserDefaults::UserDefaults(QString filePath)
    : m_path(std::move(filePath))
    , m_writer(std::make_unique<QThreadPool>()) {
    m_writer->setMaxThreadCount(1);
    m_writer->setExpiryTimeout(-1);
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(kWriteDelayMs);
    QObject::connect(&m_writeTimer, &QTimer::timeout, [this] { startWrite(); });
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &m_writeTimer, [this] { flush(); });
    reload();
}

UserDefaults::~UserDefaults() {
    flush();
}

void UserDefaults::flush() {
    if (m_dirty) {
        m_writeTimer.stop();
        startWrite();
    }
    m_writer->waitForDone();
}

QString UserDefaults::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Velqo/defaults.json";
}

void UserDefaults::reload() {
    flush(); // what this store changed is on disk before the file is read again
    m_values = {};
    QFile file(m_path);
    if (!file.exists())
        return;
    // The file holds the sign-in token: whatever mode it was found with, it is the owner's alone.
    file.setPermissions(kOwnerOnly);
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
    moveAsideUnreadable();
}

void UserDefaults::moveAsideUnreadable() {
    const QString stamped =
        m_path + ".corrupt-" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString aside = stamped;
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = stamped + '-' + QString::number(n);
    if (!QFile::rename(m_path, aside)) {
        logPrint(QStringLiteral("UserDefaults: unreadable file %1 could not be moved aside").arg(m_path));
        return;
    }
    QFile::setPermissions(aside, kOwnerOnly);
    logPrint(QStringLiteral("UserDefaults: unreadable file kept as %1; starting empty").arg(aside));
    // Only the newest few are kept: each may hold an old token. Names sort by the time in them.
    const QFileInfo info(m_path);
    QDir folder = info.dir();
    const QStringList older = folder.entryList({info.fileName() + ".corrupt-*"}, QDir::Files, QDir::Name);
    for (qsizetype i = 0; i + kKeptUnreadableFiles < older.size(); ++i)
        folder.remove(older.at(i));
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

void UserDefaults::save() {
    // Written at once and waited for: a deferred write lost the last change when the app was
    // stopped right after it.
    m_dirty = true;
    flush();
}

void UserDefaults::startWrite() {
    m_dirty = false;
    // The values are shared, not copied, until the next change on this thread.
    m_writer->start([path = m_path, values = m_values] { writeFile(path, values); });
}

void UserDefaults::writeFile(const QString &path, const QJsonObject &values) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        logPrint(QStringLiteral("UserDefaults: cannot write %1: %2").arg(path, file.errorString()));
        return;
    }
    file.setPermissions(kOwnerOnly);
    file.write(QJsonDocument(values).toJson(QJsonDocument::Indented));
    if (!file.commit())
        logPrint(QStringLiteral("UserDefaults: cannot write %1: %2").arg(path, file.errorString()));
}
