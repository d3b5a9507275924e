/*
 * Translates both sides of a meeting at once, with one recognizer and push stream per side and a
 * single token for both. start() requests the token, tokenDidLoad() builds and starts the two
 * channels, and pushAudio() then feeds them from the capture threads. Results pass from the speech
 * thread through a queue per side, errors through the main queue, and reach the callbacks there.
 * m_channelsMutex guards the channel map, and the shared stop flag lets late tokens and results be
 * dropped. A stopped session can be started again with a new token request.
 */
#include "speech/WRSDKMeetingSession.h"

#include "platform/dispatch/MainQueue.h"
#include "platform/log/LogPrint.h"
#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechTranslationConfig.h"
#include "platform/speechsdk/TranslationRecognizer.h"
#include "speech/AzTokenManager.h"
#include "speech/EngineFailureText.h"
#include "speech/SpeechResultQueue.h"
#include "speech/SpeechResultText.h"
#include "speech/TranslationPairEvents.h"

std::shared_ptr<WRSDKMeetingSession> WRSDKMeetingSession::create(
    const LanguageListModel &mineSourceLanguage, const LanguageListModel &mineTargetLanguage,
    const LanguageListModel &otherSourceLanguage, const LanguageListModel &otherTargetLanguage,
    std::function<void()> onReady, ResultCallback onPartial, ResultCallback onFinal,
    std::function<void(const QString &)> onError) {
    // The session has to be owned by a shared_ptr, because its handlers and posted tasks rely on
    // weak_from_this().
    std::shared_ptr<WRSDKMeetingSession> s(new WRSDKMeetingSession(mineSourceLanguage, mineTargetLanguage,
                                                                   otherSourceLanguage, otherTargetLanguage));
    s->m_onReady = std::move(onReady);
    s->m_onPartial = std::move(onPartial);
    s->m_onFinal = std::move(onFinal);
    s->m_onError = std::move(onError);
    return s;
}

WRSDKMeetingSession::WRSDKMeetingSession(const LanguageListModel &mineSource,
                                         const LanguageListModel &mineTarget,
                                         const LanguageListModel &otherSource,
                                         const LanguageListModel &otherTarget)
    : mineSourceLanguage(mineSource)
    , mineTargetLanguage(mineTarget)
    , otherSourceLanguage(otherSource)
    , otherTargetLanguage(otherTarget)
    , m_tokenManager(std::make_unique<AzTokenManager>()) {
    // The token manager gets a plain pointer to the session, which the destructor has to withdraw.
    m_tokenManager->setDelegate(this);
}

WRSDKMeetingSession::~WRSDKMeetingSession() {
    // Members are destroyed after this body, so without this the token manager could still call a
    // session that is partly gone.
    m_tokenManager->setDelegate(nullptr);
}

void WRSDKMeetingSession::start() {
    *m_isStopped = false;
    // The flag is cleared first, because tokenDidLoad() builds nothing while it is set.
    m_tokenManager->start(this);
}

void WRSDKMeetingSession::stop() {
    *m_isStopped = true;
    // The flag is already set here, so a token on its way builds nothing and results still
    // arriving from the recognizers are dropped.
    m_tokenManager->stop();
    std::map<MeetingSide, std::shared_ptr<Channel>> channels;
    {
        QMutexLocker lock(&m_channelsMutex);
        // After the swap, pushAudio() and tokenDidRefresh() can no longer reach these channels, so
        // they are closed and emptied without holding the lock. A second stop() finds an empty
        // map.
        channels.swap(m_channels);
    }
    for (auto &[side, channel] : channels) {
        if (channel->inputStream)
            channel->inputStream->close();
        if (channel->recognizer)
            channel->recognizer->stopContinuousRecognition();
        // Emptied explicitly because a caller of channel() may still hold the Channel; its engine
        // objects should not live on with it.
        channel->inputStream.reset();
        channel->audioConfig.reset();
        channel->translationConfig.reset();
        channel->recognizer.reset();
    }
}

void WRSDKMeetingSession::pushAudio(MeetingSide side, const QByteArray &chunk) {
    std::shared_ptr<PushAudioInputStream> stream;
    {
        QMutexLocker lock(&m_channelsMutex);
        const auto it = m_channels.find(side);
        // Before the token has loaded and after stop() there is no entry, and the chunk is
        // dropped, not buffered.
        if (it != m_channels.end())
            stream = it->second->inputStream;
    }
    // Written outside the lock, so the two sides' capture threads do not wait for each other's
    // writes. The local copy keeps the stream alive if stop() runs meanwhile.
    if (stream)
        stream->write(chunk);
}

bool WRSDKMeetingSession::hasChannels() const {
    QMutexLocker lock(&m_channelsMutex);
    return !m_channels.empty();
}

std::shared_ptr<WRSDKMeetingSession::Channel> WRSDKMeetingSession::channel(MeetingSide side) const {
    QMutexLocker lock(&m_channelsMutex);
    const auto it = m_channels.find(side);
    return it == m_channels.end() ? nullptr : it->second;
}

void WRSDKMeetingSession::tokenDidLoad(const AzTokenModel &model) {
    if (*m_isStopped)
        return;
    QString error;
    auto mine = makeChannel(MeetingSide::mine, mineSourceLanguage, mineTargetLanguage, model, &error);
    // The second side is not tried after the first fails, so error still describes the first
    // failure.
    auto other =
        mine ? makeChannel(MeetingSide::other, otherSourceLanguage, otherTargetLanguage, model, &error)
             : nullptr;
    if (!mine || !other) {
        logPrint(QStringLiteral("会议翻译初始化失败: ") + error);
        reportError(weak_from_this(), QStringLiteral("会议翻译初始化失败"));
        return;
    }
    {
        // Both sides go in under one lock: hasChannels() never sees a session with half of its
        // channels.
        QMutexLocker lock(&m_channelsMutex);
        m_channels[MeetingSide::mine] = mine;
        m_channels[MeetingSide::other] = other;
    }
    mine->recognizer->startContinuousRecognition();
    other->recognizer->startContinuousRecognition();
    std::weak_ptr<WRSDKMeetingSession> weak = weak_from_this();
    // Posted, not called directly, so the callback runs after this method has finished with the
    // channels. The flag is tested again there because stop() may run in between, and then
    // m_onReady is not called.
    mainQueue().async([weak] {
        auto self = weak.lock();
        if (self && !*self->m_isStopped && self->m_onReady)
            self->m_onReady();
    });
}

void WRSDKMeetingSession::tokenDidRefresh(const AzTokenModel &model) {
    // Held throughout the loop, so stop() cannot swap the map or empty a channel while its token
    // is being set.
    QMutexLocker lock(&m_channelsMutex);
    for (auto &[side, channel] : m_channels) {
        if (channel->translationConfig)
            channel->translationConfig->setAuthorizationToken(model.token);
        if (channel->recognizer)
            channel->recognizer->setAuthorizationToken(model.token);
    }
}

void WRSDKMeetingSession::tokenDidFail(const QString &message) {
    reportError(weak_from_this(), message.isEmpty() ? QStringLiteral("token已失效，请重新开始") : message);
}

void WRSDKMeetingSession::reportError(const std::weak_ptr<WRSDKMeetingSession> &weak, const QString &text) {
    // Takes a weak pointer so that handlers on the speech thread can report without locking the
    // session. The lock happens in the posted task, and a session that has gone by then gets no
    // report.
    mainQueue().async([weak, text] {
        auto self = weak.lock();
        if (self && self->m_onError)
            self->m_onError(text);
    });
}

std::shared_ptr<WRSDKMeetingSession::Channel>
WRSDKMeetingSession::makeChannel(MeetingSide side, const LanguageListModel &from, const LanguageListModel &to,
                                 const AzTokenModel &model, QString *error) {
    auto channel = std::make_shared<Channel>();
    // Nothing is stored in the session here; a null return leaves it unchanged, and the caller
    // installs and starts the channel.
    channel->side = side;
    channel->fromLanguage = from;
    channel->toLanguage = to;

    auto config = SpeechTranslationConfig::fromAuthorizationToken(model.token, model.area, error);
    if (!config)
        return nullptr;
    config->setSpeechRecognitionLanguage(from.originalKey);
    config->addTargetLanguage(to.translationKey);

    auto stream = PushAudioInputStream::create();
    auto audio = AudioConfig::fromStreamInput(stream);
    if (!audio) {
        // fromStreamInput() takes no error argument, so the text is set here; the other two
        // factories fill it themselves.
        if (error)
            *error = QStringLiteral("WRSDKMeetingSession -1");
        return nullptr;
    }
    auto recognizer = TranslationRecognizer::fromConfig(config, audio, error);
    if (!recognizer)
        return nullptr;
    channel->translationConfig = config;
    channel->inputStream = stream;
    channel->audioConfig = audio;
    channel->recognizer = recognizer;

    // The handlers hold the session weakly (and never lock it on the speech thread, so the
    // session is never released there); the side is all they need of the channel. Results go
    // to the main thread through the side's queue, which lets a flood of hypotheses through
    // only as fast as the page draws.
    std::weak_ptr<WRSDKMeetingSession> weak = weak_from_this();
    // This handler runs on the main thread, where holding the session through lock() is allowed,
    // and it picks the callback from isFinal.
    channel->results = SpeechResultQueue::create([weak, side](const SpeechResultQueue::Result &r) {
        const std::shared_ptr<WRSDKMeetingSession> self = weak.lock();
        if (!self)
            return;
        const ResultCallback &callback = r.isFinal ? self->m_onFinal : self->m_onPartial;
        if (callback)
            callback(side, r.source, r.translation);
    });
    // Captures the queue and the flag, not the channel: the channel owns the recognizer, which
    // owns its handlers, so capturing it would make a cycle that is never freed.
    auto onResult = [weak, results = channel->results,
                     stopped = m_isStopped](bool final, const RecognitionResult &result) {
        if (weak.expired() || *stopped)
            return;
        const RecognitionResult r = SpeechResultText::capped(result);
        const QString translation = TranslationPairEvents::firstTranslation(r);
        // One of the two is enough: a recognized text without a translation is still pushed, and a
        // result with neither is dropped.
        if (r.text.isEmpty() && translation.isEmpty())
            return;
        results->push({r.text, translation, final});
    };
    // false leads to m_onPartial and true to m_onFinal; both handlers share the checks in
    // onResult.
    recognizer->recognizing.connect([onResult](const RecognitionResult &r) { onResult(false, r); });
    recognizer->recognized.connect([onResult](const RecognitionResult &r) { onResult(true, r); });
    recognizer->canceled.connect([weak](const CancellationDetails &c) {
        logPrint(QStringLiteral("会议翻译取消: ") + TranslationPairEvents::orNoResult(c.errorDetails));
        reportError(weak, EngineFailureText::forCancellation(c));
    });
    return channel;
}
