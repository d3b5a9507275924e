/*
 * Checks the life of AppleLiveTranslationService on fake speech and translation engines: prepare,
 * start, audio in, events out, stop. prepare() runs a fixed list of checks and mounts a session
 * view in the container; start() works after that, and stop() drains the last results and releases
 * it all. The fakes write their calls to a shared log, which shows the order of the steps, and
 * EventRecorder keeps what the service reports. Tests feed results through the fake transcriber
 * and wait on the main loop for the events, since much of the work is asynchronous.
 */
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "support/FakeOnDeviceEngines.h"
#include "speech/AppleLiveTranslationService.h"
#include "live/AppleTranslationSessionHost.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

namespace {

// Records the events a service delivers, as short texts, with the time each arrived.
struct EventRecorder {
    // Grows in step with "at": entry i of one belongs to entry i of the other.
    QStringList events;
    QList<qint64> at;
    QElapsedTimer clock;
    // Once false it stays false, so a single event on another thread is remembered to the end of
    // the test.
    bool onMainThread = true;

    EventRecorder() { clock.start(); }

    // The handler holds a pointer to this recorder, so the recorder has to outlive the service and
    // stay at its address.
    AppleLiveTranslationService::EventHandler handler() {
        return [this](const AppleLiveTranslationEvent &e) {
            onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
            // Stored before the text is added, so a test that sees a new event can also read its
            // time.
            at.append(clock.elapsed());
            switch (e.kind) {
            case AppleLiveTranslationEvent::Kind::recognized:
                // isFinal prints as 0 or 1: a partial "hel" reads "recognized hel 0".
                events.append(QStringLiteral("recognized %1 %2").arg(e.source).arg(e.isFinal));
                break;
            case AppleLiveTranslationEvent::Kind::translated:
                events.append(QStringLiteral("translated %1 %2 %3").arg(e.source, e.target).arg(e.isFinal));
                break;
            case AppleLiveTranslationEvent::Kind::failed:
                events.append(QStringLiteral("failed %1").arg(e.error.description));
                break;
            }
        };
    }
};

// Holds the end of one asynchronous call. "done" is separate because an empty error means success
// and could not be told from a call still running. The completion points back here, so the Outcome
// has to live until it is called.
struct Outcome {
    bool done = false;
    std::optional<OnDeviceError> error;
    AppleLiveTranslationService::Completion completion() {
        return [this](std::optional<OnDeviceError> e) {
            done = true;
            error = e;
        };
    }
};

// Samples take two bytes, so an even size holds whole samples and an odd one ends in half a
// sample.
QByteArray chunk(int size, char fill = 1) {
    return QByteArray(size, fill);
}

} // namespace

class TestAppleLiveTranslationService : public QObject {
    Q_OBJECT

    FakeEngines fakes;
    // Members are destroyed in reverse order, so the service goes before the container it mounts
    // views in and the recorder it reports to.
    EventRecorder recorder;
    std::unique_ptr<QWidget> container;
    std::unique_ptr<AppleLiveTranslationService> service;

    std::optional<OnDeviceError> prepare() {
        Outcome o;
        service->prepare("en-US", "zh", container.get(), o.completion());
        // A time-out is returned as an error with its own text, so it shows up in a comparison
        // instead of passing for success.
        if (!waitUntil([&] { return o.done; }))
            return fakeError("prepare did not finish");
        return o.error;
    }

    // A prepared and started service.
    void run() {
        // A failed QVERIFY leaves this helper but not the test that called it; Qt Test still
        // counts the failure.
        QVERIFY(!prepare());
        Outcome o;
        service->start(o.completion());
        QVERIFY(waitUntil([&] { return o.done; }));
        QVERIFY(!o.error);
        QVERIFY(service->isRunning());
    }

    // Returns false when the completion does not come in time, so callers wrap it in QVERIFY.
    bool stop() {
        bool stopped = false;
        service->stop([&] { stopped = true; });
        return waitUntil([&] { return stopped; });
    }

private Q_SLOTS:
    // Also called by resultStreamErrors halfway through. The container is replaced there while the
    // old service still exists, so that test stops the service first to take its view out.
    void init() {
        fakes = FakeEngines();
        recorder = EventRecorder();
        container = std::make_unique<QWidget>();
        service = std::make_unique<AppleLiveTranslationService>(recorder.handler(), fakes.engines());
    }

    void cleanup() {
        // The service goes first because its session view lives in the container. Draining the
        // queue then lets work already posted run out before the next test.
        service.reset();
        container.reset();
        TestHelpers::drainMainQueue(10);
    }

    // Each row breaks one step. "lastCall" is the last entry in the engine log, which shows that
    // prepare() stopped there and did not go on to the next step.
    void prepareChecksInOrder_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("lastCall");

        QTest::newRow("no transcriber") << "device"
                                        << "当前 Mac 不支持 实时识别"
                                        << "isAvailable";
        // prepare() is given "en-US", but the speech engine is asked with the script included.
        QTest::newRow("source language") << "locale"
                                         << "识别不支持当前源语言"
                                         << "supportedLocale en-Latn-US";
        QTest::newRow("language pair") << "pair"
                                       << "翻译不支持当前语言组合"
                                       << "status en-US>zh";
        QTest::newRow("asset request") << "assetRequest"
                                       << "asset request"
                                       << "assetRequest";
        QTest::newRow("asset download") << "download"
                                        << "download"
                                        << "download";
        // This row and the next three spoil the format in one respect each. All end at
        // "bestFormat" with the same error, before an analyzer is made.
        QTest::newRow("float samples") << "float"
                                       << "识别不支持当前音频格式"
                                       << "bestFormat";
        QTest::newRow("other rate") << "rate"
                                    << "识别不支持当前音频格式"
                                    << "bestFormat";
        QTest::newRow("stereo") << "stereo"
                                << "识别不支持当前音频格式"
                                << "bestFormat";
        QTest::newRow("no format") << "noFormat"
                                   << "识别不支持当前音频格式"
                                   << "bestFormat";
        QTest::newRow("analyzer") << "analyzer"
                                  << "analyzer"
                                  << "prepareToAnalyze 16000";
        QTest::newRow("session") << "session"
                                 << "session"
                                 << "prepareTranslation";
        // The pair status is asked twice, at the start and after the session is prepared. A pair
        // that is supported but not installed passes the first time and fails the second. The last
        // call is thus the same as in the "language pair" row; the error text and the mounted view
        // tell the two apart.
        QTest::newRow("model missing") << "model"
                                       << "翻译模型尚未下载完成"
                                       << "status en-US>zh";
        QTest::newRow("all ready") << ""
                                   << ""
                                   << "status en-US>zh";
    }

    void prepareChecksInOrder() {
        QFETCH(QString, failure);
        QFETCH(QString, error);
        QFETCH(QString, lastCall);

        FakeSpeechEngine &speech = *fakes.speech;
        FakeTranslationEngine &translation = *fakes.translation;
        if (failure == "device")
            speech.available = false;
        if (failure == "locale")
            speech.locales = {"de-DE"};
        if (failure == "pair")
            translation.statuses.insert("en-US>zh", LanguageAvailabilityStatus::unsupported);
        if (failure == "assetRequest")
            speech.assetRequestError = fakeError("asset request");
        if (failure == "download")
            speech.assetDownloadError = fakeError("download");
        if (failure == "float")
            speech.bestFormat->sample = PcmFormat::Sample::float32;
        if (failure == "rate")
            speech.bestFormat->sampleRate = 48000;
        if (failure == "stereo")
            speech.bestFormat->channelCount = 2;
        if (failure == "noFormat")
            speech.bestFormat.reset();
        if (failure == "analyzer")
            speech.analyzerPrepareError = fakeError("analyzer");
        if (failure == "session")
            translation.prepareError = fakeError("session");
        if (failure == "model")
            translation.statuses.insert("en-US>zh", LanguageAvailabilityStatus::supported);

        const std::optional<OnDeviceError> result = prepare();
        // Success has no error and reads as empty text, which is what the last row expects.
        QCOMPARE(result ? result->description : QString(), error);
        QCOMPARE(fakes.log->last(), lastCall);

        const QStringList fullOrder{"isAvailable",
                                    "supportedLocale en-Latn-US",
                                    "status en-US>zh",
                                    "transcriber en-US",
                                    "assetRequest",
                                    "download",
                                    "bestFormat",
                                    "analyzer",
                                    "prepareToAnalyze 16000",
                                    "session en-US>zh",
                                    "prepareTranslation",
                                    "status en-US>zh"};
        // A run that stops early has to match the beginning of the full order. With "float" the
        // log ends after seven entries, at "bestFormat". A step that is skipped, repeated or out
        // of place breaks the match.
        QCOMPARE(*fakes.log, fullOrder.mid(0, fakes.log->size()));

        // Only a ready pair or a missing model leaves prepared parts for stop() to release.
        const bool prepared = failure.isEmpty() || failure == "model";
        const int viewsMounted = container->findChildren<AppleTranslationSessionView *>().size();
        QCOMPARE(viewsMounted, prepared ? 1 : 0);
        Outcome started;
        service->start(started.completion());
        // With the model missing, prepare() reports an error and yet start() is accepted. The
        // error is read without waiting, so a refused start has to complete inside the call.
        QCOMPARE(started.error.has_value(), !prepared);
        // stop() has to complete after a failed preparation too, when there is nothing to release.
        QVERIFY(stop());
        QCOMPARE(container->findChildren<AppleTranslationSessionView *>().size(), 0);
    }

    // The session comes through a view of the page: with no host maker given, or a container
    // that is no view, the preparation ends with "session unavailable", nothing is mounted and
    // the service does not start.
    void noViewToHostTheSession_data() {
        QTest::addColumn<bool>("withMaker");
        QTest::newRow("no host maker") << false;
        QTest::newRow("container is no view") << true;
    }
    void noViewToHostTheSession() {
        QFETCH(bool, withMaker);
        // maker() gives a reference to a setting shared by the whole process, so the old value is
        // kept and put back as soon as the wait is over.
        const TranslationSessionHost::Maker kept = TranslationSessionHost::maker();
        if (!withMaker)
            TranslationSessionHost::maker() = nullptr;
        QObject notAView;
        Outcome o;
        service->prepare("en-US", "zh", withMaker ? &notAView : container.get(), o.completion());
        QVERIFY(waitUntil([&] { return o.done; }));
        TranslationSessionHost::maker() = kept;
        QVERIFY(o.error);
        QCOMPARE(appleLiveTranslationError(*o.error), AppleLiveTranslationError::sessionUnavailable);
        // The translation engine is not even asked for a session when there is no view to host it.
        QVERIFY(!fakes.log->contains("session en-US>zh"));
        QVERIFY(container->findChildren<AppleTranslationSessionView *>().isEmpty());
        Outcome started;
        service->start(started.completion());
        QVERIFY(started.error);
        QVERIFY(stop());
    }

    void notSupportedOnThisSystem() {
        // No engines are passed here. The preparation then has to fail at its first check, and
        // both language lists have to be empty.
        service = std::make_unique<AppleLiveTranslationService>(recorder.handler());
        const std::optional<OnDeviceError> result = prepare();
        QVERIFY(result);
        QCOMPARE(appleLiveTranslationError(*result), AppleLiveTranslationError::unsupportedDevice);
        QCOMPARE(result->description, QString("当前 Mac 不支持 实时识别"));
        Outcome started;
        service->start(started.completion());
        QCOMPARE(started.error->description, QString("翻译会话不可用"));
        QVERIFY(stop());
        QVERIFY(AppleLiveTranslationService::supportedLanguages().isEmpty());
        QVERIFY(AppleLiveTranslationService::supportedTargetLanguages("en").isEmpty());
    }

    void appendAudioTakesWholeSamplesWhileRunning() {
        QVERIFY(!prepare());
        service->appendAudio(chunk(640)); // before start
        run();
        FakeAnalyzer &analyzer = *fakes.speech->analyzer;
        // The chunk sent between prepare and start is dropped, not kept and delivered once the
        // service runs.
        QVERIFY(analyzer.buffers.isEmpty());

        QByteArray pcm(640, 0);
        // The bytes vary along the buffer, so a shifted or swapped byte would show in the
        // comparison, which a constant fill would hide.
        for (int i = 0; i < pcm.size(); ++i)
            pcm[i] = char(i * 7);
        service->appendAudio(pcm);
        // 641 bytes would end in half a sample, so the chunk is dropped whole instead of being cut
        // to 640. The empty one is dropped as well, which leaves one buffer.
        service->appendAudio(chunk(641));
        service->appendAudio(QByteArray());
        QCOMPARE(analyzer.buffers.size(), 1);
        // 640 bytes at two bytes a sample are 320 frames.
        QCOMPARE(analyzer.buffers[0].frameLength, 320u);
        QCOMPARE(analyzer.buffers[0].data, pcm);
        QVERIFY(analyzer.buffers[0].format == PcmFormat::capture());

        // From the capture thread the chunks arrive in order.
        QThread *capture = QThread::create([this] {
            // Each chunk is filled with its own number, so the first byte tells its place in the
            // order.
            for (int i = 0; i < 50; ++i)
                service->appendAudio(chunk(640, char(i)));
        });
        capture->start();
        // This blocks the main thread, so anything the chunks post to it runs in the wait that
        // follows.
        QVERIFY(capture->wait(5000));
        delete capture;
        QVERIFY(waitUntil([&] { return analyzer.buffers.size() == 51; }));
        // Buffer 0 is the patterned one from before, so chunk i is at i + 1 and the total is 51.
        for (int i = 0; i < 50; ++i)
            QCOMPARE(analyzer.buffers[i + 1].data.at(0), char(i));

        QVERIFY(stop());
        service->appendAudio(chunk(640));
        // Gives a late chunk the chance to arrive before the count is checked again.
        TestHelpers::drainMainQueue(20);
        QCOMPARE(analyzer.buffers.size(), 51);
    }

    void partialResultsWaitForQuiet() {
        run();
        FakeTranscriber &t = *fakes.speech->transcriber;
        t.emitResult("hel", false);
        QVERIFY(waitUntil([&] { return recorder.events.size() == 1; })); // its quiet period runs
        QCoreApplication::sendPostedEvents(); // the service asks for its next result
        // The newer result comes from a timer due 150 ms before the quiet period ends: timers run
        // in the order they are due, even when a busy machine holds the loop up past both.
        qint64 secondAt = -1;
        QTimer::singleShot(100, Qt::PreciseTimer, this, [&] {
            // Taken just before the result is sent, so the 250 ms checked below are counted from
            // no later than its arrival.
            secondAt = recorder.clock.elapsed();
            t.emitResult("hello", false);
        });
        QVERIFY(waitUntil([&] { return recorder.events.size() == 3; }));
        // Longer than the quiet period, so a separate translation of "hel" would have turned up by
        // now.
        QTest::qWait(300);
        QCOMPARE(recorder.events,
                 QStringList({"recognized hel 0", "recognized hello 0", "translated hello <hello> 0"}));
        // The newer partial starts the quiet period again: sent at about 100 ms, it is translated
        // at about 350 ms and not at 250.
        QVERIFY(recorder.at[2] >= secondAt + 250);
        QCOMPARE(fakes.translation->session->translated, QStringList({"hello"}));
        QVERIFY(recorder.onMainThread);
    }

    void finalResultsTranslateAtOnce() {
        run();
        FakeTranscriber &t = *fakes.speech->transcriber;
        t.emitResult("good", false);
        // If the blank result counted as a final one, it would cancel "good" and the second event
        // would never come.
        t.emitResult("  \n ", true); // blank: no event, the pending partial stays
        QVERIFY(waitUntil([&] { return recorder.events.size() == 2; }));
        QCOMPARE(recorder.events[1], QString("translated good <good> 0"));

        t.emitResult("good morn", false);
        t.emitResult(" good morning \n", true); // cancels the pending partial
        QVERIFY(waitUntil([&] { return recorder.events.size() == 5; }));
        // The cancelled translation of "good morn" would be due after 250 ms, so its absence is
        // certain after 350.
        QTest::qWait(350);
        // The final text is trimmed before it is reported and translated.
        QCOMPARE(recorder.events.mid(2), QStringList({"recognized good morn 0", "recognized good morning 1",
                                                      "translated good morning <good morning> 1"}));
    }

    void failedTranslationDoesNotEndTheRun() {
        run();
        // Failures are looked up by source text, so "two" still succeeds in the same session. The
        // error takes the place of the translation, and the next result is handled as usual.
        fakes.translation->session->failures.insert("one", fakeError("no translation"));
        FakeTranscriber &t = *fakes.speech->transcriber;
        t.emitResult("one", true);
        t.emitResult("two", true);
        QVERIFY(waitUntil([&] { return recorder.events.size() == 4; }));
        QCOMPARE(recorder.events, QStringList({"recognized one 1", "failed no translation",
                                               "recognized two 1", "translated two <two> 1"}));
    }

    void finalResultsAreReportedOneAtATime() {
        run();
        FakeTranslationSession &session = *fakes.translation->session;
        // Translations now wait for answerNext(), so the test decides when "a" is finished.
        session.hold = true;
        FakeTranscriber &t = *fakes.speech->transcriber;
        t.emitResult("a", true);
        t.emitResult("b", true);
        QVERIFY(waitUntil([&] { return session.held() == 1; }));
        TestHelpers::drainMainQueue(30);
        QCOMPARE(recorder.events, QStringList({"recognized a 1"})); // "b" waits for "a"
        session.answerNext();
        // One answer brings two events, the translation of "a" and the recognition of "b", and
        // then the request for "b" is held in turn.
        QVERIFY(waitUntil([&] { return session.held() == 1 && recorder.events.size() == 3; }));
        session.answerNext();
        QVERIFY(waitUntil([&] { return recorder.events.size() == 4; }));
        QCOMPARE(recorder.events, QStringList({"recognized a 1", "translated a <a> 1", "recognized b 1",
                                               "translated b <b> 1"}));
    }

    void resultStreamErrors() {
        run();
        fakes.speech->transcriber->emitError(fakeError("stream broke"));
        QVERIFY(waitUntil([&] { return !recorder.events.isEmpty(); }));
        QCOMPARE(recorder.events, QStringList({"failed stream broke"}));
        QVERIFY(stop()); // the results task has ended already

        // A fresh service and recorder for the second half, since the first stream has ended.
        init();
        run();
        // Cancelling is the normal end of a stream, so it must not reach the user as a failure.
        fakes.speech->transcriber->emitError(OnDeviceError::cancelled());
        TestHelpers::drainMainQueue(30);
        QVERIFY(recorder.events.isEmpty());
    }

    void stopDeliversTheLastResultsThenReleases() {
        run();
        FakeAnalyzer &analyzer = *fakes.speech->analyzer;
        FakeTranslationSession &session = *fakes.translation->session;
        // The fake gives this result out when the analyzer is finalised, as speech still in the
        // buffer would come at the end.
        analyzer.finalResultsOnFinalize = {"last words"};
        fakes.speech->transcriber->emitResult("pending", false);
        QVERIFY(waitUntil([&] { return recorder.events.size() == 1; }));

        bool stopped = false;
        service->stop([&] { stopped = true; });
        // Read without waiting: the service stops taking audio inside the call, while the last
        // results and the release follow later.
        QVERIFY(!service->isRunning());
        QVERIFY(analyzer.inputFinished);
        QVERIFY(waitUntil([&] { return stopped; }));
        // The pending partial produced nothing; the finalised result was reported before stop
        // returned, and only then was the session cancelled.
        QCOMPARE(recorder.events, QStringList({"recognized pending 0", "recognized last words 1",
                                               "translated last words <last words> 1"}));
        QVERIFY(session.cancelled);
        // "cancelSession" has to be the last call of all; cancelling earlier would lose the
        // translation of "last words".
        QCOMPARE(fakes.log->indexOf("cancelSession"), fakes.log->size() - 1);
        QVERIFY(container->findChildren<AppleTranslationSessionView *>().isEmpty());
        // Outlasts the quiet period of "pending", whose timer must not fire after the stop.
        QTest::qWait(300);
        QCOMPARE(recorder.events.size(), 3);

        Outcome again;
        // Stopping released the prepared parts, so another start needs another prepare().
        service->start(again.completion());
        QCOMPARE(appleLiveTranslationError(*again.error), AppleLiveTranslationError::sessionUnavailable);
        const int calls = fakes.log->size();
        QVERIFY(stop());
        // A second stop completes without calling the engines again.
        QCOMPARE(fakes.log->size(), calls);
    }

    void finalisationErrorIsReportedAndStopGoesOn() {
        run();
        // The error becomes an event, but the steps after it still run: stop() completes and the
        // session is cancelled.
        fakes.speech->analyzer->finalizeError = fakeError("finalise");
        QVERIFY(stop());
        QCOMPARE(recorder.events, QStringList({"failed finalise"}));
        QVERIFY(fakes.translation->session->cancelled);
    }
};

VELQO_TEST(TestAppleLiveTranslationService)
#include "TestAppleLiveTranslationService.moc"
