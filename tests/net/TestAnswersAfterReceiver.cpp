// Answers that arrive after whoever asked is gone: a page closed while its request is answered,
// a picture view closed while its picture downloads, a document's owner closed mid-download, a
// worker's owner closed before the worker ends, delayed work of a closed owner. Each answer is
// held until the receiver is deleted, then given; the receiver's callback must not run, and the
// sanitizer build checks nothing touches the deleted object.
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <memory>

#include "NetFixture.h"
#include "core/BackgroundTask.h"
#include "document/DocumentDownload.h"
#include "platform/dispatch/MainQueue.h"
#include "support/TestRegistry.h"
#include "uikit/BaseViewController.h"
#include "uikit/ImageView.h"
#include "uikit/WebImageLoader.h"

using TestHelpers::waitUntil;

namespace {

// A receiver whose callbacks write into it: a callback that outlived it writes into freed memory
// (which the sanitizer build reports), and counts its call where the test sees it.
class Receiver : public QObject {
public:
    explicit Receiver(std::shared_ptr<int> calls)
        : m_calls(std::move(calls)) {}
    void answer() {
        ++answers;
        ++*m_calls;
    }
    int answers = 0;

private:
    std::shared_ptr<int> m_calls;
};

QByteArray pngBytes() {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    return QByteArray::fromBase64(TestHelpers::pngBase64(image).toLatin1());
}

} // namespace

class TestAnswersAfterReceiver : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The page asks for the profile and the contact list; it is closed while both are in
    // flight, then the backend answers (a small envelope, or one large enough to be decoded on
    // a worker thread). Neither callback runs and the answered profile is not stored.
    void pageClosedWhileItsRequestsAreAnswered_data() {
        QTest::addColumn<int>("padding");
        QTest::newRow("small envelope") << 0;
        QTest::newRow("large envelope decoded on a worker") << 600 * 1024;
    }
    void pageClosedWhileItsRequestsAreAnswered() {
        QFETCH(int, padding);
        NetFixture f;
        NetFixture::signIn();
        f.backend.hang(QStringLiteral("/api/Member/getuserinfo"));
        f.backend.hang(QStringLiteral("/api/LinkUs"));
        int finished = 0;
        QObject watch;
        connect(FNetworkTool::shared().networkAccessManager(), &QNetworkAccessManager::finished, &watch,
                [&finished] { ++finished; });

        auto *page = new BaseViewController;
        auto calls = std::make_shared<int>(0);
        auto *receiver = new Receiver(calls);
        page->loadUserInfo([receiver](bool) { receiver->answer(); });
        page->loadContactService([receiver](bool, const QList<ContactServiceModel> &) { receiver->answer(); });
        QVERIFY(waitUntil([&] {
            return !f.backend.requestsTo("/api/Member/getuserinfo").isEmpty() &&
                   !f.backend.requestsTo("/api/LinkUs").isEmpty();
        }));
        delete page;
        delete receiver;

        const QJsonObject result{{"id", 7}, {"nickName", "answered late"}, {"pad", QString(padding, 'x')}};
        const QByteArray body =
            QJsonDocument(FakeBackend::envelope(true, "ok", result)).toJson(QJsonDocument::Compact);
        QCOMPARE(f.backend.answerHanging({200, body}), 2);
        QVERIFY(waitUntil([&] { return finished == 2; }, 60000));
        QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
        TestHelpers::drainMainQueue(100);
        QCOMPARE(*calls, 0);
        QCOMPARE(UserBaseModel::stored()->userId, QString("42"));
    }

    // A picture view is closed while its picture downloads: the loader keeps the picture for
    // the next view that asks and draws into none.
    void pictureViewClosedWhileItsPictureLoads() {
        FakeBackend backend;
        backend.hang(QStringLiteral("/late.png"));
        const QUrl url(backend.baseUrl() + QStringLiteral("/late.png"));
        WebImageLoader::shared().clearCache();
        auto *view = new ImageView;
        WebImageLoader::shared().load(view, url);
        QVERIFY(waitUntil([&] { return !backend.requestsTo("/late.png").isEmpty(); }));
        delete view;
        QCOMPARE(backend.answerHanging({200, pngBytes(), "image/png"}), 1);
        QVERIFY(waitUntil([&] { return WebImageLoader::shared().hasCached(url); }, 60000));

        ImageView next;
        WebImageLoader::shared().load(&next, url);
        QVERIFY(next.hasImage());
        WebImageLoader::shared().clearCache();
    }

    // The owner of a document download is closed mid-download: the file is still written, the
    // owner hears nothing.
    void documentOwnerClosedWhileItDownloads() {
        FakeBackend backend;
        backend.hang(QStringLiteral("/doc.pdf"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("doc.pdf"));
        auto calls = std::make_shared<int>(0);
        auto *owner = new Receiver(calls);
        DocumentDownload::save(backend.baseUrl() + QStringLiteral("/doc.pdf"), path, owner,
                               [owner](const QString &) { owner->answer(); });
        QVERIFY(waitUntil([&] { return !backend.requestsTo("/doc.pdf").isEmpty(); }));
        delete owner;
        const QByteArray document(64 * 1024, 'd');
        QCOMPARE(backend.answerHanging({200, document, "application/pdf"}), 1);
        QVERIFY(waitUntil([&] { return QFileInfo(path).size() == document.size(); }, 60000));
        TestHelpers::drainMainQueue(50);
        QCOMPARE(*calls, 0);
    }

    // A worker's owner is closed while the worker runs: its result is dropped on the main
    // thread, the worker itself ends normally.
    void workerOwnerClosedBeforeItEnds() {
        QThreadPool pool;
        QSemaphore go;
        std::atomic<bool> ended = false;
        auto calls = std::make_shared<int>(0);
        auto *owner = new Receiver(calls);
        BackgroundTask::runOn<int>(
            &pool, owner,
            [&go, &ended] {
                go.acquire();
                ended = true;
                return 5;
            },
            [owner](const int &) { owner->answer(); });
        delete owner;
        go.release();
        QVERIFY(pool.waitForDone(60000));
        QVERIFY(ended);
        TestHelpers::drainMainQueue(100);
        QCOMPARE(*calls, 0);
    }

    // Delayed work given an owner is dropped when the owner is closed before it is due; work
    // due after it still runs.
    void delayedWorkOfAClosedOwner() {
        auto calls = std::make_shared<int>(0);
        auto *owner = new Receiver(calls);
        mainQueue().after(10, owner, [owner] { owner->answer(); });
        mainQueue().async(owner, [owner] { owner->answer(); });
        delete owner;
        bool later = false;
        mainQueue().after(30, [&later] { later = true; });
        QVERIFY(waitUntil([&] { return later; }, 60000));
        TestHelpers::drainMainQueue(20);
        QCOMPARE(*calls, 0);
    }
};

VELQO_TEST(TestAnswersAfterReceiver)
#include "TestAnswersAfterReceiver.moc"
