/*
 * Declares the scriptable engines and the bundle that ties them together. FakeEngines creates one
 * log and passes it to both engines, which pass it on to the analyzers, asset requests and
 * sessions they make, so the order of calls across objects can be read from a single list. Each
 * engine keeps its latest product in a public pointer, through which a test reaches the object
 * that the code under test is using. Public fields set the answers, and the recorded inputs are
 * read back the same way.
 */
#pragma once

// Stand-ins for the on-device speech and translation engines. They answer on the main
// thread like the real ones, record what they were asked in one shared call log, and let a
// test push transcriber results and release translations when it wants.

#include <QHash>
#include <QList>
#include <QStringList>

#include <deque>
#include <memory>

#include "platform/ondevice/OnDeviceEngines.h"

using CallLog = std::shared_ptr<QStringList>;

// The first two fields are fixed, so fakes' errors differ only in the text given.
OnDeviceError fakeError(const QString &what);

// A one-reader result stream. Pushed items and the reader's callback meet in push() and
// nextResult(), whichever comes first waiting for the other.
class FakeTranscriber : public SpeechTranscriber {
public:
    explicit FakeTranscriber(QString locale)
        : m_locale(std::move(locale)) {}
    QString locale() const override { return m_locale; }
    void nextResult(NextResult done) override;

    void emitResult(const QString &text, bool isFinal) {
        push(std::optional<TranscriberResult>({text, isFinal}));
    }
    // An empty optional marks the end of the stream, as opposed to an error.
    void emitEnd() { push(std::optional<TranscriberResult>()); }
    void emitError(const OnDeviceError &error) { push(error); }
    bool ended() const { return m_ended; }

private:
    void push(OnDeviceResult<std::optional<TranscriberResult>> item);
    QString m_locale;
    // Never filled while m_waiting is set: push() queues only when nobody waits, and nextResult()
    // waits only when the queue is empty.
    std::deque<OnDeviceResult<std::optional<TranscriberResult>>> m_queue;
    NextResult m_waiting;
    bool m_ended = false;
};

// Collects the audio it is given without analyzing it. The texts come from finalResultsOnFinalize,
// or from the test through the transcriber.
class FakeAnalyzer : public SpeechAnalyzer {
public:
    FakeAnalyzer(std::shared_ptr<FakeTranscriber> transcriber, CallLog log)
        : m_transcriber(std::move(transcriber))
        , m_log(std::move(log)) {}
    void prepareToAnalyze(const PcmFormat &format, Completion done) override;
    void start(Completion done) override;
    // Buffers and the end of input are kept in fields and do not appear in the call log.
    void append(const PcmBuffer &buffer) override { buffers.append(buffer); }
    void finishInput() override { inputFinished = true; }
    void finalizeAndFinishThroughEndOfInput(Completion done) override;

    std::optional<OnDeviceError> prepareError;
    // The engine presets only prepareError, so this one and finalizeError are set on the analyzer
    // after it is made.
    std::optional<OnDeviceError> startError;
    std::optional<OnDeviceError> finalizeError;
    QStringList finalResultsOnFinalize; // emitted by the transcriber when finalising
    QList<PcmBuffer> buffers;
    bool inputFinished = false;

private:
    std::shared_ptr<FakeTranscriber> m_transcriber;
    CallLog m_log;
};

// Its const methods can still log, because m_log is a pointer and only the list behind it changes.
class FakeSpeechEngine : public SpeechEngine {
public:
    explicit FakeSpeechEngine(CallLog log)
        : m_log(std::move(log)) {}

    bool isTranscriberAvailable() const override;
    QStringList supportedLocales() const override { return locales; }
    std::optional<QString> supportedLocale(const QString &locale) const override;
    std::shared_ptr<SpeechTranscriber> makeProgressiveTranscriber(const QString &locale) override;
    OnDeviceResult<std::shared_ptr<AssetInstallationRequest>>
    assetInstallationRequest(const std::shared_ptr<SpeechTranscriber> &transcriber) override;
    std::optional<PcmFormat> bestAvailableAudioFormat(const std::shared_ptr<SpeechTranscriber> &,
                                                      const PcmFormat &natural) override;
    std::shared_ptr<SpeechAnalyzer>
    makeAnalyzer(const std::shared_ptr<SpeechTranscriber> &transcriber) override;

    bool available = true;
    QStringList locales{"en-US", "zh-CN"};
    bool needsAssets = true;
    // Fails the request for assets itself, whereas assetDownloadError fails the later download.
    // This one wins even when needsAssets is false.
    std::optional<OnDeviceError> assetRequestError;
    std::optional<OnDeviceError> assetDownloadError;
    // Returned whatever natural format is asked about. Set it to nullopt to play an engine with no
    // usable format.
    std::optional<PcmFormat> bestFormat = PcmFormat::capture();
    std::optional<OnDeviceError> analyzerPrepareError; // given to the analyzer made next
    // Null until the engine has been asked for one, and replaced by each new one. The same holds
    // for analyzer.
    std::shared_ptr<FakeTranscriber> transcriber;
    std::shared_ptr<FakeAnalyzer> analyzer;

private:
    CallLog m_log;
};

class FakeTranslationSession : public TranslationSession {
public:
    FakeTranslationSession(CallLog log)
        : m_log(std::move(log)) {}
    void prepareTranslation(std::function<void(std::optional<OnDeviceError>)> done) override;
    void translate(const QString &text, std::function<void(OnDeviceResult<QString>)> done) override;
    void cancel() override;

    // Answers every translation at once with "<" + text + ">" unless held.
    bool hold = false;
    std::optional<OnDeviceError> prepareError;
    // Looked up by the exact text, for immediate and held answers alike.
    QHash<QString, OnDeviceError> failures; // text -> error of its translation
    QStringList translated;                 // texts asked for, in order
    // Once set, further translations are answered with the cancelled error, even while hold is on.
    // Those already held stay in m_held.
    bool cancelled = false;
    // Held translations, released by answerNext().
    void answerNext();
    int held() const { return int(m_held.size()); }

private:
    CallLog m_log;
    // Oldest at the front, so answerNext() releases texts in the order they were asked for.
    std::deque<std::pair<QString, std::function<void(OnDeviceResult<QString>)>>> m_held;
};

class FakeTranslationEngine : public TranslationEngine {
public:
    explicit FakeTranslationEngine(CallLog log)
        : m_log(std::move(log)) {}
    QStringList supportedLanguages() const override { return languages; }
    LanguageAvailabilityStatus status(const QString &source, const QString &target) const override;
    std::shared_ptr<TranslationSession> makeSession(const QString &source, const QString &target,
                                                    QWidget *view) override;

    QStringList languages{"en", "zh"};
    QHash<QString, LanguageAvailabilityStatus> statuses; // "source>target"; installed when absent
    std::optional<OnDeviceError> prepareError;           // given to every new session
    std::shared_ptr<FakeTranslationSession> session;     // the last one made
    // The view passed for the last session, kept for comparison. It is not owned, and nothing
    // resets it when the widget goes away.
    QWidget *sessionView = nullptr;

private:
    CallLog m_log;
};

// Copies share the same log and engines, since the members are shared pointers.
struct FakeEngines {
    // Has to stay the first member: the two engines below are initialized from it, and members are
    // initialized in declaration order.
    CallLog log = std::make_shared<QStringList>();
    std::shared_ptr<FakeSpeechEngine> speech = std::make_shared<FakeSpeechEngine>(log);
    std::shared_ptr<FakeTranslationEngine> translation = std::make_shared<FakeTranslationEngine>(log);
    OnDeviceEngines engines() const { return {speech, translation}; }
};
