#pragma once

#include <QMutex>
#include <QObject>
#include <QThreadPool>

#include <memory>
#include <optional>

#include "core/LanguageListModel.h"
#include "platform/audio/SharedCallback.h"

class AudioConfig;
class PushAudioInputStream;
class SpeechConfig;
class SpeechSynthesizer;
class SpeechTranslationConfig;
class TranslationRecognizer;

// Interpretation into headphones: translates the microphone audio the page pushes and speaks,
// on the default output, each text the page hands to speak(). The page owns the token manager:
// it sets token and region before start() and passes renewed tokens to renewToken().
class WRSDKEJManager : public QObject {
    Q_OBJECT
public:
    static WRSDKEJManager &shared();

    // Set by the caller before every start (main thread).
    QString token;
    QString region;

    SharedCallback<const QString &, const QString &> didSelectItemTran;
    SharedCallback<const QString &, const QString &> didSelectItemTranReslut;
    SharedCallback<const QString &> didSelectError;

    // Builds and starts the recognizer and the synthesizer (main thread). A start while running
    // replaces everything.
    virtual void start(const std::optional<LanguageListModel> &from,
                       const std::optional<LanguageListModel> &to, const QString &voiceName);
    // Speaks text and returns when its synthesis is finished; nothing for "" or before a start.
    // Any thread but the main one: it blocks while the audio is fetched.
    virtual void speak(const QString &text);
    // Hands text to the engine's own speaking thread: texts are spoken one after another, in
    // the order they came, and never hold up the application's shared worker threads.
    void speakInOrder(const QString &text);
    // Closes the stream and drops recognizer and synthesizer (ending what is being spoken).
    virtual void stop();
    virtual void stopRecognizer();
    virtual void stopSpeaking();

    // A renewed token: taken by the running recognizer at its next connection and by the
    // synthesizer for its next request.
    void renewToken(const QString &token);

    // Where the page writes microphone chunks (any thread); nullptr when nothing is built.
    std::shared_ptr<PushAudioInputStream> inputStream() const;
    std::shared_ptr<SpeechSynthesizer> synthesizer() const;
    std::shared_ptr<TranslationRecognizer> translation() const;
    std::shared_ptr<SpeechTranslationConfig> translationConfig() const;

private:
    WRSDKEJManager();

    QThreadPool m_speakingThread; // at most one thread

    // Guards the objects below: the page's threads read them while the main thread replaces them.
    mutable QMutex m_mutex;
    std::shared_ptr<SpeechSynthesizer> m_synthesizer;
    std::shared_ptr<TranslationRecognizer> m_translation;
    std::shared_ptr<SpeechTranslationConfig> m_translationConfig;
    std::shared_ptr<AudioConfig> m_audioConfig;
    std::shared_ptr<PushAudioInputStream> m_inputStream;
};
