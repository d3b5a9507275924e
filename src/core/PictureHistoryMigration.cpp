/*
 * Moves pictures out of the settings files that the store set aside, working through a queue of
 * those files one at a time. start runs on the main thread and hands the queue to moveNext, which
 * runs moveFile on the pictures' pool and comes back to the main thread to clean up and take the
 * next file. moveFile reads a kept file twice: once in chunks to get its JSON without the
 * pictures, then by seeking to each picture's span. The kept file is deleted only after a complete
 * move, so it stays the source for another try until then.
 */
#include "core/PictureHistoryMigration.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSet>

#include <utility>

#include "core/BackgroundTask.h"
#include "core/PictureHistoryModel.h"
#include "core/PictureHistoryPictures.h"
#include "platform/defaults/JsonMemberStripper.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/log/LogPrint.h"

namespace {

using Side = PictureHistoryPictures::Side;

// These names must match the members PictureHistoryModel reads and writes; prepare and moveFile
// both strip by them.
const QByteArray kSourcePictureMember = "oldImgage";
const QByteArray kTranslatedPictureMember = "newImgage";
// What stands for a picture in the kept file's slim form: its index among those left out.
const QString kPictureMarker = QStringLiteral("aside:");
constexpr qint64 kKeptFileChunkBytes = 4 * 1024 * 1024;

// True from start until the queue is empty or a file ends incomplete. It has no lock, so only the
// main thread may touch it.
bool g_running = false;

QMutex &gateLock() {
    static QMutex lock;
    return lock;
}

std::function<bool()> &gate() {
    static std::function<bool()> g;
    return g;
}

// The gate is called with the lock held, so it must not call setStepGate itself: a QMutex is not
// recursive and would deadlock. With no gate set the move goes on.
bool mayGoOn() {
    const QMutexLocker locker(&gateLock());
    return !gate() || gate()();
}

// The picture's bytes, from the characters of its Base64 text in the kept file.
QByteArray pictureAt(QFile &file, const JsonMemberStripper::Span &span) {
    // An empty result, here or from text without Base64 characters, makes moveFile pass over the
    // picture without failing the move.
    if (span.length <= 0 || !file.seek(span.offset))
        return {};
    QByteArray written = file.read(span.length);
    if (written.contains('\\'))
        written = JsonMemberStripper::unescaped(written);
    // Line breaks in the text are skipped like any character outside the alphabet.
    return QByteArray::fromBase64(written);
}

// Deletes the files of the kept file's records that are no longer in their list.
void removeFilesOfRemovedRecords(UserDefaults &store, const QList<QPair<QString, double>> &records) {
    // Caches the times per list key, so a list is decoded once however many of its records are
    // checked.
    QHash<QString, QSet<double>> listed;
    for (const auto &[key, time] : records) {
        if (!listed.contains(key)) {
            QSet<double> &times = listed[key];
            for (const QJsonValue &v : store.value(key).toArray())
                if (const auto r = PictureHistoryModel::fromJson(v))
                    times.insert(r->timeStr);
        }
        // The list is read now, after the move, so a record deleted while its pictures were being
        // written is caught here. A key without a stored array gives an empty set, and its records
        // count as removed.
        if (!listed.value(key).contains(time)) {
            PictureHistoryModel r;
            r.timeStr = time;
            PictureHistoryPictures::remove(PictureHistoryPictures::folderFor(key), r);
        }
    }
}

// Each round takes one file off the queue and passes the rest to the completion callback, which
// calls this again. The store is held as a plain pointer and has to outlive the whole chain.
void moveNext(UserDefaults *store, QStringList files) {
    if (files.isEmpty()) {
        g_running = false;
        return;
    }
    const QString file = files.takeFirst();
    BackgroundTask::runOn<PictureHistoryMigration::Moved>(
        &PictureHistoryPictures::pool(), QCoreApplication::instance(),
        [file] { return PictureHistoryMigration::moveFile(file); },
        [store, file, files](const PictureHistoryMigration::Moved &moved) {
            if (!moved.complete) {
                // Tried again at the next start, from the pictures already written.
                g_running = false;
                // The remaining files are not tried in this run either; they stay where they are.
                return;
            }
            // Done before the kept file is deleted: if the program ends in between, the next start
            // still finds the file and repeats this cleanup.
            removeFilesOfRemovedRecords(*store, moved.records);
            QFile::remove(file);
            logPrint(QStringLiteral("图片翻译记录：图片已移至单独的文件"));
            moveNext(store, files);
        });
}

} // namespace

void PictureHistoryMigration::prepare(UserDefaults &store) {
    store.setAsideMembers({kSourcePictureMember, kTranslatedPictureMember});
}

void PictureHistoryMigration::start(UserDefaults &store) {
    // A second chain would work on the same files as the first.
    if (g_running)
        return;
    const QStringList files = store.asideFiles();
    if (files.isEmpty())
        return;
    g_running = true;
    logPrint(QStringLiteral("图片翻译记录：图片移至单独的文件"));
    moveNext(&store, files);
}

bool PictureHistoryMigration::isRunning() {
    return g_running;
}

void PictureHistoryMigration::setStepGate(std::function<bool()> g) {
    const QMutexLocker locker(&gateLock());
    gate() = std::move(g);
}

PictureHistoryMigration::Moved PictureHistoryMigration::moveFile(const QString &keptFile) {
    // complete starts out false, so each early return below reports an unfinished move and the
    // kept file stays.
    Moved moved;
    QFile file(keptFile);
    if (!file.open(QIODevice::ReadOnly)) {
        logPrint(QStringLiteral("图片翻译记录：无法读取 %1").arg(keptFile));
        return moved;
    }
    // The kept file without its pictures, each replaced by a marker that names it.
    JsonMemberStripper stripper({kSourcePictureMember, kTranslatedPictureMember},
                                [](qsizetype i) { return (kPictureMarker + QString::number(i)).toLatin1(); });
    QByteArray chunk(kKeptFileChunkBytes, Qt::Uninitialized);
    // Feeding chunks keeps the whole file from being in memory at once; the parse below sees just
    // the stripped text.
    for (qint64 got; (got = file.read(chunk.data(), chunk.size())) > 0;)
        stripper.feed(QByteArrayView(chunk.constData(), got));
    chunk = QByteArray();
    const QJsonDocument doc = QJsonDocument::fromJson(stripper.output());
    if (!doc.isObject()) {
        logPrint(QStringLiteral("图片翻译记录：%1 无法读取，保留").arg(keptFile));
        return moved;
    }
    bool all = true;
    const QJsonObject settings = doc.object();
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
        if (!it.value().isArray())
            continue;
        const QString folder = PictureHistoryPictures::folderFor(it.key());
        for (const QJsonValue &v : it.value().toArray()) {
            const auto record = PictureHistoryModel::fromJson(v);
            if (!record)
                continue;
            bool hadPicture = false;
            for (Side side : {Side::source, Side::translated}) {
                const QString text = PictureHistoryPictures::inlineText(*record, side);
                // The colon in the marker is outside the Base64 alphabet, so real picture text
                // cannot be taken for a marker. Empty members are passed over here too.
                if (!text.startsWith(kPictureMarker))
                    continue;
                hadPicture = true;
                const QString path = PictureHistoryPictures::filePath(folder, *record, side);
                // Existence is proof enough, because writeFile puts a file under its final name
                // only once it is whole.
                if (QFile::exists(path))
                    continue; // written by an earlier start
                if (!mayGoOn())
                    return moved;
                // The marker's number is the position in spans(): "aside:7" leads to the eighth
                // span.
                const qsizetype index = text.mid(kPictureMarker.size()).toLongLong();
                const QByteArray bytes = pictureAt(file, stripper.spans().value(index));
                if (bytes.isEmpty())
                    continue; // nothing there to keep
                // A picture that does not decode is kept as it came: it is the user's.
                QByteArray stored = PictureHistoryPictures::storedForm(bytes);
                if (stored.isEmpty())
                    stored = bytes;
                // The write stands left of the && so that it still runs after an earlier picture
                // has failed; one failure makes the move incomplete without holding up the others.
                all = PictureHistoryPictures::writeFile(path, stored) && all;
            }
            // Only records with a marker are reported, so the later cleanup leaves the files of
            // other records alone.
            if (hadPicture)
                moved.records.append({it.key(), record->timeStr});
        }
    }
    // Asked once more after the last picture, so a stop at this point also keeps the file.
    if (!mayGoOn())
        return moved;
    moved.complete = all;
    return moved;
}
