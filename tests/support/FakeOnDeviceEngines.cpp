/*
 * Implements scripted speech and translation engines whose calls append to a shared log, then
 * answer through the given callback, mostly before the call returns. The speech engine makes a
 * transcriber and an analyzer bound to it, so finalizing the analyzer feeds results into that
 * transcriber. Two answers can be put off: a transcriber result nobody has pushed yet, and a
 * translation made while hold is set. Errors to inject are copied into an object when it is made,
 * so they have to be set beforehand or on the object itself.
 */
#include "support/FakeOnDeviceEngines.h"

#include "platform/ondevice/LocaleLanguage.h"

OnDeviceError fakeError(const QString &what) {
    return {QStringLiteral("Fake"), 7, what};
}

// A queued item is delivered at once, otherwise the callback is kept until push() has something
// for it. One callback is kept at a time, so a second call before a push replaces the first. The
// end is queued once and not repeated.
void FakeTranscriber::nextResult(NextResult done) {
    if (!m_queue.empty()) {
        auto item = m_queue.front();
        // Popped before done runs, because done may ask for the next result from inside the
        // callback.
        m_queue.pop_front();
        done(item);
        return;
    }
    m_waiting = std::move(done);
}

void FakeTranscriber::push(OnDeviceResult<std::optional<TranscriberResult>> item) {
    // An error and an empty optional both end the stream. ok() is tested first, so value() is read
    // only from a successful item.
    if (!item.ok() || !item.value())
        m_ended = true;
    if (m_waiting) {
        // Clears m_waiting before the callback runs. A nested nextResult() can then store a new
        // callback without it being wiped afterwards.
        std::exchange(m_waiting, nullptr)(item);
        return;
    }
    m_queue.push_back(item);
}

void FakeAnalyzer::prepareToAnalyze(const PcmFormat &format, Completion done) {
    m_log->append(QStringLiteral("prepareToAnalyze %1").arg(format.sampleRate));
    done(prepareError);
}

void FakeAnalyzer::start(Completion done) {
    m_log->append(QStringLiteral("start"));
    done(startError);
}

void FakeAnalyzer::finalizeAndFinishThroughEndOfInput(Completion done) {
    m_log->append(QStringLiteral("finalize"));
    // The order is final texts, end of stream, then the completion, so a reader that is waiting
    // gets its last results before it hears that finalizing is over.
    for (const QString &text : finalResultsOnFinalize)
        m_transcriber->emitResult(text, true);
    // A test may already have pushed the end or an error, and a second end would be left over in
    // the queue.
    if (!m_transcriber->ended())
        m_transcriber->emitEnd();
    done(finalizeError);
}

bool FakeSpeechEngine::isTranscriberAvailable() const {
    m_log->append(QStringLiteral("isAvailable"));
    return available;
}

std::optional<QString> FakeSpeechEngine::supportedLocale(const QString &locale) const {
    m_log->append(QStringLiteral("supportedLocale %1").arg(locale));
    // Equivalent: the same language and region, whatever the script.
    const QString wanted = LocaleLanguage::maximalIdentifier(locale);
    for (const QString &l : locales) {
        // Both sides are compared in maximal form, but the list's own spelling is returned, and
        // the first match wins.
        if (LocaleLanguage::maximalIdentifier(l) == wanted)
            return l;
    }
    return std::nullopt;
}

std::shared_ptr<SpeechTranscriber> FakeSpeechEngine::makeProgressiveTranscriber(const QString &locale) {
    m_log->append(QStringLiteral("transcriber %1").arg(locale));
    transcriber = std::make_shared<FakeTranscriber>(locale);
    return transcriber;
}

OnDeviceResult<std::shared_ptr<AssetInstallationRequest>>
FakeSpeechEngine::assetInstallationRequest(const std::shared_ptr<SpeechTranscriber> &) {
    // Three outcomes: an error, a null request when nothing needs installing, or a request whose
    // download finishes inside the call.
    m_log->append(QStringLiteral("assetRequest"));
    if (assetRequestError)
        return *assetRequestError;
    if (!needsAssets)
        return std::shared_ptr<AssetInstallationRequest>();
    struct Request : AssetInstallationRequest {
        CallLog log;
        std::optional<OnDeviceError> error;
        void downloadAndInstall(std::function<void(std::optional<OnDeviceError>)> done) override {
            log->append(QStringLiteral("download"));
            done(error);
        }
    };
    auto request = std::make_shared<Request>();
    request->log = m_log;
    // Copied now, so changing assetDownloadError later does not affect this request. A successful
    // download leaves needsAssets as it was.
    request->error = assetDownloadError;
    return std::shared_ptr<AssetInstallationRequest>(request);
}

std::optional<PcmFormat>
FakeSpeechEngine::bestAvailableAudioFormat(const std::shared_ptr<SpeechTranscriber> &, const PcmFormat &) {
    m_log->append(QStringLiteral("bestFormat"));
    return bestFormat;
}

std::shared_ptr<SpeechAnalyzer> FakeSpeechEngine::makeAnalyzer(const std::shared_ptr<SpeechTranscriber> &t) {
    m_log->append(QStringLiteral("analyzer"));
    // The cast is unchecked: t has to come from makeProgressiveTranscriber() of a fake engine.
    analyzer = std::make_shared<FakeAnalyzer>(std::static_pointer_cast<FakeTranscriber>(t), m_log);
    analyzer->prepareError = analyzerPrepareError;
    return analyzer;
}

void FakeTranslationSession::prepareTranslation(std::function<void(std::optional<OnDeviceError>)> done) {
    m_log->append(QStringLiteral("prepareTranslation"));
    done(prepareError);
}

void FakeTranslationSession::translate(const QString &text,
                                       std::function<void(OnDeviceResult<QString>)> done) {
    // Noted before any other decision, so cancelled, held and failing texts are listed too.
    translated.append(text);
    if (cancelled)
        return done(OnDeviceError::cancelled());
    if (hold) {
        m_held.emplace_back(text, std::move(done));
        return;
    }
    if (failures.contains(text))
        return done(failures.value(text));
    done(QStringLiteral("<%1>").arg(text));
}

// Needs held() above zero, since the front is taken without a check. The outcome is chosen now, so
// a failure added while the text was held still applies. Cancelling does not change the answer
// given here.
void FakeTranslationSession::answerNext() {
    auto [text, done] = std::move(m_held.front());
    // Removed before done runs, so the callback may call translate() and queue another text.
    m_held.pop_front();
    if (failures.contains(text))
        return done(failures.value(text));
    done(QStringLiteral("<%1>").arg(text));
}

void FakeTranslationSession::cancel() {
    m_log->append(QStringLiteral("cancelSession"));
    cancelled = true;
}

LanguageAvailabilityStatus FakeTranslationEngine::status(const QString &source, const QString &target) const {
    m_log->append(QStringLiteral("status %1>%2").arg(source, target));
    // The key is the bare pair, so en to zh is looked up as "en>zh".
    return statuses.value(source + '>' + target, LanguageAvailabilityStatus::installed);
}

std::shared_ptr<TranslationSession> FakeTranslationEngine::makeSession(const QString &source,
                                                                       const QString &target, QWidget *view) {
    m_log->append(QStringLiteral("session %1>%2").arg(source, target));
    session = std::make_shared<FakeTranslationSession>(m_log);
    session->prepareError = prepareError;
    sessionView = view;
    return session;
}
