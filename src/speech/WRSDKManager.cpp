/*
 * Runs speech recognition or translation for a page, with building deferred until a token arrives.
 * A start stores the languages and the method, sets m_awaitingToken and starts the token manager;
 * tokenDidLoad() then builds the matching recognizer and notifies the delegate. Both builds follow
 * the same path: configuration, push stream, recognizer, handlers, start, and last the stream made
 * visible to the page. Apart from that stream, which has its own mutex, the state relies on
 * staying on the main thread.
 */
#include "speech/WRSDKManager.h"

#include "platform/log/LogPrint.h"
#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechConfig.h"
#include "platform/speechsdk/SpeechRecognizer.h"
#include "platform/speechsdk/SpeechTranslationConfig.h"
#include "platform/speechsdk/TranslationRecognizer.h"
#include "speech/AzTokenManager.h"
#include "speech/EngineFailureText.h"
#include "speech/SpeechResultText.h"
#include "speech/TranslationPairEvents.h"
#include "speech/WRSDKMeetingSession.h"

namespace {
QString orNoResult(const QString &text) {
    return TranslationPairEvents::orNoResult(text);
}
} // namespace

// Created on first use and not deleted, so it stays valid for threads still running at exit.
WRSDKManager &WRSDKManager::shared() {
    static WRSDKManager *manager = new WRSDKManager;
    return *manager;
}

WRSDKManager::WRSDKManager()
    : m_azTokenManager(new AzTokenManager(this)) {}

void WRSDKManager::setDelegate(WRSDKDelegate *delegate) {
    m_delegate = delegate;
    // The cast works because WRSDKDelegate is polymorphic. It yields null for a delegate that is
    // not a QObject, and then no guard can watch its lifetime.
    auto *object = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = object != nullptr;
    m_delegateGuard = object;
}

WRSDKDelegate *WRSDKManager::delegate() const {
    // A QObject delegate that has been destroyed clears the guard, and nullptr is returned. For
    // any other delegate the raw pointer comes back unchecked, so its owner must call
    // setDelegate(nullptr) before deleting it.
    return (m_delegateIsObject && !m_delegateGuard) ? nullptr : m_delegate;
}

std::shared_ptr<PushAudioInputStream> WRSDKManager::inputStream() const {
    QMutexLocker lock(&m_streamMutex);
    return m_inputStream;
}

void WRSDKManager::setInputStream(std::shared_ptr<PushAudioInputStream> stream) {
    QMutexLocker lock(&m_streamMutex);
    m_inputStream = std::move(stream);
}

void WRSDKManager::startRecognition(const std::optional<LanguageListModel> &source) {
    m_style = source;
    logPrint(QStringLiteral("开始初始化识别"));
    m_method = 0;
    // Set before the token manager starts, so that even a token delivered from inside start()
    // would be accepted.
    m_awaitingToken = true;
    m_azTokenManager->start(this);
}

void WRSDKManager::startTranslation(const std::optional<LanguageListModel> &source,
                                    const std::optional<LanguageListModel> &target) {
    m_style = source;
    m_targetLanguage = target;
    // Selects buildTranslation() when the token loads, and the translation objects when it is
    // refreshed.
    m_method = 1;
    m_awaitingToken = true;
    m_azTokenManager->start(this);
}

void WRSDKManager::stopTranslation() {
    m_azTokenManager->stop();
    logPrint(QStringLiteral("微软结束翻译"));
    m_awaitingToken = false;
    // Storing the stream is the last step of a build, so a null stream means no build has ever
    // finished and there is nothing to stop.
    if (auto stream = inputStream()) {
        stream->close();
        if (m_translation)
            m_translation->stopContinuousRecognition();
    }
}

void WRSDKManager::stopRecognition() {
    logPrint(QStringLiteral("微软结束识别"));
    // The token manager is not stopped here; this flag is what turns away a first token that
    // arrives later.
    m_awaitingToken = false;
    if (auto stream = inputStream()) {
        stream->close();
        if (m_reco)
            m_reco->stopContinuousRecognition();
    }
}

void WRSDKManager::tokenDidLoad(const AzTokenModel &model) {
    logPrint(QStringLiteral("token"));
    if (!m_awaitingToken) {
        // The page stopped before the token came: nothing is built or started.
        logPrint(QStringLiteral("token after stop, nothing built"));
        return;
    }
    // One start builds once: a further tokenDidLoad() is turned away until the next start sets the
    // flag again.
    m_awaitingToken = false;
    const bool built = m_method == 1 ? buildTranslation(model) : buildRecognition(model);
    if (!built)
        didSelectError(TranslationPairEvents::kBuildFailedText);
    // Looked up after the error callback, since that callback may have replaced or destroyed the
    // delegate. It is told after a failed build too.
    if (WRSDKDelegate *d = delegate())
        d->didWRSDKInit();
}

void WRSDKManager::tokenDidRefresh(const AzTokenModel &model) {
    // The running recognizer takes the token at its next connection; the configuration keeps
    // it for the next build.
    if (m_method == 1) {
        if (m_translation)
            m_translation->setAuthorizationToken(model.token);
        if (m_translationConfig)
            m_translationConfig->setAuthorizationToken(model.token);
    } else {
        // Method 0 uses the recognition pair; objects left from an earlier translation are not
        // touched.
        if (m_speechConfig)
            m_speechConfig->setAuthorizationToken(model.token);
        if (m_reco)
            m_reco->setAuthorizationToken(model.token);
    }
}

// A failure changes nothing here: m_awaitingToken stays as it was, so a later tokenDidLoad() can
// still complete the start.
void WRSDKManager::tokenDidFail(const QString &) {}

bool WRSDKManager::buildTranslation(const AzTokenModel &model) {
    logPrint(QStringLiteral("微软翻译"));
    QString error;
    m_translationConfig = SpeechTranslationConfig::fromAuthorizationToken(model.token, model.area, &error);
    if (!m_translationConfig) {
        logPrint(QStringLiteral("微软翻译 config: ") + error);
        return false;
    }
    logPrint(QStringLiteral("开始识别"));
    // Translation needs both languages. buildRecognition() differs: without a language it goes on
    // with the configuration as created.
    if (!m_style || !m_targetLanguage)
        return false;
    m_translationConfig->setSpeechRecognitionLanguage(m_style->originalKey);
    m_translationConfig->addTargetLanguage(m_targetLanguage->translationKey);

    auto stream = PushAudioInputStream::create();
    m_audioConfig = AudioConfig::fromStreamInput(stream);
    m_translation = TranslationRecognizer::fromConfig(m_translationConfig, m_audioConfig, &error);
    if (!m_translation) {
        logPrint(QStringLiteral("微软翻译 recognizer: ") + error);
        return false;
    }
    TranslationPairEvents::connect(*m_translation, this, didSelectItemTran, didSelectItemTranReslut,
                                   didSelectError, false);
    m_translation->startContinuousRecognition();
    // Published after the start, so a page thread that sees this stream writes to a recognizer
    // already told to run.
    setInputStream(stream);
    return true;
}

bool WRSDKManager::buildRecognition(const AzTokenModel &model) {
    logPrint(QStringLiteral("微软识别"));
    QString error;
    m_speechConfig = SpeechConfig::fromAuthorizationToken(model.token, model.area, &error);
    if (!m_speechConfig) {
        logPrint(QStringLiteral("微软识别 config: ") + error);
        return false;
    }
    logPrint(QStringLiteral("开始识别"));
    if (m_style)
        m_speechConfig->setSpeechRecognitionLanguage(m_style->originalKey);

    auto stream = PushAudioInputStream::create();
    m_audioConfig = AudioConfig::fromStreamInput(stream);
    m_reco = SpeechRecognizer::fromConfig(m_speechConfig, m_audioConfig, &error);
    if (!m_reco) {
        logPrint(QStringLiteral("微软识别 recognizer: ") + error);
        return false;
    }
    // The handlers run on the speech thread and hold the manager through a guarded pointer, which
    // turns null if the manager is destroyed.
    QPointer<WRSDKManager> self(this);
    // Texts are capped where they come in; the log shows the start of each.
    m_reco->recognizing.connect([self](const RecognitionResult &r) {
        const QString text = SpeechResultText::capped(r.text);
        logPrint(QStringLiteral("微软识别中间结果: ") + logBrief(orNoResult(text)));
        // An empty hypothesis is logged but not passed on, so the page does not overwrite its text
        // with nothing.
        if (self && !text.isEmpty())
            self->didSelectItem(text);
    });
    m_reco->canceled.connect([self](const CancellationDetails &c) {
        // The log gets the engine's own details, while the page gets the text EngineFailureText
        // chooses for the user.
        logPrint(QStringLiteral("微软识别取消: ") + orNoResult(c.errorDetails));
        if (self)
            self->didSelectError(EngineFailureText::forCancellation(c));
    });
    m_reco->recognized.connect([self](const RecognitionResult &r) {
        const QString text = SpeechResultText::capped(r.text);
        if (self && !text.isEmpty())
            self->didSelectItemReslut(text);
        logPrint(QStringLiteral("微软识别结果: ") + logBrief(orNoResult(text)));
    });
    m_reco->startContinuousRecognition();
    setInputStream(stream);
    return true;
}
