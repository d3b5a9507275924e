#include "platform/defaults/UserDefaults.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include "platform/defaults/JsonMemberStripper.h"
#include "platform/log/LogPrint.h"

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr qint64 kReadChunkBytes = 4 * 1024 * 1024;

} // namespace

UserDefaults &UserDefaults::standard() {
    static UserDefaults instance(defaultFilePath(), Deferred::load);
    return instance;
}

UserDefaults::UserDefaults(QString filePath, QSet<QByteArray> asideMembers)
    : UserDefaults(std::move(filePath), Deferred::load) {
    m_asideMembers = std::move(asideMembers);
    reload();
}

UserDefaults::UserDefaults(QString filePath, Deferred)
    : m_path(std::move(filePath))
    , m_writer(m_path) {
    m_reader.setMaxThreadCount(1);
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(kWriteDelayMs);
    QObject::connect(&m_writeTimer, &QTimer::timeout, [this] { startWrite(); });
    flushAtQuit();
}

UserDefaults::~UserDefaults() {
    m_reader.waitForDone(); // before the object it reports to goes
    flush();
}

void UserDefaults::flushAtQuit() {
    // Made again when the store outlives an application object and a new one is made.
    if (m_quitConnection)
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        m_quitConnection =
            QObject::connect(app, &QCoreApplication::aboutToQuit, &m_writeTimer, [this] { flush(); });
}

void UserDefaults::flush() {
    m_writeTimer.stop();
    if (m_dirty)
        startWrite();
    m_writer.waitForDone();
}

QString UserDefaults::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Velqo/defaults.json";
}

void UserDefaults::reload() {
    flush(); // what this store changed is on disk before the file is read again
    // A read begun earlier is outdated; whatever waits for it still runs when it ends.
    m_reader.waitForDone();
    m_reading.reset();
    apply(readFile(m_path, m_asideMembers));
}

UserDefaults::FileContents UserDefaults::readFile(const QString &path, const QSet<QByteArray> &asideMembers) {
    FileContents contents;
    QFile file(path);
    if (!file.exists())
        return contents;
    // The file holds the sign-in token: whatever mode it was found with, it is the owner's alone.
    file.setPermissions(kOwnerOnly);
    if (!file.open(QIODevice::ReadOnly)) {
        logPrint(QStringLiteral("UserDefaults: cannot read %1: %2").arg(path, file.errorString()));
        return contents;
    }
    QByteArray data;
    qsizetype setAsideCount = 0;
    if (asideMembers.isEmpty()) {
        data = file.readAll();
    } else {
        // Read in chunks: what is set aside never is in memory whole.
        JsonMemberStripper stripper(asideMembers, [](qsizetype) { return QByteArray(); });
        QByteArray chunk(kReadChunkBytes, Qt::Uninitialized);
        for (qint64 got; (got = file.read(chunk.data(), chunk.size())) > 0;)
            stripper.feed(QByteArrayView(chunk.constData(), got));
        data = stripper.output();
        setAsideCount = stripper.spans().size();
    }
    file.close();
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject() && setAsideCount > 0 &&
        !setAside(path, data)) {
        // The settings stay whole where their texts could not be kept elsewhere.
        if (file.open(QIODevice::ReadOnly))
            doc = QJsonDocument::fromJson(file.readAll(), &error);
    }
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonObject object = doc.object();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            contents.values.insert(it.key(), it.value());
    } else {
        contents.unreadable = true;
    }
    return contents;
}

bool UserDefaults::setAside(const QString &path, const QByteArray &slim) {
    const QString stamp = path + ".aside-" + QString::number(QDateTime::currentMSecsSinceEpoch());
    QString aside = stamp;
    for (int i = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++i)
        aside = stamp + '-' + QString::number(i).rightJustified(4, '0');
    // A second name for the file as it is: nothing is copied, and the file is never absent.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0 &&
        !QFile::copy(path, aside)) {
        logPrint(QStringLiteral("UserDefaults: cannot keep %1 aside").arg(path));
        return false;
    }
    QFile::setPermissions(aside, kOwnerOnly);
    // The second name is on disk before the file loses what it keeps.
    const int folder =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(kOwnerOnly) ||
        out.write(slim) != slim.size() || !out.commit()) {
        logPrint(QStringLiteral("UserDefaults: cannot write %1: %2").arg(path, out.errorString()));
        QFile::remove(aside); // the file itself still holds everything
        return false;
    }
    logPrint(QStringLiteral("UserDefaults: large values kept aside in %1").arg(aside));
    return true;
}

QStringList UserDefaults::asideFiles() const {
    const QFileInfo info(m_path);
    QStringList files;
    // The stamps have as many digits for centuries: names sort by time.
    for (const QString &name : info.dir().entryList({info.fileName() + ".aside-*"}, QDir::Files, QDir::Name))
        files.append(info.dir().filePath(name));
    return files;
}

void UserDefaults::apply(FileContents contents) {
    m_values = std::move(contents.values);
    m_loaded = true;
    if (contents.unreadable)
        moveAsideUnreadable();
}

void UserDefaults::startLoading() {
    if (m_loaded || m_reading)
        return;
    auto result = std::make_shared<FileContents>();
    m_reading = result;
    m_reader.start([this, result, path = m_path, aside = m_asideMembers] {
        *result = readFile(path, aside);
        // m_mainThread lives as long as this store, which waits for this worker before it goes.
        QMetaObject::invokeMethod(
            &m_mainThread,
            [this] {
                finishLoading();
                runWhenLoaded();
            },
            Qt::QueuedConnection);
    });
}

void UserDefaults::ensureLoaded() const {
    if (!m_loaded)
        const_cast<UserDefaults *>(this)->finishLoading();
}

void UserDefaults::finishLoading() {
    if (m_loaded)
        return;
    m_reader.waitForDone();
    const std::shared_ptr<FileContents> result = std::exchange(m_reading, nullptr);
    apply(result ? std::move(*result) : readFile(m_path, m_asideMembers));
}

void UserDefaults::whenLoaded(QObject *context, std::function<void()> fn) {
    if (m_loaded) {
        fn();
        return;
    }
    m_whenLoaded.emplace_back(context, std::move(fn));
    startLoading();
}

void UserDefaults::runWhenLoaded() {
    const auto waiting = std::exchange(m_whenLoaded, {});
    for (const auto &[context, fn] : waiting) {
        if (context)
            fn();
    }
}

bool UserDefaults::isEmpty() const {
    ensureLoaded();
    return m_values.isEmpty();
}

void UserDefaults::moveAsideUnreadable() {
    const QString stamped =
        m_path + ".corrupt-" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // A name taken in the same millisecond gets a numbered suffix that sorts after every
    // earlier one, also after the earlier ones were pruned.
    QString aside = stamped;
    const QFileInfo stampedInfo(stamped);
    const QStringList sameStamp =
        stampedInfo.dir().entryList({stampedInfo.fileName() + "*"}, QDir::Files, QDir::Name);
    if (!sameStamp.isEmpty()) {
        int last = 0;
        for (const QString &name : sameStamp)
            last = std::max(last, name.mid(stampedInfo.fileName().size() + 1).toInt());
        aside = stamped + '-' + QString::number(last + 1).rightJustified(4, '0');
    }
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
    ensureLoaded();
    return m_values.contains(key);
}

QJsonValue UserDefaults::value(const QString &key) const {
    ensureLoaded();
    return m_values.value(key, QJsonValue(QJsonValue::Undefined));
}

void UserDefaults::setValue(const QString &key, const QJsonValue &value) {
    if (value.isUndefined()) {
        remove(key);
        return;
    }
    ensureLoaded();
    m_values.insert(key, value);
    save();
}

void UserDefaults::remove(const QString &key) {
    ensureLoaded();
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
    m_dirty = true;
    flushAtQuit();
    if (!m_writeTimer.isActive())
        m_writeTimer.start();
}

void UserDefaults::startWrite() {
    m_dirty = false;
    m_writer.write(m_values); // shared with the writer; the next change copies only the keys
}
