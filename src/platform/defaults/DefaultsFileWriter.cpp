#include "platform/defaults/DefaultsFileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>

#include "platform/log/LogPrint.h"

namespace {

// Replaces the file at path with values.
void writeFile(const QString &path, const DefaultsValues &values) {
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object.insert(it.key(), it.value());
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);

    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes a temporary file beside the target, syncs it to disk on commit() and
    // renames it over the target: a reader sees the old file or the new one, never a part.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        logPrint(QStringLiteral("UserDefaults: cannot write %1: %2").arg(path, file.errorString()));
        return;
    }
    // Owner-only before the first byte: the file holds the sign-in token.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(text);
    if (!file.commit())
        logPrint(QStringLiteral("UserDefaults: cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace

DefaultsFileWriter::DefaultsFileWriter(QString path)
    : m_path(std::move(path)) {
    m_thread.setMaxThreadCount(1);
    m_thread.setExpiryTimeout(-1);
}

DefaultsFileWriter::~DefaultsFileWriter() {
    waitForDone();
}

void DefaultsFileWriter::write(DefaultsValues values) {
    QMutexLocker lock(&m_lock);
    m_waiting = std::move(values);
    if (m_writing)
        return; // the running write takes it next
    m_writing = true;
    m_thread.start([this] { writeWaiting(); });
}

void DefaultsFileWriter::waitForDone() {
    m_thread.waitForDone();
}

void DefaultsFileWriter::writeWaiting() {
    for (;;) {
        DefaultsValues values;
        {
            QMutexLocker lock(&m_lock);
            if (!m_waiting) {
                m_writing = false;
                return;
            }
            values = std::move(*m_waiting);
            m_waiting.reset();
        }
        writeFile(m_path, values);
    }
}
