#pragma once

#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

#include "core/LanguageListModel.h"
#include "speech/AzTokenDelegate.h"
#include "speech/MeetingSide.h"

class AudioConfig;
class AzTokenManager;
class PushAudioInputStream;
class SpeechResultQueue;
class SpeechTranslationConfig;
class TranslationRecognizer;

// Translates both parties of a meeting at once: one translation recognizer with its own push
// stream per side, each from that side's language into the other's. It fetches its own token
// and builds both sides (or neither) when it arrives. Every callback runs on the main queue;
// results (texts capped, hypotheses that come faster than a page draws coalesced) are
// delivered only while the session runs; an error is the message the user reads.
class WRSDKMeetingSession : public AzTokenDelegate, public std::enable_shared_from_this<WRSDKMeetingSession> {
public:
    // One side's recognizer and its audio path.
    class Channel {
    public:
        MeetingSide side;
        LanguageListModel fromLanguage;
        LanguageListModel toLanguage;
        std::shared_ptr<SpeechTranslationConfig> translationConfig;
        std::shared_ptr<AudioConfig> audioConfig;
        std::shared_ptr<TranslationRecognizer> recognizer;
        std::shared_ptr<PushAudioInputStream> inputStream;
        // The side's results on their way to the main thread.
        std::shared_ptr<SpeechResultQueue> results;
    };

    using ResultCallback =
        std::function<void(MeetingSide side, const QString &source, const QString &translation)>;

    static std::shared_ptr<WRSDKMeetingSession>
    create(const LanguageListModel &mineSourceLanguage, const LanguageListModel &mineTargetLanguage,
           const LanguageListModel &otherSourceLanguage, const LanguageListModel &otherTargetLanguage,
           std::function<void()> onReady, ResultCallback onPartial, ResultCallback onFinal,
           std::function<void(const QString &)> onError);
    ~WRSDKMeetingSession() override;

    // Main thread.
    void start();
    void stop();
    // The recorders' threads: dropped when that side has no stream (before the token, after
    // stop, while the channels are being replaced).
    void pushAudio(MeetingSide side, const QByteArray &chunk);

    void tokenDidLoad(const AzTokenModel &model) override;
    void tokenDidRefresh(const AzTokenModel &model) override;
    void tokenDidFail(const QString &message) override;

    // Builds one side, or returns nullptr with *error set.
    std::shared_ptr<Channel> makeChannel(MeetingSide side, const LanguageListModel &from,
                                         const LanguageListModel &to, const AzTokenModel &model,
                                         QString *error);

    bool isStopped() const { return *m_isStopped; }
    bool hasChannels() const;
    std::shared_ptr<Channel> channel(MeetingSide side) const;
    AzTokenManager &tokenManager() const { return *m_tokenManager; }

    const LanguageListModel mineSourceLanguage;
    const LanguageListModel mineTargetLanguage;
    const LanguageListModel otherSourceLanguage;
    const LanguageListModel otherTargetLanguage;

private:
    WRSDKMeetingSession(const LanguageListModel &mineSource, const LanguageListModel &mineTarget,
                        const LanguageListModel &otherSource, const LanguageListModel &otherTarget);
    // Hops to the main queue and calls back only if the session still exists then.
    static void reportError(const std::weak_ptr<WRSDKMeetingSession> &weak, const QString &text);

    std::unique_ptr<AzTokenManager> m_tokenManager;
    mutable QMutex m_channelsMutex;
    std::map<MeetingSide, std::shared_ptr<Channel>> m_channels;
    // Shared with the recognizers' handlers, which read it on the speech thread without ever
    // holding the session itself there.
    const std::shared_ptr<std::atomic<bool>> m_isStopped = std::make_shared<std::atomic<bool>>(false);
    std::function<void()> m_onReady;
    ResultCallback m_onPartial;
    ResultCallback m_onFinal;
    std::function<void(const QString &)> m_onError;
};
