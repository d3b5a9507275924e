#include <QDateTime>
#include <QTest>
#include <QThread>

#include <poll.h>

#include <memory>

#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechMessage.h"
#include "support/TestRegistry.h"

namespace {

// Whether the stream's reader would be woken now (its descriptor polls readable).
bool wakeOwed(const PushAudioInputStream &stream) {
    pollfd p{stream.readerWakeFd(), POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

} // namespace

// The reading side of the push stream as the recognizer's connection sees it: when it is woken,
// and that what it takes after a wake-up is all that was written, in order.
class TestPushAudioInputStream : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The reader is woken once when audio starts waiting (it then takes all of it), not for each
    // chunk, and again at close.
    void wakesTheReaderWhenAudioStartsWaitingAndAtClose() {
        auto stream = PushAudioInputStream::create();
        QVERIFY(stream->readerWakeFd() >= 0);
        QVERIFY(!wakeOwed(*stream));

        stream->write(QByteArray(640, 'a'));
        QVERIFY(wakeOwed(*stream));
        stream->acknowledgeWake();
        QVERIFY(!wakeOwed(*stream));
        stream->write(QByteArray(640, 'b')); // audio still waits: no new wake-up
        QVERIFY(!wakeOwed(*stream));
        QCOMPARE(stream->take(640), QByteArray(640, 'a'));
        QCOMPARE(stream->take(640), QByteArray(640, 'b'));
        QVERIFY(!stream->isDrained());

        stream->write(QByteArray(640, 'c')); // the stream was empty again
        QVERIFY(wakeOwed(*stream));
        stream->acknowledgeWake();
        QCOMPARE(stream->take(), QByteArray(640, 'c'));

        stream->close();
        QVERIFY(wakeOwed(*stream));
        QVERIFY(stream->isDrained());
        stream->acknowledgeWake();
        stream->write(QByteArray(640, 'd')); // after close: dropped, nobody woken
        QVERIFY(!wakeOwed(*stream));
        QCOMPARE(stream->pendingBytes(), 0);
    }

    // A reader that acknowledges each wake-up before it takes never misses a chunk, however the
    // writer's chunks fall between its acknowledgement and its take.
    void aReaderThatAcknowledgesFirstMissesNothing() {
        auto stream = PushAudioInputStream::create();
        constexpr int kChunks = 3000;
        std::unique_ptr<QThread> writer(QThread::create([&] {
            for (int i = 0; i < kChunks; ++i)
                stream->write(QByteArray(64, char(i % 251)));
            stream->close();
        }));
        writer->start();
        QByteArray expected, received;
        for (int i = 0; i < kChunks; ++i)
            expected += QByteArray(64, char(i % 251));
        while (!stream->isDrained()) {
            pollfd p{stream->readerWakeFd(), POLLIN, 0};
            // Only a wake-up lets the reader look: a lost one leaves this waiting for good.
            QVERIFY2(poll(&p, 1, 20000) == 1, "the reader was never woken for audio that waits");
            stream->acknowledgeWake();
            for (QByteArray b = stream->take(); !b.isEmpty(); b = stream->take())
                received += b;
        }
        QVERIFY(writer->wait(20000));
        QCOMPARE(received.size(), expected.size());
        QVERIFY(received == expected);
    }

    // The time stamp every message carries: UTC, milliseconds, the form the service reads.
    void timestampIsTheCurrentUtcTimeWithMilliseconds() {
        const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
        const QString stamp = SpeechMessage::timestamp();
        const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);
        QCOMPARE(stamp.size(), 24);
        const QDateTime parsed = QDateTime::fromString(stamp, Qt::ISODateWithMs);
        QVERIFY2(parsed.isValid(), qPrintable(stamp));
        QCOMPARE(parsed.timeSpec(), Qt::UTC);
        QVERIFY2(parsed >= before && parsed <= after, qPrintable(stamp + " vs " + before.toString(Qt::ISODateWithMs)));
        QCOMPARE(stamp, parsed.toString(Qt::ISODateWithMs));
    }
};

VELQO_TEST(TestPushAudioInputStream)
#include "TestPushAudioInputStream.moc"
