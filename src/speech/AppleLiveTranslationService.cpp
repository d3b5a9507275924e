/*
 * Runs live recognition and translation on the engines it is given. prepare() checks the
 * languages, installs speech assets and builds transcriber, analyzer and session; start() opens
 * the input and a loop that reads one result at a time; appendAudio() feeds that input; stop()
 * lets the remaining results through and releases everything, so another run needs prepare()
 * again. Final results are translated before the next one is read, partial ones after a quiet
 * spell and beside the loop. Callbacks hold a QPointer to the service, because it may be destroyed
 * before they run or by the event handler.
 */
#include "speech/AppleLiveTranslationService.h"

#include <QSet>
#include <QThread>
#include <QTimer>

#include <limits>

#include "platform/ondevice/LocaleLanguage.h"
#include "speech/TranslationSessionHost.h"

namespace {
// A partial result is translated once no newer result came for this long.
constexpr int kPartialQuietMs = 250;

OnDeviceError errorOf(AppleLiveTranslationError e) {
    return toOnDeviceError(e);
}
} // namespace

// What one prepare() call carries from callback to callback. The service takes the objects over at
// the very end, so a failure on the way leaves its own members as they were. If the service is
// destroyed meanwhile, done is never called.
struct AppleLiveTranslationService::Preparation {
    QString source;
    QString target;
    QPointer<QObject> container;
    Completion done;
    std::shared_ptr<SpeechTranscriber> transcriber;
    std::shared_ptr<SpeechAnalyzer> analyzer;
};

// Shared by the service, the quiet timer and the translation reply. Neither the timer nor a
// request is really called off; both look at the cancelled flag when they come due.
struct AppleLiveTranslationService::PartialTranslation {
    QString text;
    bool cancelled = false;
};

AppleLiveTranslationService::AppleLiveTranslationService(EventHandler eventHandler, OnDeviceEngines engines,
                                                         QObject *parent)
    : QObject(parent)
    , m_eventHandler(std::move(eventHandler))
    , m_engines(std::move(engines)) {}

AppleLiveTranslationService::~AppleLiveTranslationService() {
    // Released without stop(): end the input and the pending translation; the session host,
    // a child, removes its view and cancels its session as it goes.
    cancelPartialTranslation();
    if (m_inputOpen && m_analyzer)
        m_analyzer->finishInput();
}

// ---------------------------------------------------------------- preparation

OnDeviceResult<QString> AppleLiveTranslationService::supportedLocale(const QString &source) const {
    const std::optional<QString> locale =
        m_engines.speech->supportedLocale(LocaleLanguage::maximalIdentifier(source));
    if (!locale)
        return errorOf(AppleLiveTranslationError::unsupportedSourceLanguage);
    return *locale;
}

void AppleLiveTranslationService::prepare(const QString &source, const QString &target, QObject *container,
                                          Completion done) {
    SpeechEngine &speech = *m_engines.speech;
    // The checks that need no download come first. Each failure ends the preparation through done,
    // which may therefore run before prepare() returns.
    if (!speech.isTranscriberAvailable())
        return done(errorOf(AppleLiveTranslationError::unsupportedDevice));

    const OnDeviceResult<QString> locale = supportedLocale(source);
    if (!locale.ok())
        return done(locale.error());

    // Only an unsupported pair stops here. One whose model is still to be installed goes on and is
    // reported at the end of prepareSession().
    if (m_engines.translation->status(source, target) == LanguageAvailabilityStatus::unsupported)
        return done(errorOf(AppleLiveTranslationError::unsupportedLanguagePair));

    auto p = std::make_shared<Preparation>();
    p->source = source;
    p->target = target;
    p->container = container;
    // From here on done lives in the preparation; the parameter has been moved from and must not
    // be called.
    p->done = std::move(done);
    p->transcriber = speech.makeProgressiveTranscriber(locale.value());
    if (!p->transcriber)
        return p->done(errorOf(AppleLiveTranslationError::unsupportedSourceLanguage));

    const auto request = speech.assetInstallationRequest(p->transcriber);
    if (!request.ok())
        return p->done(request.error());
    // Success without a request means there is nothing to install.
    if (!request.value())
        return prepareAnalyzer(p);

    QPointer<AppleLiveTranslationService> self(this);
    request.value()->downloadAndInstall([self, p](std::optional<OnDeviceError> error) {
        if (!self)
            return;
        if (error)
            return p->done(*error);
        self->prepareAnalyzer(p);
    });
}

void AppleLiveTranslationService::prepareAnalyzer(const std::shared_ptr<Preparation> &p) {
    // The samples reach the analyzer exactly as captured: no conversion, so the analyzer must
    // take the capture format as it is.
    const std::optional<PcmFormat> best =
        m_engines.speech->bestAvailableAudioFormat(p->transcriber, m_audioFormat);
    // Sample type, rate and channel count must all agree; a format that differs in the rate alone
    // is refused.
    if (!best || best->sample != PcmFormat::Sample::int16 || best->sampleRate != m_audioFormat.sampleRate ||
        best->channelCount != m_audioFormat.channelCount)
        return p->done(errorOf(AppleLiveTranslationError::incompatibleAudioFormat));

    p->analyzer = m_engines.speech->makeAnalyzer(p->transcriber);
    if (!p->analyzer)
        return p->done(errorOf(AppleLiveTranslationError::incompatibleAudioFormat));

    QPointer<AppleLiveTranslationService> self(this);
    p->analyzer->prepareToAnalyze(m_audioFormat, [self, p](std::optional<OnDeviceError> error) {
        if (!self)
            return;
        if (error)
            return p->done(*error);
        self->prepareSession(p);
    });
}

void AppleLiveTranslationService::prepareSession(const std::shared_ptr<Preparation> &p) {
    TranslationSessionHost *host = TranslationSessionHost::make(m_engines.translation, this);
    if (!host)
        return p->done(errorOf(AppleLiveTranslationError::sessionUnavailable));
    QPointer<AppleLiveTranslationService> self(this);
    // The host is a child of the service but may go earlier, so the callback watches it
    // separately.
    QPointer<TranslationSessionHost> hostGuard(host);
    host->prepare(p->source, p->target, p->container,
                  [self, p, hostGuard](OnDeviceResult<TranslationSessionHost::Prepared> result) {
                      if (!self)
                          return;
                      if (!result.ok()) {
                          // The host is not yet in m_sessionHost, so stop() would not find it; it
                          // has to be cleaned up here.
                          if (hostGuard) {
                              hostGuard->cleanup();
                              hostGuard->deleteLater();
                          }
                          return p->done(result.error());
                      }
                      // Stored before the installed check: after translationModelNotInstalled the
                      // service still holds its session, start() would accept it, and stop() is
                      // what releases it.
                      self->m_transcriber = p->transcriber;
                      self->m_analyzer = p->analyzer;
                      self->m_sessionHost = hostGuard;
                      self->m_translationSession = result.value().session;
                      if (!result.value().installed)
                          return p->done(errorOf(AppleLiveTranslationError::translationModelNotInstalled));
                      p->done(std::nullopt);
                  });
}

// ---------------------------------------------------------------- running

void AppleLiveTranslationService::start(Completion done) {
    // Needs a completed preparation and refuses a second start while running, with the same error
    // for both.
    if (!m_analyzer || !m_transcriber || !m_translationSession || m_isRunning)
        return done(errorOf(AppleLiveTranslationError::sessionUnavailable));

    // The flags are set and the first read is placed before the analyzer starts, so nothing that
    // arrives during its start is missed. An error goes to done but resets none of the flags;
    // stop() does that.
    m_inputOpen = true;
    m_isRunning = true;
    m_resultsTaskRunning = true;
    readNextResult(m_transcriber);

    QPointer<AppleLiveTranslationService> self(this);
    m_analyzer->start([self, done = std::move(done)](std::optional<OnDeviceError> error) {
        if (self)
            done(error);
    });
}

void AppleLiveTranslationService::appendAudio(const QByteArray &chunk) {
    // Audio may come from a capture thread. The chunk is posted to the service's own thread, so
    // the state below is touched there alone; chunks from one thread keep their order, and those
    // still queued when the service goes are dropped.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, chunk] { appendAudio(chunk); }, Qt::QueuedConnection);
        return;
    }
    // Also drops chunks that were queued before stop() but arrive after it.
    if (!m_isRunning)
        return;
    const std::optional<PcmBuffer> buffer = makePCMBuffer(chunk);
    if (!buffer)
        return;
    if (m_inputOpen && m_analyzer)
        m_analyzer->append(*buffer);
}

std::optional<PcmBuffer> AppleLiveTranslationService::makePCMBuffer(const QByteArray &chunk) const {
    // Two bytes make one frame: 3200 bytes give 1600 frames, while 3201 bytes would end in half a
    // sample and are refused, as is an empty chunk.
    if (chunk.isEmpty() || chunk.size() % 2 != 0)
        return std::nullopt;
    const qsizetype frames = chunk.size() / 2;
    // The buffer counts frames in 32 bits; a larger count would be cut off by the cast below.
    if (frames > qsizetype(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return PcmBuffer{m_audioFormat, quint32(frames), chunk};
}

void AppleLiveTranslationService::readNextResult(std::shared_ptr<SpeechTranscriber> transcriber) {
    QPointer<AppleLiveTranslationService> self(this);
    // The next read is posted only when handleResult() calls back. For a final result that is
    // after its translation, which keeps final translations in spoken order.
    transcriber->nextResult([self, transcriber](OnDeviceResult<std::optional<TranscriberResult>> next) {
        if (!self)
            return; // the service is gone: the loop ends
        if (!next.ok()) {
            if (!next.error().isCancellation())
                self->deliver(AppleLiveTranslationEvent::failed(next.error()));
            // Tested again because the handler may have destroyed the service while taking the
            // failure.
            if (self)
                self->resultsTaskEnded();
            return;
        }
        // Success with no result inside marks the end of the results.
        if (!next.value())
            return self->resultsTaskEnded();
        self->handleResult(*next.value(), [self, transcriber] {
            // Read on from the event loop, so a long backlog of results never deepens the stack.
            if (self)
                QMetaObject::invokeMethod(
                    self, [self, transcriber] { self->readNextResult(transcriber); }, Qt::QueuedConnection);
        });
    });
}

void AppleLiveTranslationService::resultsTaskEnded() {
    m_resultsTaskRunning = false;
    // stop() may be waiting for this moment; without a waiting stop, the end of the loop is merely
    // noted.
    if (m_awaitingResultsEnd) {
        m_awaitingResultsEnd = false;
        finishStop();
    }
}

void AppleLiveTranslationService::handleResult(const TranscriberResult &result, std::function<void()> done) {
    const QString text = result.text.trimmed();
    // A blank result returns before the cancellation below, so it does not disturb a partial
    // translation that is pending.
    if (text.isEmpty())
        return done();

    QPointer<AppleLiveTranslationService> self(this);
    deliver(AppleLiveTranslationEvent::recognized(text, result.isFinal));
    // The handler destroyed the service. Leaving done uncalled ends the loop.
    if (!self)
        return;
    // Any newer text, partial or final, replaces the partial one still waiting or being
    // translated.
    cancelPartialTranslation();

    if (!result.isFinal) {
        auto task = std::make_shared<PartialTranslation>();
        task->text = text;
        m_partialTranslation = task;
        // With partials at 0, 100 and 200 ms, the timers at 250 and 350 find their tasks cancelled
        // and only the third, at 450, translates. Steady speech thus does not send a request for
        // every partial.
        QTimer::singleShot(kPartialQuietMs, Qt::PreciseTimer, this, [self, task] {
            if (self && !task->cancelled)
                self->translatePartial(task);
        });
        // The loop reads on without waiting for the quiet time or the translation, otherwise no
        // newer partial could arrive to cancel this one.
        return done();
    }

    if (!m_translationSession) {
        deliver(AppleLiveTranslationEvent::failed(errorOf(AppleLiveTranslationError::sessionUnavailable)));
        return done();
    }
    // done is held back until the reply is in, so stop(), which waits for the loop, also waits for
    // the last final translation.
    m_translationSession->translate(
        text, [self, text, done = std::move(done)](OnDeviceResult<QString> reply) {
            if (!self)
                return;
            if (reply.ok())
                self->deliver(AppleLiveTranslationEvent::translated(text, reply.value(), true));
            else if (!reply.error().isCancellation())
                self->deliver(AppleLiveTranslationEvent::failed(reply.error()));
            // Called even if the handler has just destroyed the service, since the callback tests
            // its own guard.
            done();
        });
}

void AppleLiveTranslationService::translatePartial(const std::shared_ptr<PartialTranslation> &task) {
    if (!m_translationSession) {
        deliver(AppleLiveTranslationEvent::failed(errorOf(AppleLiveTranslationError::sessionUnavailable)));
        return;
    }
    QPointer<AppleLiveTranslationService> self(this);
    m_translationSession->translate(task->text, [self, task](OnDeviceResult<QString> reply) {
        // A newer result may have come while the request was under way; its late reply, or its
        // error, would then put outdated text after newer text.
        if (!self || task->cancelled)
            return;
        if (reply.ok())
            self->deliver(AppleLiveTranslationEvent::translated(task->text, reply.value(), false));
        else if (!reply.error().isCancellation())
            self->deliver(AppleLiveTranslationEvent::failed(reply.error()));
    });
}

void AppleLiveTranslationService::cancelPartialTranslation() {
    if (m_partialTranslation) {
        m_partialTranslation->cancelled = true;
        m_partialTranslation.reset();
    }
}

void AppleLiveTranslationService::deliver(const AppleLiveTranslationEvent &event) {
    // The handler may destroy the service, so a caller that goes on afterwards has to test its
    // guard first.
    if (m_eventHandler)
        m_eventHandler(event);
}

// ---------------------------------------------------------------- stop

void AppleLiveTranslationService::stop(std::function<void()> done) {
    if (m_stopping) {
        // A stop is already finishing: this one returns with it.
        m_stopWaiters.push_back(std::move(done));
        return;
    }
    // Nothing is held, so there is nothing to wait for.
    if (!m_analyzer && !m_sessionHost) {
        if (done)
            done();
        return;
    }
    m_stopping = true;
    m_stopWaiters.push_back(std::move(done));

    // Cleared first, so audio arriving during the stop is dropped while the analyzer works through
    // what it already has.
    m_isRunning = false;
    if (m_inputOpen) {
        // An open input implies an analyzer: start() opens it only with one, and it is closed here
        // before finishStop() releases the analyzer.
        m_analyzer->finishInput();
        m_inputOpen = false;
    }
    cancelPartialTranslation();

    // Finalizing and the result loop may end in either order. If the loop is already over, the
    // stop finishes here; otherwise resultsTaskEnded() finishes it.
    auto afterFinalize = [this] {
        if (m_resultsTaskRunning)
            m_awaitingResultsEnd = true; // finishStop() runs when the last result was handled
        else
            finishStop();
    };
    if (!m_analyzer)
        return afterFinalize();

    QPointer<AppleLiveTranslationService> self(this);
    m_analyzer->finalizeAndFinishThroughEndOfInput([self, afterFinalize](std::optional<OnDeviceError> error) {
        if (!self)
            return;
        // An error in finalizing is reported but does not hold up the stop, whose callers are
        // still waiting.
        if (error && !error->isCancellation())
            self->deliver(AppleLiveTranslationEvent::failed(*error));
        if (self)
            afterFinalize();
    });
}

void AppleLiveTranslationService::finishStop() {
    if (m_sessionHost) {
        m_sessionHost->cleanup();
        m_sessionHost->deleteLater();
    }
    m_analyzer.reset();
    m_transcriber.reset();
    m_translationSession.reset();
    m_sessionHost = nullptr;
    // All state is reset before the waiters run, so one that calls stop() again returns at once
    // and one that calls prepare() starts afresh.
    m_stopping = false;
    // Moved into a local list: waiters may add to the member while the loop runs, and the loop
    // touches no member even if one of them destroys the service.
    const std::vector<std::function<void()>> waiters = std::exchange(m_stopWaiters, {});
    for (const auto &waiter : waiters) {
        if (waiter)
            waiter();
    }
}

// ---------------------------------------------------------------- language lists

QList<AppleTranslationLanguage>
AppleLiveTranslationService::supportedLanguages(const OnDeviceEngines &engines) {
    QList<AppleTranslationLanguage> languages;
    if (!engines.speech->isTranscriberAvailable())
        return languages;

    // Speech locales and translation languages are compared by language code, as the two engines
    // may write the same language differently. Locales that share a translatable code each keep an
    // entry of their own.
    QSet<QString> translatable;
    for (const QString &language : engines.translation->supportedLanguages()) {
        const QString code = LocaleLanguage::languageCode(language);
        if (!code.isEmpty())
            translatable.insert(code);
    }
    for (const QString &locale : engines.speech->supportedLocales()) {
        const QString code = LocaleLanguage::languageCode(locale);
        if (code.isEmpty() || !translatable.contains(code))
            continue;
        languages.append(
            {locale, LocaleLanguage::minimalIdentifier(locale), LocaleLanguage::chineseDisplayName(locale)});
    }
    AppleTranslationLanguage::sortByDisplayName(languages);
    return languages;
}

QList<AppleTranslationLanguage>
AppleLiveTranslationService::supportedTargetLanguages(const QString &source, const OnDeviceEngines &engines) {
    QList<AppleTranslationLanguage> languages;
    for (const QString &language : engines.translation->supportedLanguages()) {
        // Pairs whose model is not installed stay in the list; just those the engine can never
        // translate are left out.
        if (engines.translation->status(source, language) == LanguageAvailabilityStatus::unsupported)
            continue;
        const QString identifier = LocaleLanguage::minimalIdentifier(language);
        // The short identifier fills both fields, whereas a source entry keeps the speech engine's
        // full locale in the first.
        languages.append({identifier, identifier, LocaleLanguage::chineseDisplayName(identifier)});
    }
    AppleTranslationLanguage::sortByDisplayName(languages);
    return languages;
}
