/*
 * Runs one translation recognizer fed by a push stream, and one synthesizer that speaks texts on
 * the default output. start() builds both from the same token and region, then publishes them
 * under m_mutex. Other threads take shared copies through the getters, so an object in use
 * outlives its replacement. stop() takes the objects out under the lock and shuts them down
 * outside it.
 */
#include "speech/WRSDKEJManager.h"

#include "platform/log/LogPrint.h"
#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechConfig.h"
#include "platform/speechsdk/SpeechSynthesizer.h"
#include "platform/speechsdk/SpeechTranslationConfig.h"
#include "platform/speechsdk/TranslationRecognizer.h"
#include "speech/TranslationPairEvents.h"

// Allocated once and not deleted, so no destructor runs at program exit while threads may still
// use the manager.
WRSDKEJManager &WRSDKEJManager::shared() {
    static WRSDKEJManager *manager = new WRSDKEJManager;
    return *manager;
}

void WRSDKEJManager::start(const std::optional<LanguageListModel> &from,
                           const std::optional<LanguageListModel> &to, const QString &voiceName) {
    logPrint(QStringLiteral("key:") + region);
    QString error;
    auto translationConfig = SpeechTranslationConfig::fromAuthorizationToken(token, region, &error);
    if (!translationConfig) {
        logPrint(QStringLiteral("微软翻译 config: ") + error);
        didSelectError(TranslationPairEvents::kBuildFailedText);
    } else {
        logPrint(QStringLiteral("开始翻译"));
        if (from)
            translationConfig->setSpeechRecognitionLanguage(from->originalKey);
        if (to)
            translationConfig->addTargetLanguage(to->translationKey);
    }
    {
        // Stored even when null, so a failed start does not leave the previous configuration
        // behind for renewToken().
        QMutexLocker lock(&m_mutex);
        m_translationConfig = translationConfig;
    }
    auto speechConfig = SpeechConfig::fromAuthorizationToken(token, region, &error);
    if (!speechConfig) {
        logPrint(QStringLiteral("微软合成 config: ") + error);
        didSelectError(TranslationPairEvents::kBuildFailedText);
    }
    // A missing language ends the start here with no error text, whereas a failed configuration
    // has already reported one.
    if (!translationConfig || !speechConfig || !from || !to)
        return;

    if (!voiceName.isEmpty())
        speechConfig->setSpeechSynthesisVoiceName(voiceName);
    // The target's recognition-side code names the spoken language.
    speechConfig->setSpeechSynthesisLanguage(to->originalKey);
    speechConfig->setSpeechSynthesisOutputFormat(SpeechSynthesisOutputFormat::Raw16Khz16BitMonoPcm);
    auto synthesizer = SpeechSynthesizer::fromConfig(speechConfig, AudioConfig::fromDefaultSpeakerOutput());

    // The chain is stream, audio config, recognizer: what the page writes into the stream is what
    // the recognizer hears.
    auto stream = PushAudioInputStream::create();
    auto audioConfig = AudioConfig::fromStreamInput(stream);
    auto translation = TranslationRecognizer::fromConfig(translationConfig, audioConfig, &error);
    if (!translation) {
        logPrint(QStringLiteral("微软翻译 recognizer: ") + error);
        didSelectError(TranslationPairEvents::kBuildFailedText);
        return;
    }

    // Handlers are connected before recognition starts, so that no early event is missed.
    TranslationPairEvents::connect(*translation, this, didSelectItemTran, didSelectItemTranReslut,
                                   didSelectError, true);
    {
        // Published together once the recognizer exists; a failure above leaves these four members
        // as they were.
        QMutexLocker lock(&m_mutex);
        m_synthesizer = synthesizer;
        m_inputStream = stream;
        m_audioConfig = audioConfig;
        m_translation = translation;
    }
    translation->startContinuousRecognition();
}

// With one thread, the pool runs queued texts one at a time, which gives speakInOrder() its order.
WRSDKEJManager::WRSDKEJManager() { m_speakingThread.setMaxThreadCount(1); }

void WRSDKEJManager::speakInOrder(const QString &text) {
    m_speakingThread.start([this, text] { speak(text); });
}

void WRSDKEJManager::speak(const QString &text) {
    // The local copy keeps the synthesizer alive through the blocking speakText(), even if
    // stopSpeaking() clears the member meanwhile.
    const std::shared_ptr<SpeechSynthesizer> s = synthesizer();
    if (text.isEmpty() || !s)
        return;
    const SpeechSynthesisResult result = s->speakText(text);
    logPrint(QStringLiteral("audioData:=%1").arg(result.audioData.size()));
    logPrint(QStringLiteral("audioDuration:=%1").arg(result.audioDuration.count()));
    if (result.reason == ResultReason::Canceled)
        logPrint(QStringLiteral("cancelled, detail: %1 ").arg(result.cancellation.errorDetails));
}

void WRSDKEJManager::stop() {
    logPrint(QStringLiteral("微软结束翻译"));
    // Nothing here blocks: the recognizer finishes on the speech thread.
    std::shared_ptr<PushAudioInputStream> stream;
    {
        QMutexLocker lock(&m_mutex);
        // Once the member is null, inputStream() gives the page nothing more to write to, and a
        // second stop() finds nothing to close.
        stream.swap(m_inputStream);
    }
    if (stream)
        stream->close();
    stopRecognizer();
    {
        QMutexLocker lock(&m_mutex);
        m_translationConfig.reset();
    }
    stopSpeaking();
    // Taken after stopSpeaking() has returned, because that method locks the same non-recursive
    // mutex and would deadlock under it.
    QMutexLocker lock(&m_mutex);
    m_audioConfig.reset();
}

void WRSDKEJManager::stopRecognizer() {
    std::shared_ptr<TranslationRecognizer> translation;
    {
        QMutexLocker lock(&m_mutex);
        // Swapped out under the lock and stopped outside it, so the getters do not wait for the
        // recognizer.
        translation.swap(m_translation);
    }
    if (translation)
        translation->stopContinuousRecognition();
}

void WRSDKEJManager::stopSpeaking() {
    std::shared_ptr<SpeechSynthesizer> synthesizer;
    {
        QMutexLocker lock(&m_mutex);
        // Clearing the member also silences texts still queued by speakInOrder(): speak() finds no
        // synthesizer and returns, until a start installs a new one.
        synthesizer.swap(m_synthesizer);
    }
    if (synthesizer)
        synthesizer->stopSpeaking();
}

void WRSDKEJManager::renewToken(const QString &newToken) {
    // Kept for the next start(); the calls below serve the objects already built.
    token = newToken;
    QMutexLocker lock(&m_mutex);
    if (m_translation)
        m_translation->setAuthorizationToken(newToken);
    if (m_translationConfig)
        m_translationConfig->setAuthorizationToken(newToken);
    if (m_synthesizer)
        m_synthesizer->setAuthorizationToken(newToken);
}

std::shared_ptr<PushAudioInputStream> WRSDKEJManager::inputStream() const {
    QMutexLocker lock(&m_mutex);
    return m_inputStream;
}

std::shared_ptr<SpeechSynthesizer> WRSDKEJManager::synthesizer() const {
    QMutexLocker lock(&m_mutex);
    return m_synthesizer;
}

std::shared_ptr<TranslationRecognizer> WRSDKEJManager::translation() const {
    QMutexLocker lock(&m_mutex);
    return m_translation;
}

std::shared_ptr<SpeechTranslationConfig> WRSDKEJManager::translationConfig() const {
    QMutexLocker lock(&m_mutex);
    return m_translationConfig;
}
