#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ondevice/OnDeviceEngines.h"
#include "speech/AppleLiveTranslationError.h"
#include "speech/AppleLiveTranslationEvent.h"
#include "speech/AppleTranslationLanguage.h"

class TranslationSessionHost;

// Recognises and translates speech on the device: PCM chunks in (16 kHz, 16-bit, mono), the
// recognised text of every transcriber result out, with the translation of final results at
// once and of partial results after 250 ms without a newer result. One instance serves one
// language pair for one run: construct -> prepare -> start -> appendAudio ... -> stop.
//
// Lives on the main thread: every operation and every completion and event runs there (
// appendAudio may be called from any thread and hops there by itself, keeping the order).
// Failures while preparing or starting arrive through the completions, failures while
// running as `failed` events.
class AppleLiveTranslationService : public QObject {
    Q_OBJECT
public:
    using EventHandler = std::function<void(const AppleLiveTranslationEvent &)>;
    using Completion = std::function<void(std::optional<OnDeviceError>)>;

    explicit AppleLiveTranslationService(EventHandler eventHandler,
                                         OnDeviceEngines engines = OnDeviceEngines::system(),
                                         QObject *parent = nullptr);
    ~AppleLiveTranslationService() override;

    // Checks the device, the source language and the pair, installs the speech assets,
    // prepares the analyzer and obtains the translation session through a session host (made
    // by TranslationSessionHost's maker) in `container`, the caller's view. Without a maker the
    // session is unavailable. On translationModelNotInstalled the prepared parts stay until
    // stop().
    void prepare(const QString &source, const QString &target, QObject *container, Completion done);
    // Opens the input and starts analysis and the reading of results.
    void start(Completion done);
    // Hands one PCM chunk to the analyzer; ignored unless running, empty or odd-sized.
    void appendAudio(const QByteArray &chunk);
    // Ends the run: the input closes, the last results are still recognised, translated and
    // reported, then the prepared parts are released. `done` runs after all of that.
    void stop(std::function<void()> done = {});

    // The transcriber locale for the source language, or unsupportedSourceLanguage.
    OnDeviceResult<QString> supportedLocale(const QString &source) const;
    // One chunk as a buffer in the capture format; none when it cannot be one.
    std::optional<PcmBuffer> makePCMBuffer(const QByteArray &chunk) const;

    bool isRunning() const { return m_isRunning; }

    // The languages that can be both transcribed and translated on the device, and the target
    // languages of one source, sorted by their Chinese names.
    static QList<AppleTranslationLanguage>
    supportedLanguages(const OnDeviceEngines &engines = OnDeviceEngines::system());
    static QList<AppleTranslationLanguage>
    supportedTargetLanguages(const QString &source,
                             const OnDeviceEngines &engines = OnDeviceEngines::system());

private:
    struct Preparation;
    struct PartialTranslation;

    void prepareAnalyzer(const std::shared_ptr<Preparation> &p);
    void prepareSession(const std::shared_ptr<Preparation> &p);
    void readNextResult(std::shared_ptr<SpeechTranscriber> transcriber);
    void resultsTaskEnded();
    void handleResult(const TranscriberResult &result, std::function<void()> done);
    void translatePartial(const std::shared_ptr<PartialTranslation> &task);
    void cancelPartialTranslation();
    void finishStop();
    void deliver(const AppleLiveTranslationEvent &event);

    const EventHandler m_eventHandler;
    const OnDeviceEngines m_engines;
    const PcmFormat m_audioFormat = PcmFormat::capture();
    std::shared_ptr<SpeechAnalyzer> m_analyzer;
    std::shared_ptr<SpeechTranscriber> m_transcriber;
    std::shared_ptr<TranslationSession> m_translationSession;
    QPointer<TranslationSessionHost> m_sessionHost;
    bool m_inputOpen = false;
    bool m_resultsTaskRunning = false;
    std::shared_ptr<PartialTranslation> m_partialTranslation;
    bool m_isRunning = false;

    bool m_stopping = false;
    bool m_awaitingResultsEnd = false;
    std::vector<std::function<void()>> m_stopWaiters;
};
