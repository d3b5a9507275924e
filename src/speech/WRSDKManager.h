#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <optional>

#include "core/LanguageListModel.h"
#include "platform/audio/SharedCallback.h"
#include "speech/AzTokenDelegate.h"
#include "speech/WRSDKDelegate.h"

class AudioConfig;
class AzTokenManager;
class PushAudioInputStream;
class SpeechConfig;
class SpeechRecognizer;
class SpeechTranslationConfig;
class TranslationRecognizer;
class WRSDKMeetingSession;

// The cloud engine of the live pages: continuous recognition (method 0) or translation into one
// language (method 1). Each start fetches a token through its own AzTokenManager and builds the
// recognizer when the token arrives; the page then writes PCM into inputStream() as it is
// captured (pieces of any length). Results reach the callbacks on the speech thread; pages hop
// to the main queue. Starts, stops and the token callbacks run on the main thread.
class WRSDKManager : public QObject, public AzTokenDelegate {
    Q_OBJECT
public:
    static WRSDKManager &shared();

    void setDelegate(WRSDKDelegate *delegate);
    WRSDKDelegate *delegate() const;

    // Partial and final recognition text; what the user is told when the engine ends by itself
    // (a cancelled recognizer, EngineFailureText) or cannot be built; partial and final
    // (source text, translation) pairs. Texts are capped (SpeechResultText).
    SharedCallback<const QString &> didSelectItem;
    SharedCallback<const QString &> didSelectItemReslut;
    SharedCallback<const QString &> didSelectError;
    SharedCallback<const QString &, const QString &> didSelectItemTran;
    SharedCallback<const QString &, const QString &> didSelectItemTranReslut;

    virtual void startRecognition(const std::optional<LanguageListModel> &source);
    virtual void startTranslation(const std::optional<LanguageListModel> &source,
                                  const std::optional<LanguageListModel> &target);
    virtual void stopTranslation();
    virtual void stopRecognition();

    // Where the page writes PCM chunks (any thread); nullptr until a recognizer was built.
    std::shared_ptr<PushAudioInputStream> inputStream() const;

    void tokenDidLoad(const AzTokenModel &model) override;
    void tokenDidRefresh(const AzTokenModel &model) override;
    void tokenDidFail(const QString &message) override;

    int method() const { return m_method; }
    std::optional<LanguageListModel> style() const { return m_style; }
    std::optional<LanguageListModel> targetLanguage() const { return m_targetLanguage; }
    std::shared_ptr<SpeechConfig> speechConfig() const { return m_speechConfig; }
    std::shared_ptr<SpeechTranslationConfig> translationConfig() const { return m_translationConfig; }
    std::shared_ptr<AudioConfig> audioConfig() const { return m_audioConfig; }
    std::shared_ptr<SpeechRecognizer> reco() const { return m_reco; }
    std::shared_ptr<TranslationRecognizer> translation() const { return m_translation; }
    AzTokenManager &azTokenManager() const { return *m_azTokenManager; }

    // The meeting page parks its running session here; the engine never uses it. The meeting's
    // two capture threads read it for every chunk while the main thread replaces or clears it,
    // so it is swapped atomically: a reader holds the session it loaded until its push ends.
    std::atomic<std::shared_ptr<WRSDKMeetingSession>> meetingSession;

private:
    WRSDKManager();
    bool buildTranslation(const AzTokenModel &model);
    bool buildRecognition(const AzTokenModel &model);
    void setInputStream(std::shared_ptr<PushAudioInputStream> stream);

    WRSDKDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard; // set when the delegate is a QObject
    bool m_delegateIsObject = false;
    std::optional<LanguageListModel> m_style;
    std::optional<LanguageListModel> m_targetLanguage;
    std::shared_ptr<SpeechConfig> m_speechConfig;
    std::shared_ptr<AudioConfig> m_audioConfig;
    std::shared_ptr<SpeechRecognizer> m_reco;
    std::shared_ptr<TranslationRecognizer> m_translation;
    std::shared_ptr<SpeechTranslationConfig> m_translationConfig;
    mutable QMutex m_streamMutex;
    std::shared_ptr<PushAudioInputStream> m_inputStream;
    int m_method = 0;
    bool m_awaitingToken = false; // a start is waiting for its first token
    AzTokenManager *m_azTokenManager;
};
