#include <QTest>
#include <QThread>

#include <memory>

#include "speech/SpeechResultQueue.h"
#include "speech/SpeechResultText.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

// Results on their way from an engine's thread to the main thread, and the cap on their texts.
class TestSpeechResultQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A flood of partials with finals among them, from another thread: every final arrives, in
    // order; partials only as the latest before a final or at the end; what waits stays small.
    void floodKeepsFinalsInOrderAndTheLatestPartial() {
        QStringList got;
        const auto queue = SpeechResultQueue::create(
            [&got](const SpeechResultQueue::Result &r) { got << (r.isFinal ? "F:" : "P:") + r.source; });
        std::unique_ptr<QThread> engine(QThread::create([queue] {
            for (int i = 0; i < 200000; ++i) {
                const bool isFinal = i % 50000 == 49999;
                queue->push({QString::number(i), QString(), isFinal});
            }
        }));
        engine->start();
        QVERIFY(waitUntil(
            [&] { return engine->isFinished() && got.contains("P:199998") && queue->waiting() == 0; }));
        engine->wait();

        QStringList finals;
        for (const QString &g : got) {
            if (g.startsWith("F:"))
                finals << g;
        }
        QCOMPARE(finals, QStringList({"F:49999", "F:99999", "F:149999", "F:199999"}));
        QCOMPARE(got.last(), QString("F:199999"));
        QVERIFY2(got.size() < 2000, qPrintable(QString::number(got.size())));
        // At most the four finals, each with the partial before it, and one partial.
        QVERIFY2(queue->mostWaiting() <= 9, qPrintable(QString::number(queue->mostWaiting())));
    }

    // A partial that waits behind a final is handed on after it, never before.
    void partialAfterFinalStaysAfter() {
        QStringList got;
        const auto queue = SpeechResultQueue::create(
            [&got](const SpeechResultQueue::Result &r) { got << (r.isFinal ? "F:" : "P:") + r.source; });
        queue->push({"a", {}, false});
        queue->push({"ab", {}, false});
        queue->push({"abc.", {}, true});
        queue->push({"d", {}, false});
        QVERIFY(waitUntil([&] { return got.size() == 3; }));
        QCOMPARE(got, QStringList({"P:ab", "F:abc.", "P:d"}));
    }

    void textsAreCappedBetweenCharacters() {
        QCOMPARE(SpeechResultText::capped("hello"), QString("hello"));
        QCOMPARE(SpeechResultText::capped(QString(2'000'000, 'w')).size(), SpeechResultText::kMaxChars);
        const QString astral = QStringLiteral("😀").repeated(SpeechResultText::kMaxChars);
        const QString capped = SpeechResultText::capped(astral);
        QVERIFY(capped.size() <= SpeechResultText::kMaxChars);
        QVERIFY(!capped.back().isHighSurrogate());
        RecognitionResult r;
        r.text = QString(6000, 'x');
        r.translations.insert("zh-Hans", QString(7000, 'y'));
        const RecognitionResult c = SpeechResultText::capped(r);
        QCOMPARE(c.text.size(), SpeechResultText::kMaxChars);
        QCOMPARE(c.translations.value("zh-Hans").size(), SpeechResultText::kMaxChars);
    }
};

VELQO_TEST(TestSpeechResultQueue)
#include "TestSpeechResultQueue.moc"
